// The start-up check of the game's data: the archive beside the game folder
// or the archives inside the data folder, and the stop it may call for.
#pragma once
#include <string>
#include <vector>

enum class ArchiveCheckStop {
  kNone,
  kDataFolderMissing,      // neither the archive beside nor the data folder
  kBesideUnknown,          // the archive beside is of an unknown generation
  kMixedGenerations,       // two archives of different generations
  kScanTooOldFormat,       // an archive of the data folder is of version 9
  kScanUnknownVersion,     // an archive of the data folder of unknown generation
  kTooOldOrUnrecognised,   // the result that counts is "not an archive" or 9
};

struct ArchiveCheckDecision {
  ArchiveCheckStop stop = ArchiveCheckStop::kNone;
  // The probe result that counts (the archive beside, or the last file of
  // the scan; 0 when the scan found none).
  int result = 0;
  // The files a box names: the one at fault, and for mixed generations the
  // earlier one first.
  std::string firstFile;
  std::string secondFile;
};

struct ProbedArchive {
  std::string name;
  int probe = 0;
};

// The scan of the data folder's archives, in listing order, followed by the
// check of the result that counts. beside is the archive beside the game
// folder, which the final box names.
ArchiveCheckDecision DecideArchiveScan(const std::vector<ProbedArchive>& files,
                                       const std::string& beside);

// The archive beside the game folder: gExeFolder + the data folder without
// its last character + ".vesk" ("-f a/b" gives "a/b.vesk").
std::string BesideArchivePath();

// The check of the result that counts alone: "not an archive" and 9 stop
// with the box naming the archive beside.
ArchiveCheckDecision DecideArchiveResult(int result, const std::string& beside);

// Probes the archive beside and, when only the data folder exists, every
// "*.vesk" file of the data folder (sorted by name without regard to case).
ArchiveCheckDecision CheckGameArchives();

// The box text for a stop (empty for kNone), in the message language.
std::string ArchiveCheckMessage(const ArchiveCheckDecision& decision);
