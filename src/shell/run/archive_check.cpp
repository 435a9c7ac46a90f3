/*
 * Checks the game data at start-up and says whether the game must stop. CheckGameArchives probes
 * the archive beside the data folder, and decides from that result alone unless only the folder
 * exists. In that case it probes each archive file listed in the data folder, and
 * DecideArchiveScan walks them in listing order. The scan stops at the first mixed generation, old
 * format or unknown version, and otherwise hands the last probe to DecideArchiveResult.
 * ArchiveCheckMessage turns the stop into localized box text, with the decision's file names put
 * in place of its "%s" marks.
 */
#include "shell/run/archive_check.h"

#include "catalogue/message_catalogue.h"
#include "data/files/archive_probe.h"
#include "data/files/start_paths.h"
#include "platform/fs/folder_listing.h"
#include "platform/game_folder.h"

namespace {

// Generations the runtime knows start at 10; a larger number is a newer
// generation still compared for equality.
constexpr int kFirstGeneration = 10;
// Probes from kFirstGeneration to here count as generations, which the scan only compares for
// equality.
constexpr int kLastGeneration = 1999;

bool EndsWithIgnoringCase(const std::string& name, std::string_view suffix) {
  // The comparison is strict, so a name made of the extension alone is not taken as an archive.
  return name.size() > suffix.size() &&
         PlatformNameEqualsIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

std::string FormatOne(std::string_view key, const std::string& a) {
  std::string text = LocalizeMessage(key);
  // Only the first "%s" is replaced; a localized text without one comes back unchanged.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, a);
  return text;
}

std::string FormatTwo(std::string_view key, const std::string& a, const std::string& b) {
  std::string text = LocalizeMessage(key);
  size_t at = text.find("%s");
  if (at != std::string::npos) {
    text.replace(at, 2, a);
    // The search starts after the inserted text, so a "%s" inside the first file name is not
    // replaced by the second.
    at = text.find("%s", at + a.size());
    if (at != std::string::npos) text.replace(at, 2, b);
  }
  return text;
}

}  // namespace

ArchiveCheckDecision DecideArchiveScan(const std::vector<ProbedArchive>& files,
                                       const std::string& beside) {
  ArchiveCheckDecision decision;
  const ProbedArchive* remembered = nullptr;
  for (const ProbedArchive& file : files) {
    // Every file's probe is recorded, "not an archive" included. After the loop this holds the
    // last file's probe, or 0 when the list is empty.
    decision.result = file.probe;
    if (file.probe == kProbeNotArchive) continue;
    if (file.probe >= kFirstGeneration && file.probe <= kLastGeneration) {
      // remembered is the latest generation file. Probes 12, 12, 13 stop at the third file, naming
      // the second and the third.
      if (remembered != nullptr && remembered->probe != file.probe) {
        decision.stop = ArchiveCheckStop::kMixedGenerations;
        decision.firstFile = remembered->name;
        decision.secondFile = file.name;
        return decision;
      }
      remembered = &file;
    } else if (file.probe == kProbeOtherVersion) {
      decision.stop = ArchiveCheckStop::kScanTooOldFormat;
      decision.firstFile = file.name;
      return decision;
    } else if (file.probe == kProbeUnknownGeneration) {
      decision.stop = ArchiveCheckStop::kScanUnknownVersion;
      decision.firstFile = file.name;
      return decision;
    }
  }
  // The last file's probe decides; a last file that is not an archive stops with the box naming
  // the archive beside, not that file.
  return DecideArchiveResult(decision.result, beside);
}

ArchiveCheckDecision DecideArchiveResult(int result, const std::string& beside) {
  ArchiveCheckDecision decision;
  decision.result = result;
  // Generation numbers and the folder-only result pass with no stop.
  if (result == kProbeNotArchive || result == kProbeOtherVersion) {
    decision.stop = ArchiveCheckStop::kTooOldOrUnrecognised;
    decision.firstFile = beside;
  }
  return decision;
}

std::string BesideArchivePath() {
  std::string folder = gDataFolder;
  // Drops the data folder's trailing "/", so "Data/" gives gExeFolder + "Data" + the archive
  // extension; an empty folder name stays empty.
  if (!folder.empty()) folder.pop_back();
  return gExeFolder + folder + std::string(kArchiveExtension);
}

ArchiveCheckDecision CheckGameArchives() {
  const std::string beside = BesideArchivePath();
  const int probe = ProbeArchiveFile(beside);
  // Neither the archive nor the folder exists, so the box names the data folder path.
  if (probe == kProbeNoArchiveNoFolder) {
    ArchiveCheckDecision decision;
    decision.stop = ArchiveCheckStop::kDataFolderMissing;
    decision.result = probe;
    decision.firstFile = gExeFolder + gDataFolder;
    return decision;
  }
  if (probe == kProbeUnknownGeneration) {
    ArchiveCheckDecision decision;
    decision.stop = ArchiveCheckStop::kBesideUnknown;
    decision.result = probe;
    decision.firstFile = beside;
    return decision;
  }
  // Any other result, a valid generation included, is decided from the archive beside alone,
  // without scanning.
  if (probe != kProbeFolderOnly) return DecideArchiveResult(probe, beside);

  std::vector<ProbedArchive> files;
  for (const PlatformFolderEntry& entry : PlatformListFolder(gPathPrefix)) {
    // A folder named like an archive is no archive file: it is not probed.
    if (entry.isFolder || !EndsWithIgnoringCase(entry.name, kArchiveExtension)) continue;
    // The probe gets the prefixed path, but the bare name is kept for the box.
    files.push_back({entry.name, ProbeArchiveFile(gPathPrefix + entry.name)});
  }
  return DecideArchiveScan(files, beside);
}

std::string ArchiveCheckMessage(const ArchiveCheckDecision& decision) {
  switch (decision.stop) {
    case ArchiveCheckStop::kNone:
      return {};
    case ArchiveCheckStop::kDataFolderMissing:
      return FormatOne("以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n %s",
                       decision.firstFile);
    case ArchiveCheckStop::kBesideUnknown:
      return FormatOne("以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s",
                       decision.firstFile);
    case ArchiveCheckStop::kMixedGenerations:
      return FormatTwo(
          "以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一されていなければデータを"
          "読み込むことはできません。\r\n起動を中断します。\r\n\r\n %s\r\n\r\n %s",
          decision.firstFile, decision.secondFile);
    case ArchiveCheckStop::kScanTooOldFormat:
      return FormatOne(
          "以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことができませんでした。\r\n起動を中断"
          "します。\r\n\r\n %s",
          decision.firstFile);
    case ArchiveCheckStop::kScanUnknownVersion:
      return FormatOne(
          "以下の暗号化データは、現在の Pelvor.exe では\r\n動作させられない未知のバージョンのため読み込めませ"
          "ん。\r\n起動を中断します。\r\n\r\n %s",
          decision.firstFile);
    case ArchiveCheckStop::kTooOldOrUnrecognised:
      return FormatOne(
          "以下のゲームデータが古すぎるバージョンで読み込めないか、\r\nゲームデータと認識できませんでした。起動"
          "を中止します。\r\n\r\n %s",
          decision.firstFile);
  }
  // Reached only when stop holds a value outside the enumerators.
  return {};
}
