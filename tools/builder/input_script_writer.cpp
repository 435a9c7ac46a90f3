/*
 * Builds text input scripts line by line. Every event method formats its arguments and passes them
 * to Line, which appends the present number, a space, the rest and a newline to text_. Each method
 * returns the writer, so calls chain. Strings go through QuoteInputScriptString and fractional
 * amounts through a four-significant-digit %g. InputScriptSeedCorpus uses the writer to build
 * named scripts: one per event family, a long interleaved one, and malformed ones written with
 * Raw.
 */
#include "builder/input_script_writer.h"

#include <cstdio>

namespace {

std::string Number(double v) {
  char buffer[64];
  // %.4g keeps four significant digits: 0.25 stays "0.25", 1 becomes "1" and 12345.6 becomes
  // "1.235e+04".
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

}  // namespace

// Escapes quote, backslash, newline and tab with a backslash. Every other byte, UTF-8 included, is
// copied as is, so the text a"b becomes "a\"b".
std::string QuoteInputScriptString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  return out + "\"";
}

// Every event line has the form present, space, rest: Line(3, "close") appends "3 close" and a
// newline.
InputScriptWriter& InputScriptWriter::Line(int present, std::string_view rest) {
  text_ += std::to_string(present);
  text_ += ' ';
  text_ += rest;
  text_ += '\n';
  return *this;
}

// Comment lines carry "# " and the text but no present number.
InputScriptWriter& InputScriptWriter::Comment(std::string_view text) {
  text_ += "# ";
  text_ += text;
  text_ += '\n';
  return *this;
}

// Appends the line as given plus a newline, which lets the broken seed scripts hold lines no event
// method would write.
InputScriptWriter& InputScriptWriter::Raw(std::string_view line) {
  text_ += line;
  text_ += '\n';
  return *this;
}

