/*
 * Checks a Standard MIDI File byte image and reduces it to the facts in SmfInfo: ReadSmf parses
 * the MThd header, then hands each MTrk chunk in turn to ReadTrack. ReadTrack advances the shared
 * totalTicks and loopTick fields and appends tempo events to one vector shared by all tracks.
 * ReadSmf then sorts that vector into a tempo map whose points hold the running file time in
 * microseconds. SmfTickToMs and SmfMsToTick interpolate within that map, so they need an info that
 * ReadSmf filled and accepted, since they read tempo.front().
 */
#include "kit/audio/smf_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// Both clamps keep later products in int64: a tick below 2^31 times a tempo below 2^24 stays under
// 2^55.
constexpr int64_t kMaxTick = 2147483647;  // ticks and milliseconds saturate here
constexpr uint32_t kHeaderMinBytes = 6;
constexpr int kMaxVarLenBytes = 4;
constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kSysExEscape = 0xF7;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kLoopController = 111;
constexpr int64_t kDefaultTempo = 500000;  // microseconds per quarter note

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool Fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

// Reads a variable-length number of at most four bytes below end.
bool ReadVarLen(const uint8_t*& p, const uint8_t* end, uint32_t* value) {
  // Each byte gives seven bits, high bit first. Bytes 0x81 0x00 give (1 << 7) | 0 = 128. A fourth
  // byte that still has its high bit set fails.
  uint32_t v = 0;
  for (int i = 0; i < kMaxVarLenBytes; ++i) {
    if (p >= end) return false;
    const uint8_t b = *p++;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte. Every other channel
// status carries two.
int DataBytes(uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    default: return 2;
  }
}

struct TempoEvent {
  int64_t tick;
  int64_t micros;
};

bool ReadTrack(const uint8_t* p, const uint8_t* end, SmfInfo* info, std::vector<TempoEvent>* tempos,
               std::string* reason) {
  // Each track starts again at tick 0, because delta times are relative within a track.
  int64_t tick = 0;
  uint8_t running = 0;
  while (p < end) {
    uint32_t delta = 0;
    if (!ReadVarLen(p, end, &delta)) return Fail(reason, "a delta time runs past its track");
    // The tick saturates at kMaxTick instead of overflowing on long or hostile delta sequences.
    tick = std::min(kMaxTick, tick + delta);
    if (p >= end) return Fail(reason, "an event runs past its track");
    uint8_t status = *p;
    if (status == kMetaEvent) {
      if (end - p < 2) return Fail(reason, "a meta event runs past its track");
      const uint8_t type = p[1];
      p += 2;
      uint32_t length = 0;
      // The length is compared with the bytes left before p advances past it.
      if (!ReadVarLen(p, end, &length) || length > static_cast<uint32_t>(end - p)) {
        return Fail(reason, "a meta event's length runs past its track");
      }
      if (type == kMetaTempo && length >= 3) {
        // A tempo is a 24-bit big-endian count of microseconds per quarter note. A zero tempo is
        // dropped, which keeps it out of the divisions in the converters.
        const int64_t micros = (int64_t{p[0]} << 16) | (int64_t{p[1]} << 8) | p[2];
        if (micros > 0) tempos->push_back({tick, micros});
      }
      p += length;
      info->totalTicks = std::max(info->totalTicks, tick);
      if (type == kMetaEndOfTrack) return true;
      continue;
    }
    if (status == kSysEx || status == kSysExEscape) {
      ++p;
      uint32_t length = 0;
      if (!ReadVarLen(p, end, &length) || length > static_cast<uint32_t>(end - p)) {
        return Fail(reason, "a system exclusive message runs past its track");
      }
      p += length;
      // A system exclusive message cancels running status, so a following data byte with no status
      // of its own fails.
      running = 0;
      continue;
    }
    // A status byte becomes the running status. A data byte in this position reuses the running
    // status.
    if (status & 0x80) {
      running = status;
      ++p;
    } else if (running == 0) {
      return Fail(reason, "a data byte without a status");
    }
    const int n = DataBytes(running);
    if (end - p < n) return Fail(reason, "an event runs past its track");
    if ((running & 0xF0) == kControlChange && p[0] == kLoopController) {
      // The loop tick is the earliest control change 111 in any track, not the first one read.
      if (info->loopTick < 0 || tick < info->loopTick) info->loopTick = tick;
    }
    p += n;
    info->totalTicks = std::max(info->totalTicks, tick);
  }
  return true;  // a track may end without its end-of-track event
}

}  // namespace

