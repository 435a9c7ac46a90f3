/*
 * Turns the text script format into KitScriptEvent records. KitParseInputScript splits the text at
 * each '\n', numbers the lines from 1 and passes each one to KitParseInputScriptLine. That
 * function checks the line's length, UTF-8 and control characters, splits it with Tokenise, then
 * reads the present number, looks the event name up in kEvents and reads the event's arguments
 * with range checks. Blank and comment-only lines come back as empty and are skipped. The first
 * bad line ends the whole parse with a "name:line: reason" message.
 */
#include "kit/headless/kit_input_script.h"

#include <cstdlib>

#include "kit/input/scancode_table.h"

namespace {

using Kind = KitScriptEventKind;

// Links a script event name to its kind. Names are matched exactly and case-sensitively by a
// linear search of kEvents.
struct EventName {
  const char* name;
  Kind kind;
};

constexpr EventName kEvents[] = {
    {"key-down", Kind::kKeyDown},     {"key-up", Kind::kKeyUp},         {"layout", Kind::kLayout},
    {"mouse-move", Kind::kMouseMove}, {"mouse-down", Kind::kMouseDown}, {"mouse-up", Kind::kMouseUp},
    {"wheel", Kind::kWheel},          {"text", Kind::kText},            {"compose", Kind::kCompose},
    {"pad-add", Kind::kPadAdd},       {"pad-remove", Kind::kPadRemove}, {"pad-axis", Kind::kPadAxis},
    {"pad-button", Kind::kPadButton}, {"pad-hat", Kind::kPadHat},       {"touch-down", Kind::kTouchDown},
    {"touch-move", Kind::kTouchMove}, {"touch-up", Kind::kTouchUp},     {"focus", Kind::kFocus},
    {"maximise", Kind::kMaximise},    {"restore", Kind::kRestore},      {"resize", Kind::kResize},
    {"close", Kind::kClose},          {"tool-close", Kind::kToolClose}, {"tool-click", Kind::kToolClick},
};

// The coordinate bound applies to x and y in mouse-move, tool-click and the touch events. kMaxText
// caps the decoded bytes of any quoted string.
constexpr int kMaxCoordinate = 100000;
constexpr size_t kMaxText = 1024;

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int n;
    uint32_t cp;
    // The lead byte gives n, the number of continuation bytes. Stray continuation bytes (10xxxxxx)
    // and lead bytes from 0xF8 up fall to the final else and are rejected.
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Rejects a sequence cut off by the end of the string. Example: a 3-byte lead at i = 5 in a
    // 7-byte string needs index 8, and 5 + 2 >= 7.
    if (i + static_cast<size_t>(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Each length has a smallest code point it may encode. Example: C0 80 decodes to 0 with n = 1
    // and is refused as overlong.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(n) + 1;
  }
  return true;
}

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into tokens; false with a reason for an unterminated quote
// or a bad escape.
bool Tokenise(std::string_view line, std::vector<Token>* tokens, std::string* reason) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (tokens->size() >= 8) {
      *reason = "too many arguments";
      return false;
    }
    Token token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash at the very end leaves closed false, so the line is reported as an
          // unterminated string.
          if (i >= line.size()) break;
          char e = line[i++];
          if (e == '"' || e == '\\') {
            token.text += e;
          } else if (e == 'n') {
            token.text += '\n';
          } else if (e == 't') {
            token.text += '\t';
          } else {
            *reason = "bad escape in string";
            return false;
          }
        } else {
          token.text += d;
        }
        // The cap is checked after each decoded character, so an over-long string fails as soon as
        // it passes 1024 bytes.
        if (token.text.size() > kMaxText) {
          *reason = "string longer than 1024 bytes";
          return false;
        }
      }
      if (!closed) {
        *reason = "unterminated string";
        return false;
      }
      // A closing quote must be followed by the end of the line, whitespace or '#'. For example,
      // "ab"c is refused.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
        *reason = "text after a closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text += line[i++];
    }
    tokens->push_back(std::move(token));
  }
  return true;
}

