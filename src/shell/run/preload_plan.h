// Which archives start-up reads into memory, within a share of the
// machine's free memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The budget: 60 % of the available memory, at most this many bytes.
inline constexpr uint64_t kPreloadBudgetCap = 3'145'728'000ULL;
// Archives this large or larger stay on disk.
inline constexpr uint64_t kPreloadSizeLimit = 134'217'728ULL;

struct PreloadCandidate {
  std::string path;
  uint64_t size = 0;
};

uint64_t PreloadBudget(uint64_t availableMemory);

// The archives to try, in order. The archive beside the game folder (when
// there is one) is the only candidate and does not use up the budget; the
// data folder's archives each reduce it by their size before they are
// tried, in listing order.
std::vector<std::string> PlanArchivePreload(uint64_t availableMemory, bool besideArchive,
                                            const std::vector<PreloadCandidate>& candidates);

// Preloads the game's archives and records them in gPreloadedArchives.
void PreloadGameArchives();

// The archives preloaded at start-up, released at shutdown.
extern std::vector<std::string> gPreloadedArchives;
