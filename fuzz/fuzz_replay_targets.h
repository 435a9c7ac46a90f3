// The table of fuzz targets that the replay program serves: each target's
// entry point and seed corpus writer, under names of its own (the build
// renames the two functions of each target's sources after the target).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct FuzzReplayTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
  void (*writeSeeds)(const std::string& dir);
};

// Every target of the build, in the order the build found them.
std::span<const FuzzReplayTarget> FuzzReplayTargets();
