// Memory figures of the process and the machine, in bytes; callers divide.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Resident pages of this process times the page size (/proc/self/statm);
// 0 when that cannot be read.
uint64_t PlatformWorkingSetBytes();

// Physical memory available for new work: MemAvailable of /proc/meminfo,
// else free plus buffer memory from sysinfo; 0 when neither answers.
uint64_t PlatformAvailablePhysicalMemory();

// Readers of the two /proc files, on their text, for tests. Malformed or
// overflowing numbers give no value.
std::optional<uint64_t> PlatformParseMemAvailableBytes(std::string_view meminfo);
std::optional<uint64_t> PlatformParseResidentPages(std::string_view statm);