InputScriptWriter& InputScriptWriter::KeyDown(int present, std::string_view key) {
  return Line(present, "key-down " + std::string(key));
}
InputScriptWriter& InputScriptWriter::KeyUp(int present, std::string_view key) {
  return Line(present, "key-up " + std::string(key));
}
// The key-down goes at present and the key-up frames later: Hold(0, "RIGHT", 3) gives "0 key-down
// RIGHT" then "3 key-up RIGHT".
InputScriptWriter& InputScriptWriter::Hold(int present, std::string_view key, int frames) {
  KeyDown(present, key);
  return KeyUp(present + frames, key);
}
InputScriptWriter& InputScriptWriter::Layout(int present, bool jis) {
  return Line(present, jis ? "layout jis" : "layout us");
}
InputScriptWriter& InputScriptWriter::MouseMove(int present, int x, int y) {
  return Line(present, "mouse-move " + std::to_string(x) + " " + std::to_string(y));
}
InputScriptWriter& InputScriptWriter::MouseDown(int present, std::string_view button) {
  return Line(present, "mouse-down " + std::string(button));
}
InputScriptWriter& InputScriptWriter::MouseUp(int present, std::string_view button) {
  return Line(present, "mouse-up " + std::string(button));
}
InputScriptWriter& InputScriptWriter::Wheel(int present, double notches, bool flipped) {
  // Wheel(1, 2, true) writes "1 wheel 2 flipped"; an unflipped line ends after the number.
  return Line(present, "wheel " + Number(notches) + (flipped ? " flipped" : ""));
}
InputScriptWriter& InputScriptWriter::Text(int present, std::string_view utf8) {
  return Line(present, "text " + QuoteInputScriptString(utf8));
}
InputScriptWriter& InputScriptWriter::Compose(int present, std::string_view utf8, int cursor) {
  // The cursor follows the quoted text, so Compose(1, "", 0) writes 1 compose "" 0.
  return Line(present, "compose " + QuoteInputScriptString(utf8) + " " + std::to_string(cursor));
}
InputScriptWriter& InputScriptWriter::PadAdd(int present, int type, std::string_view name) {
  return Line(present, "pad-add " + std::to_string(type) + " " + QuoteInputScriptString(name));
}
InputScriptWriter& InputScriptWriter::JoystickAdd(int present, std::string_view name) {
  // Joysticks share the pad-add event, with the word joystick where a pad's numeric type would go.
  return Line(present, "pad-add joystick " + QuoteInputScriptString(name));
}
InputScriptWriter& InputScriptWriter::PadRemove(int present, int slot) {
  return Line(present, "pad-remove " + std::to_string(slot));
}
InputScriptWriter& InputScriptWriter::PadAxis(int present, int slot, int axis, int value) {
  return Line(present, "pad-axis " + std::to_string(slot) + " " + std::to_string(axis) + " " + std::to_string(value));
}
InputScriptWriter& InputScriptWriter::PadButton(int present, int slot, int button, bool down) {
  return Line(present,
              "pad-button " + std::to_string(slot) + " " + std::to_string(button) + (down ? " 1" : " 0"));
}
InputScriptWriter& InputScriptWriter::PadHat(int present, int slot, int hundredths) {
  return Line(present, "pad-hat " + std::to_string(slot) + " " + std::to_string(hundredths));
}
InputScriptWriter& InputScriptWriter::TouchDown(int present, int id, int x, int y) {
  return Line(present, "touch-down " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
}
InputScriptWriter& InputScriptWriter::TouchMove(int present, int id, int x, int y) {
  return Line(present, "touch-move " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
}
InputScriptWriter& InputScriptWriter::TouchUp(int present, int id) {
  return Line(present, "touch-up " + std::to_string(id));
}
InputScriptWriter& InputScriptWriter::Focus(int present, bool active) {
  return Line(present, active ? "focus 1" : "focus 0");
}
InputScriptWriter& InputScriptWriter::Maximise(int present) { return Line(present, "maximise"); }
InputScriptWriter& InputScriptWriter::Restore(int present) { return Line(present, "restore"); }
InputScriptWriter& InputScriptWriter::Resize(int present, int w, int h) {
  return Line(present, "resize " + std::to_string(w) + " " + std::to_string(h));
}
InputScriptWriter& InputScriptWriter::Close(int present) { return Line(present, "close"); }
InputScriptWriter& InputScriptWriter::ToolClose(int present) { return Line(present, "tool-close"); }
InputScriptWriter& InputScriptWriter::ToolClick(int present, int x, int y) {
  return Line(present, "tool-click " + std::to_string(x) + " " + std::to_string(y));
}

std::vector<std::pair<std::string, std::string>> InputScriptSeedCorpus() {
  std::vector<std::pair<std::string, std::string>> corpus;
  // Each writer's Script() is taken as it is added, so the chained temporaries only need to live
  // for the call.
  auto add = [&](const char* name, const InputScriptWriter& w) { corpus.emplace_back(name, w.Script()); };
  add("key.txt", InputScriptWriter().Hold(0, "RIGHT", 3).KeyDown(1, "KP_ENTER").KeyUp(2, "40"));
  add("layout.txt", InputScriptWriter().Layout(0, true).Hold(0, "EQUALS", 1).Layout(2, false));
  add("mouse.txt", InputScriptWriter().MouseMove(0, 10, -20).MouseDown(1, "left").MouseUp(2, "left")
                       .MouseDown(2, "right").MouseUp(3, "middle"));
  add("wheel.txt", InputScriptWriter().Wheel(0, 1).Wheel(0, -0.5).Wheel(1, 2, true));
  add("text.txt", InputScriptWriter().Text(0, "abc \"quoted\"").Text(1, "日本語\n"));
  add("compose.txt", InputScriptWriter().Compose(0, "かな", 1).Compose(1, "", 0));
  add("pad.txt", InputScriptWriter().PadAdd(0, 4, "Wireless Controller").PadAxis(0, 0, 4, 16384)
                     .PadButton(1, 0, 0, true).PadHat(1, 0, 4500).PadRemove(2, 0));
  add("joystick.txt", InputScriptWriter().JoystickAdd(0, "Stick").PadAxis(0, 0, 7, -32768)
                          .PadHat(0, 0, 31500).PadButton(1, 0, 31, true));
  add("touch.txt", InputScriptWriter().TouchDown(0, 1, 100, 50).TouchMove(1, 1, 120, 60).TouchUp(2, 1));
  add("focus.txt", InputScriptWriter().Focus(0, false).Focus(3, true));
  add("maximise.txt", InputScriptWriter().Maximise(0).Restore(1));
  add("resize.txt", InputScriptWriter().Resize(0, 800, 600).Resize(1, 1, 1));
  add("close.txt", InputScriptWriter().Close(5));
  add("tool.txt", InputScriptWriter().ToolClick(0, 5, 5).ToolClose(1));
  // A long mixed script: everything interleaved over many frames.
  InputScriptWriter mixed;
  mixed.Comment("mixed events over 200 frames");
  mixed.PadAdd(0, 1, "Xbox 360").JoystickAdd(0, "Stick");
  // The mouse moves on each of frames 0 to 199. Every other event fires on frames divisible by 10,
  // 7, 13, 17, 19, 23, 29, 31, 37 or 41, so frames can share events, and frame 0 gets all of them.
  for (int f = 0; f < 200; ++f) {
    mixed.MouseMove(f, f * 3 - 50, 240 - f);
    // Even tens hold LEFT and odd tens hold Z, each for four frames.
    if (f % 10 == 0) mixed.Hold(f, f % 20 == 0 ? "LEFT" : "Z", 4);
    // The amount cycles 0, 0.25, 0.5, 0.75, 1 with f % 5, flipped when f is a multiple of 3.
    if (f % 7 == 0) mixed.Wheel(f, 0.25 * (f % 5), f % 3 == 0);
    // The value stays within -32768 to 32767; at frame 13, 4303 - 32768 gives -28465.
    if (f % 13 == 0) mixed.PadAxis(f, 0, f % 6, (f * 331) % 65536 - 32768);
    if (f % 17 == 0) mixed.PadButton(f, 1, f % 32, f % 2 == 0);
    if (f % 19 == 0) mixed.TouchDown(f, f, f, f).TouchUp(f + 1, f);
    if (f % 23 == 0) mixed.Layout(f, f % 2 == 0);
    if (f % 29 == 0) mixed.Text(f, "t").Compose(f, "c", 0);
    if (f % 31 == 0) mixed.Focus(f, false).Focus(f + 1, true);
    // Restore and Resize land 2 and 3 frames after the maximise, so some lines carry presents
    // ahead of the loop's frame.
    if (f % 37 == 0) mixed.Maximise(f).Restore(f + 2).Resize(f + 3, 640 + f, 480);
    if (f % 41 == 0) mixed.ToolClick(f, f, f);
  }
  // Close comes at 200, one frame after the loop's last.
  mixed.ToolClose(199).Close(200);
  add("mixed.txt", mixed);
  // Broken scripts: each must give a clear error, never a crash.
  add("bad-event.txt", InputScriptWriter().KeyDown(0, "Z").Raw("1 jump 3"));
  // The first present is beyond the 64-bit range, and x stands where a number is expected.
  add("bad-number.txt", InputScriptWriter().Raw("99999999999999999999 key-down Z").Raw("0 mouse-move x 1"));
  add("bad-quote.txt", InputScriptWriter().Raw("0 text \"unterminated"));
  // Byte 0xC3 starts a two-byte UTF-8 sequence, but 0x28 is not a continuation byte.
  add("bad-utf8.txt", InputScriptWriter().Raw("0 text \"\xC3\x28\""));
  // A 5000-byte text argument makes a single line longer than 5000 characters.
  add("long-line.txt", InputScriptWriter().Raw("0 text \"" + std::string(5000, 'x') + "\""));
  return corpus;
}
