/*
 * Collects MIDI events per track, each with its tick and a global insertion number. Write sorts
 * each track by tick, emits delta times as variable-length numbers and frames the result as an
 * MThd header followed by one MTrk chunk per track. Events may be added in any order and to any
 * track number, because Add creates missing tracks. MakeBenchmarkSong builds its fixed song with
 * this writer.
 */
#include "builder/smf_writer.h"

#include <algorithm>

#include "builder/byte_writer.h"

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint32_t kHeaderBytes = 6;

// Collects seven bits at a time, low bits first, and sets 0x80 on every byte but the last one
// written. It then emits the bytes in reverse: 200 gives 0x48, then 0x81, written as 81 48, and 0
// gives a single 00.
void VarLen(ByteWriter& out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = static_cast<uint8_t>(v & 0x7F);
  while (v >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) out.U8(bytes[--n]);
}

void Be32(ByteWriter& out, uint32_t v) {
  out.U8(static_cast<uint8_t>(v >> 24));
  out.U8(static_cast<uint8_t>(v >> 16));
  out.U8(static_cast<uint8_t>(v >> 8));
  out.U8(static_cast<uint8_t>(v));
}

}  // namespace

SmfWriter::SmfWriter(int format, int division) : format_(format), division_(division) {}

int SmfWriter::AddTrack() {
  tracks_.emplace_back();
  return static_cast<int>(tracks_.size()) - 1;
}

// order_ counts across all tracks, so events at one tick keep the order of the calls.
void SmfWriter::Add(int track, uint32_t tick, std::vector<uint8_t> bytes) {
  while (static_cast<int>(tracks_.size()) <= track) AddTrack();
  tracks_[static_cast<size_t>(track)].push_back(Event{tick, order_++, std::move(bytes)});
}

void SmfWriter::Tempo(int track, uint32_t tick, uint32_t micros) {
  Add(track, tick, {kMeta, kMetaTempo, 3, static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
                    static_cast<uint8_t>(micros)});
}

void SmfWriter::Program(int track, uint32_t tick, int channel, int program) {
  Add(track, tick, {static_cast<uint8_t>(kProgramChange | channel), static_cast<uint8_t>(program)});
}

void SmfWriter::Note(int track, uint32_t tick, uint32_t length, int channel, int key, int velocity) {
  Add(track, tick, {static_cast<uint8_t>(kNoteOn | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
  Add(track, tick + length, {static_cast<uint8_t>(kNoteOff | channel), static_cast<uint8_t>(key), 0});
}

void SmfWriter::Control(int track, uint32_t tick, int channel, int controller, int value) {
  Add(track, tick,
      {static_cast<uint8_t>(kControlChange | channel), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)});
}

std::vector<uint8_t> SmfWriter::Write() const {
  ByteWriter out;
  out.Text("MThd");
  Be32(out, kHeaderBytes);
  out.U8(0);
  out.U8(static_cast<uint8_t>(format_));
  // A writer with no tracks still writes one track holding only the end-of-track event.
  const size_t count = std::max<size_t>(tracks_.size(), 1);
  out.U8(static_cast<uint8_t>(count >> 8));
  out.U8(static_cast<uint8_t>(count));
  out.U8(static_cast<uint8_t>(division_ >> 8));
  out.U8(static_cast<uint8_t>(division_));
  for (size_t t = 0; t < count; ++t) {
    // Sorts a copy so that Write stays const and can be called again.
    std::vector<Event> events = t < tracks_.size() ? tracks_[t] : std::vector<Event>{};
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    ByteWriter body;
    uint32_t last = 0;
    uint8_t status = 0;
    for (const Event& e : events) {
      // Ticks are sorted, so the delta from the previous event cannot go negative.
      VarLen(body, e.tick - last);
      last = e.tick;
      size_t from = 0;
      // Only channel messages, whose status is below 0xF0, may reuse the running status; a meta
      // event clears it. With running status on, two note ons 0x90 in a row write the second
      // without its status byte, but a following 0x80 note off writes its own.
      if (e.bytes[0] < 0xF0) {
        if (running_ && e.bytes[0] == status) from = 1;
        status = e.bytes[0];
      } else {
        status = 0;
      }
      for (size_t i = from; i < e.bytes.size(); ++i) body.U8(e.bytes[i]);
    }
    VarLen(body, 0);
    body.U8(kMeta);
    body.U8(kMetaEndOfTrack);
    body.U8(0);
    out.Text("MTrk");
    // The chunk length is the size of the track body, end-of-track included, in big-endian order.
    Be32(out, static_cast<uint32_t>(body.Size()));
    out.Bytes(body.Data());
  }
  return out.Take();
}

std::vector<uint8_t> MakeBenchmarkSong() {
  constexpr int kDivision = 480;
  constexpr uint32_t kBeat = kDivision;
  constexpr int kChannels = 8;
  constexpr int kBeats = 120;  // 60 s at 120 beats a minute
  SmfWriter writer(1, kDivision);
  // At 500000 microseconds per quarter note, 120 quarter notes take 60 s. This first Add also
  // creates track 0, which holds only the tempo.
  writer.Tempo(0, 0, 500000);
  const int programs[kChannels] = {0, 24, 32, 40, 48, 56, 73, 80};
  for (int ch = 0; ch < kChannels; ++ch) {
    // Each channel gets its own track, numbered 1 to 8 after the tempo track.
    const int track = writer.AddTrack();
    writer.Program(track, 0, ch, programs[ch]);
    for (int beat = 0; beat < kBeats; ++beat) {
      // Two notes a channel at most: 16 at once.
      const int key = 48 + (ch * 5 + beat * 7) % 36;
      writer.Note(track, static_cast<uint32_t>(beat) * kBeat, kBeat / 2, ch, key, 90);
      writer.Note(track, static_cast<uint32_t>(beat) * kBeat + kBeat / 4, kBeat / 2, ch, key + 4, 70);
    }
  }
  return writer.Write();
}
