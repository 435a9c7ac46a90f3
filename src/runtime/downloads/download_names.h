// The pure preparation of a download request on the main thread: the file
// name a URL gives, the target path, the POST body and its content type,
// and the URL tests that decide the throttle and the refusal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a URL ending in "/" (or with no path worth the name) is saved as.
inline constexpr std::string_view kDefaultDownloadFileName = "index.htm";
// Reports show at most this many bytes of a URL.
inline constexpr size_t kReportedUrlBytes = 240;
inline constexpr std::string_view kDefaultPostContentType = "application/x-www-form-urlencoded";
inline constexpr std::string_view kPostContentStart = "<<CONTENT>>";
inline constexpr std::string_view kPostContentEnd = "<<CONTENT_END>>";

// The name the body is saved under when the target is a folder: the URL cut
// at its first "?", then the text after its last "/" (one at index 0 does
// not count; a "\" is part of the name). "index.htm" when the whole URL has
// at most one byte or the cut URL ends with that "/". None when there is no
// such "/".
std::optional<std::string> DownloadFileNameFromUrl(std::string_view url);

// False when a part of the file name between its "\" separators is "." or
// "..": appended to a folder target, such a name would leave that folder.
bool DownloadFileNameStaysInFolder(std::string_view fileName);

// True when the target ends with "/" or "\": the file name is appended.
bool DownloadTargetIsFolder(std::string_view target);

// The file the body is written to: the game folder (ending in "/") followed
// by the target with "\" as "/" and runs of "/" as one, and the file name
// appended when the target ends with a separator.
std::string DownloadTargetPath(std::string_view gameFolder, std::string_view target, std::string_view fileName);

// The folder part of a path (without the last "/"); "." when it has none.
std::string DownloadFolderOf(std::string_view path);

// A POST's content type and body. The whole text is the body, sent as form
// data, unless it holds "<<CONTENT>>" and later "<<CONTENT_END>>": then the
// type is the text between them (cut at any line break, which a header line
// cannot hold) and the body the text after the end marker.
struct DownloadPostBody {
  std::string contentType;
  std::string body;
};
DownloadPostBody SplitDownloadPostText(std::string_view postText);

// True for URLs that begin with "http://localhost:", "https://localhost:",
// "http://localhost/" or "https://localhost/" exactly: the only requests
// that skip the throttle.
bool IsLocalhostUrl(std::string_view url);

// True when the URL holds one of the refused host names (letter case as
// given).
bool IsRefusedDownloadHost(std::string_view url);

// "URL : " and the URL's first 240 bytes (never cutting a UTF-8 character
// in two), as the reports show it.
std::string DownloadUrlReportLine(std::string_view url);
