// Writes scripted-input files for the headless backend (the format of
// src/kit/headless/kit_input_script.h): test fixtures, demos and the seed
// corpus of the input_script fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class InputScriptWriter {
 public:
  // Every event takes the present number after which it is delivered.
  InputScriptWriter& Comment(std::string_view text);
  InputScriptWriter& KeyDown(int present, std::string_view key);
  InputScriptWriter& KeyUp(int present, std::string_view key);
  // Down at `present`, up `frames` presents later.
  InputScriptWriter& Hold(int present, std::string_view key, int frames);
  InputScriptWriter& Layout(int present, bool jis);
  InputScriptWriter& MouseMove(int present, int x, int y);
  InputScriptWriter& MouseDown(int present, std::string_view button);  // left, right, middle
  InputScriptWriter& MouseUp(int present, std::string_view button);
  InputScriptWriter& Wheel(int present, double notches, bool flipped = false);
  InputScriptWriter& Text(int present, std::string_view utf8);
  InputScriptWriter& Compose(int present, std::string_view utf8, int cursor);
  InputScriptWriter& PadAdd(int present, int type, std::string_view name);
  InputScriptWriter& JoystickAdd(int present, std::string_view name);
  InputScriptWriter& PadRemove(int present, int slot);
  InputScriptWriter& PadAxis(int present, int slot, int axis, int value);
  InputScriptWriter& PadButton(int present, int slot, int button, bool down);
  InputScriptWriter& PadHat(int present, int slot, int hundredths);
  InputScriptWriter& TouchDown(int present, int id, int x, int y);
  InputScriptWriter& TouchMove(int present, int id, int x, int y);
  InputScriptWriter& TouchUp(int present, int id);
  InputScriptWriter& Focus(int present, bool active);
  InputScriptWriter& Maximise(int present);
  InputScriptWriter& Restore(int present);
  InputScriptWriter& Resize(int present, int w, int h);
  InputScriptWriter& Close(int present);
  InputScriptWriter& ToolClose(int present);
  InputScriptWriter& ToolClick(int present, int x, int y);
  // A line as it stands (for deliberately broken scripts).
  InputScriptWriter& Raw(std::string_view line);

  const std::string& Script() const { return text_; }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(text_.begin(), text_.end()); }

 private:
  InputScriptWriter& Line(int present, std::string_view rest);
  std::string text_;
};

// A string in double quotes with ", \, line feed and tab escaped.
std::string QuoteInputScriptString(std::string_view text);

// The seed corpus of fuzz/input_script: (file name, bytes) of one script
// per event kind, a long mixed one, and a few broken ones.
std::vector<std::pair<std::string, std::string>> InputScriptSeedCorpus();