bool ReadSmf(const uint8_t* bytes, size_t count, SmfInfo* info, std::string* reason) {
  *info = SmfInfo{};
  if (!bytes || count < 14 || std::memcmp(bytes, "MThd", 4) != 0) return Fail(reason, "no MThd header");
  const uint32_t headerBytes = Be32(bytes + 4);
  // Since count >= 14, count - 8 cannot wrap.
  if (headerBytes < kHeaderMinBytes || headerBytes > count - 8) return Fail(reason, "damaged MThd header");
  info->format = Be16(bytes + 8);
  const int declaredTracks = Be16(bytes + 10);
  info->division = Be16(bytes + 12);
  if (info->format > 2) return Fail(reason, "unknown SMF format");
  if (declaredTracks < 1) return Fail(reason, "no tracks");
  if (info->division & 0x8000) {
    // SMPTE: frames per second (negative high byte) and ticks per frame.
    const int fps = -static_cast<int8_t>(info->division >> 8);
    const int ticksPerFrame = info->division & 0xFF;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0) {
      return Fail(reason, "bad SMPTE division");
    }
    info->smpte = true;
    info->ticksPerSecond = (fps == 29 ? 29.97 : fps) * ticksPerFrame;
  } else if (info->division == 0) {
    return Fail(reason, "division of 0");
  }
  std::vector<TempoEvent> tempos;
  // at never passes count, because each step adds only a length checked against the bytes left.
  size_t at = 8 + headerBytes;
  while (count - at >= 8) {
    const uint8_t* chunk = bytes + at;
    const uint32_t length = Be32(chunk + 4);
    if (length > count - at - 8) {
      // An oversized MTrk fails the file. An oversized chunk of any other kind only ends the scan,
      // and the tracks read so far stand.
      if (std::memcmp(chunk, "MTrk", 4) == 0) return Fail(reason, "a track runs past the end of the file");
      break;
    }
    if (std::memcmp(chunk, "MTrk", 4) == 0) {
      if (!ReadTrack(chunk + 8, chunk + 8 + length, info, &tempos, reason)) return false;
      ++info->trackCount;
    }
    at += 8 + length;
  }
  if (info->trackCount < 1) return Fail(reason, "no MTrk chunk");
  // The tempo map: the first tempo event at each tick wins over later tracks'.
  std::stable_sort(tempos.begin(), tempos.end(), [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
  info->tempo.push_back({0, 0, kDefaultTempo});
  for (const TempoEvent& e : tempos) {
    SmfTempoPoint& last = info->tempo.back();
    if (e.tick == last.tick) {
      last.microsPerQuarter = e.micros;
      continue;
    }
    // With division 480 and the default 500000 us, a tempo event at tick 960 starts at 960 *
    // 500000 / 480 = 1000000 us.
    const int64_t at_us = last.microsAtTick + (e.tick - last.tick) * last.microsPerQuarter / std::max(info->division, 1);
    info->tempo.push_back({e.tick, at_us, e.micros});
  }
  info->lengthMs = SmfTickToMs(*info, info->totalTicks);
  return true;
}

int64_t SmfTickToMs(const SmfInfo& info, int64_t tick) {
  tick = std::clamp<int64_t>(tick, 0, kMaxTick);
  if (info.smpte) {
    // SMPTE files use the fixed tick rate and ignore the tempo map.
    return std::min<int64_t>(kMaxTick, static_cast<int64_t>(static_cast<double>(tick) * 1000.0 / info.ticksPerSecond));
  }
  const SmfTempoPoint* point = &info.tempo.front();
  // This takes the last point at or before the tick. The point at tick 0 covers every earlier
  // case.
  for (const SmfTempoPoint& p : info.tempo) {
    if (p.tick > tick) break;
    point = &p;
  }
  const int64_t micros = point->microsAtTick + (tick - point->tick) * point->microsPerQuarter / info.division;
  return std::min<int64_t>(kMaxTick, micros / 1000);
}

int64_t SmfMsToTick(const SmfInfo& info, int64_t ms) {
  ms = std::clamp<int64_t>(ms, 0, kMaxTick);
  if (info.smpte) return std::min<int64_t>(kMaxTick, static_cast<int64_t>(static_cast<double>(ms) * info.ticksPerSecond / 1000.0));
  // ms is at most 2^31 - 1, so times 1000 it fits in int64.
  const int64_t micros = ms * 1000;
  const SmfTempoPoint* point = &info.tempo.front();
  for (const SmfTempoPoint& p : info.tempo) {
    if (p.microsAtTick > micros) break;
    point = &p;
  }
  // This is the inverse of SmfTickToMs. With division 480 and 500000 us per quarter, 1000 ms gives
  // 1000000 * 480 / 500000 = 960 ticks.
  const int64_t ticks = point->tick + (micros - point->microsAtTick) * info.division / point->microsPerQuarter;
  return std::min<int64_t>(kMaxTick, ticks);
}