// Twelve characters allow at most twelve digits, below 10^12, so the value cannot overflow int64_t
// before the range check. Quoted tokens and a lone sign fail. "-0" gives 0.
bool ParseInt(const Token& t, int64_t lo, int64_t hi, int64_t* out) {
  if (t.quoted || t.text.empty() || t.text.size() > 12) return false;
  size_t i = 0;
  bool negative = false;
  if (t.text[0] == '-' || t.text[0] == '+') {
    negative = t.text[0] == '-';
    i = 1;
  }
  if (i >= t.text.size()) return false;
  int64_t v = 0;
  for (; i < t.text.size(); ++i) {
    char c = t.text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The character check allows an optional sign, digits and at most one dot, with at least one
// digit: ".5" and "5." pass, "." and "1e3" fail. strtod then reads the text that passed. Writing
// the range test as !(a && b) also rejects NaN.
bool ParseDecimal(const Token& t, double lo, double hi, double* out) {
  if (t.quoted || t.text.empty() || t.text.size() > 24) return false;
  size_t i = 0;
  if (t.text[0] == '-' || t.text[0] == '+') i = 1;
  bool digits = false, dot = false;
  for (; i < t.text.size(); ++i) {
    char c = t.text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  double v = std::strtod(t.text.c_str(), nullptr);
  if (!(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

// Error text shows at most 40 bytes, with control bytes replaced by '?' and "..." added when the
// token was longer.
std::string Quote(std::string_view s) {
  std::string out = "'";
  for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  if (s.size() > 40) out += "...";
  return out + "'";
}

}  // namespace

bool KitParseInputScriptLine(std::string_view line, KitScriptEvent* event, bool* empty, std::string* reason) {
  *empty = false;
  // Only one trailing '\r' is stripped, which handles CRLF files.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kKitScriptMaxLine) {
    *reason = "line longer than 4096 bytes";
    return false;
  }
  if (!ValidUtf8(line)) {
    *reason = "bad UTF-8";
    return false;
  }
  // Tab is the only control character allowed in a raw line; a newline can enter a string only
  // through the \n escape.
  for (char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      *reason = "control character";
      return false;
    }
  }
  std::vector<Token> tokens;
  if (!Tokenise(line, &tokens, reason)) return false;
  if (tokens.empty()) {
    *empty = true;
    return true;
  }
  KitScriptEvent e;
  int64_t n = 0;
  // ParseInt accepts a sign, so signs are refused separately here: "+5" and "-0" fail even though
  // their values are in range.
  if (!ParseInt(tokens[0], 0, 2147483647, &n) || tokens[0].text[0] == '-' || tokens[0].text[0] == '+') {
    *reason = "bad present number " + Quote(tokens[0].text);
    return false;
  }
  e.atPresent = n;
  if (tokens.size() < 2) {
    *reason = "missing event";
    return false;
  }
  const Token& name = tokens[1];
  bool known = false;
  for (const EventName& en : kEvents) {
    if (!name.quoted && name.text == en.name) {
      e.kind = en.kind;
      known = true;
      break;
    }
  }
  if (!known) {
    *reason = "unknown event " + Quote(name.text);
    return false;
  }
  std::vector<Token> args(tokens.begin() + 2, tokens.end());
  // need demands an exact argument count and names the event in its message.
  auto need = [&](size_t count) {
    if (args.size() == count) return true;
    *reason = std::string(args.size() < count ? "missing" : "too many") + " arguments for " + name.text;
    return false;
  };
  // Every range passed to integer fits in int, so the narrowing cast cannot change the value.
  auto integer = [&](size_t index, int64_t lo, int64_t hi, int* out, const char* what) {
    int64_t v = 0;
    if (!ParseInt(args[index], lo, hi, &v)) {
      *reason = std::string("bad ") + what + " " + Quote(args[index].text) + " (" + std::to_string(lo) + ".." +
                std::to_string(hi) + ")";
      return false;
    }
    *out = static_cast<int>(v);
    return true;
  };
  auto text = [&](size_t index, std::string* out) {
    if (!args[index].quoted) {
      *reason = "expected a quoted string, got " + Quote(args[index].text);
      return false;
    }
    *out = args[index].text;
    return true;
  };
  // The three accepted names map to the codes 1, 2 and 4; any quoted token fails.
  auto button = [&](size_t index, int* out) {
    const std::string& b = args[index].text;
    if (!args[index].quoted && b == "left") {
      *out = 1;
    } else if (!args[index].quoted && b == "right") {
      *out = 2;
    } else if (!args[index].quoted && b == "middle") {
      *out = 4;
    } else {
      *reason = "bad mouse button " + Quote(b) + " (left, right or middle)";
      return false;
    }
    return true;
  };
  // Slots 0 to 15 inclusive are accepted.
  constexpr int64_t kPadSlots = 15;
  switch (e.kind) {
    case Kind::kKeyDown:
    case Kind::kKeyUp: {
      if (!need(1)) return false;
      // A quoted key name is refused.
      int sc = args[0].quoted ? -1 : KitScancodeFromName(args[0].text);
      if (sc < 0) {
        *reason = "unknown key " + Quote(args[0].text);
        return false;
      }
      e.a = sc;
      break;
    }
    case Kind::kLayout:
      if (!need(1)) return false;
      if (args[0].text == "us" && !args[0].quoted) {
        e.a = 0;
      } else if (args[0].text == "jis" && !args[0].quoted) {
        e.a = 1;
      } else {
        *reason = "bad layout " + Quote(args[0].text) + " (us or jis)";
        return false;
      }
      break;
    case Kind::kMouseMove:
    case Kind::kToolClick:
      if (!need(2) || !integer(0, -kMaxCoordinate, kMaxCoordinate, &e.a, "x") ||
          !integer(1, -kMaxCoordinate, kMaxCoordinate, &e.b, "y"))
        return false;
      break;
    case Kind::kMouseDown:
    case Kind::kMouseUp:
      if (!need(1) || !button(0, &e.a)) return false;
      break;
    case Kind::kWheel:
      // "flipped" counts only as a second argument, so "wheel flipped" alone reads "flipped" as
      // the notches and fails.
      if (args.size() == 2 && !args[1].quoted && args[1].text == "flipped") {
        e.flag = true;
        args.pop_back();
      }
      if (!need(1)) return false;
      if (!ParseDecimal(args[0], -10000.0, 10000.0, &e.value)) {
        *reason = "bad wheel notches " + Quote(args[0].text);
        return false;
      }
      break;
    case Kind::kText:
      if (!need(1) || !text(0, &e.text)) return false;
      break;
    case Kind::kCompose:
      if (!need(2) || !text(0, &e.text) || !integer(1, 0, 1024, &e.c, "cursor")) return false;
      break;
    case Kind::kPadAdd:
      if (!need(2)) return false;
      if (!args[0].quoted && args[0].text == "joystick") {
        e.a = kKitScriptJoystick;
      } else if (!integer(0, 0, 9, &e.a, "pad type")) {
        return false;
      }
      if (!text(1, &e.text)) return false;
      if (e.text.size() > 255) {
        *reason = "pad name longer than 255 bytes";
        return false;
      }
      break;
    case Kind::kPadRemove:
      if (!need(1) || !integer(0, 0, kPadSlots, &e.a, "pad")) return false;
      break;
    case Kind::kPadAxis:
      // Axis numbers up to 7 pass here whatever the pad type; delivery checks the index again
      // against kit_pad::kJoystickAxes.
      if (!need(3) || !integer(0, 0, kPadSlots, &e.a, "pad") || !integer(1, 0, 7, &e.b, "axis") ||
          !integer(2, -32768, 32767, &e.c, "axis value"))
        return false;
      break;
    case Kind::kPadButton:
      if (!need(3) || !integer(0, 0, kPadSlots, &e.a, "pad") || !integer(1, 0, 31, &e.b, "button") ||
          !integer(2, 0, 1, &e.c, "button state"))
        return false;
      break;
    case Kind::kPadHat:
      if (!need(2) || !integer(0, 0, kPadSlots, &e.a, "pad") || !integer(1, -1, 35999, &e.b, "hat"))
        return false;
      break;
    case Kind::kTouchDown:
    case Kind::kTouchMove:
      if (!need(3) || !integer(0, 0, 2147483647, &e.a, "touch id") ||
          !integer(1, -kMaxCoordinate, kMaxCoordinate, &e.b, "x") ||
          !integer(2, -kMaxCoordinate, kMaxCoordinate, &e.c, "y"))
        return false;
      break;
    case Kind::kTouchUp:
      if (!need(1) || !integer(0, 0, 2147483647, &e.a, "touch id")) return false;
      break;
    case Kind::kFocus:
      if (!need(1) || !integer(0, 0, 1, &e.a, "focus")) return false;
      break;
    case Kind::kResize:
      if (!need(2) || !integer(0, 1, 16384, &e.a, "width") || !integer(1, 1, 16384, &e.b, "height"))
        return false;
      break;
    case Kind::kMaximise:
    case Kind::kRestore:
    case Kind::kClose:
    case Kind::kToolClose:
      if (!need(0)) return false;
      break;
  }
  *event = std::move(e);
  return true;
}

bool KitParseInputScript(std::string_view text, std::string_view name, std::vector<KitScriptEvent>* events,
                         std::string* error) {
  // A '\n' at the very end starts no extra line, because pos then equals the text size. Empty text
  // gives no events and succeeds.
  int lineNumber = 0;
  size_t pos = 0;
  // The name is cut to 1024 bytes for error messages.
  std::string file(name.substr(0, 1024));
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    KitScriptEvent event;
    bool empty = false;
    std::string reason;
    if (!KitParseInputScriptLine(line, &event, &empty, &reason)) {
      *error = file + ":" + std::to_string(lineNumber) + ": " + reason;
      return false;
    }
    if (empty) continue;
    // The limit is checked before each push, so at most kKitScriptMaxEvents events are kept.
    if (events->size() >= kKitScriptMaxEvents) {
      *error = file + ":" + std::to_string(lineNumber) + ": more than 1000000 events";
      return false;
    }
    event.line = lineNumber;
    events->push_back(std::move(event));
  }
  return true;
}
