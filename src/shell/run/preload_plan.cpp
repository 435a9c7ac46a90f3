/*
 * Chooses and preloads the game's archives. PreloadGameArchives first looks for the archive beside
 * the game folder and, failing that, lists the data folder's archives. It hands these to
 * PlanArchivePreload, which applies a budget derived from available memory. Only archives that
 * load are recorded in gPreloadedArchives.
 */
#include "shell/run/preload_plan.h"

#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "kit/kit_lifecycle.h"
#include "platform/fs/folder_listing.h"
#include "platform/game_folder.h"
#include "platform/memory_figures.h"
#include "shell/run/archive_check.h"

namespace {

constexpr double kPreloadMemoryShare = 0.6;

// The budget must be strictly larger than the archive, and empty archives are never planned.
bool FitsBudget(uint64_t budget, uint64_t size) {
  return budget > size && size < kPreloadSizeLimit && size != 0;
}

bool EndsWithArchiveExtension(const std::string& name) {
  const std::string_view ext = kArchiveExtension;
  return name.size() > ext.size() &&
         PlatformNameEqualsIgnoringCase(std::string_view(name).substr(name.size() - ext.size()), ext);
}

}  // namespace

// Example: 2,000,000,000 bytes available gives 1,200,000,000; with 8,000,000,000 available, the
// 4,800,000,000 share is capped at kPreloadBudgetCap.
uint64_t PreloadBudget(uint64_t availableMemory) {
  const auto share = static_cast<uint64_t>(static_cast<double>(availableMemory) * kPreloadMemoryShare);
  return share < kPreloadBudgetCap ? share : kPreloadBudgetCap;
}

std::vector<std::string> PlanArchivePreload(uint64_t availableMemory, bool besideArchive,
                                            const std::vector<PreloadCandidate>& candidates) {
  std::vector<std::string> plan;
  uint64_t budget = PreloadBudget(availableMemory);
  for (const PreloadCandidate& candidate : candidates) {
    // A candidate that does not fit is skipped, but later smaller ones may still fit. For example,
    // a budget of 200,000,000 with sizes 100M, 120M and 50M plans the first and third, leaving
    // 50,000,000.
    if (!FitsBudget(budget, candidate.size)) continue;
    if (!besideArchive) budget -= candidate.size;
    plan.push_back(candidate.path);
    if (besideArchive) break;
  }
  return plan;
}

void PreloadGameArchives() {
  gPreloadedArchives.clear();
  std::vector<PreloadCandidate> candidates;
  const std::string beside = BesideArchivePath();
  bool besideArchive = false;
  // The archive beside is looked for in the game folder by its own name.
  const size_t slash = beside.find_last_of('/');
  const std::string besideFolder = beside.substr(0, slash + 1);
  const std::string besideName = beside.substr(slash + 1);
  for (const PlatformFolderEntry& entry : PlatformListFolder(besideFolder)) {
    if (!entry.isFolder && entry.name == besideName) {
      besideArchive = true;
      candidates.push_back({beside, entry.size});
      break;
    }
  }
  if (!besideArchive) {
    for (const PlatformFolderEntry& entry : PlatformListFolder(gPathPrefix)) {
      if (entry.isFolder || !EndsWithArchiveExtension(entry.name)) continue;
      candidates.push_back({gPathPrefix + entry.name, entry.size});
    }
  }
  for (const std::string& path : PlanArchivePreload(PlatformAvailablePhysicalMemory(), besideArchive, candidates)) {
    // Messages are pumped after each data-folder archive, not after the single archive beside the
    // game folder.
    if (ArchivePreload(path, false) == 0) gPreloadedArchives.push_back(path);
    if (!besideArchive) KitPumpMessages();
  }
}
