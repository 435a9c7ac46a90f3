/*
 * Records one text line per traced sound call while the headless trace is on. A KitTraceLine is
 * built for each call and appends the call's arguments separated by commas. Done, Result or
 * HandleResult closes the line and stores it in the shared list. If tracing was off when the line
 * was built, every method does nothing except return its value. Handles are numbered by first
 * appearance in a map shared by all lines, and KitHeadlessSetAudioTrace resets both the list and
 * the numbering.
 */
#include "kit/audio/audio_trace.h"

#include <cstdio>
#include <map>
#include <vector>

#include "kit/headless/kit_headless.h"

namespace {

struct TraceState {
  bool on = false;
  std::vector<std::string> lines;
  std::map<int, int> numbers;  // handle -> #n
};

TraceState& Trace() {
  static TraceState* state = new TraceState;
  return *state;
}

std::string HandleName(int h) {
  // 0 and -1 are printed as they are and never take a number.
  if (h == 0 || h == -1) return std::to_string(h);
  auto& numbers = Trace().numbers;
  auto it = numbers.find(h);
  // A handle not seen before gets the map size plus one, so the first is #1 and the second #2. A
  // handle seen again keeps its earlier number.
  if (it == numbers.end()) it = numbers.emplace(h, static_cast<int>(numbers.size()) + 1).first;
  return "#" + std::to_string(it->second);
}

}  // namespace

bool KitAudioTraceOn() { return Trace().on; }

// on_ is fixed when the line is built, so switching the trace mid-call never stores a half-built
// line.
KitTraceLine::KitTraceLine(const char* name) : on_(Trace().on) {
  if (!on_) return;
  line_ = name;
  line_ += '(';
}

void KitTraceLine::Arg() {
  // The separator goes before every argument except the first.
  if (!first_) line_ += ", ";
  first_ = false;
}

KitTraceLine& KitTraceLine::Int(int64_t v) {
  if (on_) {
    Arg();
    line_ += std::to_string(v);
  }
  return *this;
}

KitTraceLine& KitTraceLine::Real(double v) {
  if (on_) {
    Arg();
    char text[32];
    // %g keeps six significant digits, so 0.1234567 is written as 0.123457.
    std::snprintf(text, sizeof text, "%g", v);
    line_ += text;
  }
  return *this;
}

KitTraceLine& KitTraceLine::Handle(int h) {
  if (on_) {
    Arg();
    line_ += HandleName(h);
  }
  return *this;
}

KitTraceLine& KitTraceLine::Bytes(size_t count) {
  if (on_) {
    Arg();
    line_ += "<" + std::to_string(count) + " bytes>";
  }
  return *this;
}

KitTraceLine& KitTraceLine::Text(std::string_view text) {
  if (on_) {
    Arg();
    line_ += '"';
    line_ += text;
    line_ += '"';
  }
  return *this;
}

void KitTraceLine::Done() {
  if (!on_) return;
  line_ += ')';
  Trace().lines.push_back(std::move(line_));
}

int64_t KitTraceLine::Result(int64_t r) {
  if (on_) {
    line_ += ") = " + std::to_string(r);
    Trace().lines.push_back(std::move(line_));
  }
  return r;
}

// The handle is returned unchanged, so a call's result can be wrapped in place.
int KitTraceLine::HandleResult(int h) {
  if (on_) {
    line_ += ") = " + HandleName(h);
    Trace().lines.push_back(std::move(line_));
  }
  return h;
}

void KitHeadlessSetAudioTrace(bool on) {
  TraceState& t = Trace();
  t.on = on;
  // Switching the trace either way empties the lines and restarts the numbering at #1.
  t.lines.clear();
  t.numbers.clear();
}

std::vector<std::string> KitHeadlessTakeAudioTrace() {
  std::vector<std::string> lines = std::move(Trace().lines);
  Trace().lines.clear();
  return lines;
}
