/*
 * Runs the scene's message and choice windows frame by frame for tests, at data version 315 on top
 * of the text fixture. SetUp writes the skin images and four short sine-wave SE files into the
 * data folder. It fills System DB type 3 with matching sound rows and type 10 with the skin rows,
 * and sets window settings 5 to 7 to the decision, cursor and cancel rows before both windows load
 * their skins. Tests fill the runtime state's requests the way the commands do, with the `waiter`
 * interpreter's handle, then drive Frame. Frame sets the keys, steps choice then message, clears
 * the back buffer, draws both and resets the input. The wait helpers count frames until a state is
 * reached, and TakePlayedSe reports SE rows with live handles, then replaces the sound manager.
 */
#include "support/window_fixture.h"

#include <algorithm>

#include "builder/image_gen.h"
#include "builder/presentation_assets.h"
#include "builder/wav_writer.h"
#include "data/database/database.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

constexpr int32_t kStringField = 2000;
constexpr int32_t kNumberField = 1000;
constexpr int kSoundType = 3;
// Rows 0 to 3, which cover the decision, cursor and cancel rows 1 to 3.
constexpr int kSeRows = 4;
constexpr int kSampleRate = 8000;
constexpr int kAllSounds = 3;
// The choice command's word: item count in bits 0-3, cancel setting in
// 4-7, options in 8-11.
constexpr int kCancelSettingOffset = 2;

// Builds a type from field kinds and its rows, one entry per row.
DatabaseTypeContent Rows(const std::vector<int32_t>& kinds, const std::vector<DatabaseDataEntry>& rows) {
  DatabaseTypeContent content;
  content.fieldKinds = kinds;
  content.entries = rows;
  return content;
}

}  // namespace

unsigned int Rgb(int tile) {
  const ColourRgba c = TileColour(tile);
  return (static_cast<unsigned int>(c.r) << 16) | (static_cast<unsigned int>(c.g) << 8) | c.b;
}

void WindowTest::SetUp() {
  TextRenderTest::SetUp();
  SetDataVersion(315);
  // The runtime state is built for the same version 315 that SetDataVersion sets.
  gRuntimeState = RuntimeState(315);
  gInput = InputState();
  gSystemState.systemValue10 = 0;
  gSystemState.windowSettings[5] = kDecisionSeRow;
  gSystemState.windowSettings[6] = kCursorSeRow;
  gSystemState.windowSettings[7] = kCancelSeRow;
  gSystemState.systemValue5 = 100;
  WriteImage(kMessageCursorFile,
             MakeFaceSheet(1, kMessageCursorFrames, kMessageCursorWidth, kMessageCursorFrameHeight));
  WriteImage(kChoiceFrameFile, MakeWindowFrame(kFramePiece));
  // Cursor pieces each a solid colour of their own: 3 x 3 per frame.
  WriteImage(kChoiceCursorFile, MakeFaceSheet(3, 3 * kChoiceCursorFrames, kCursorPiece, kCursorPiece));
  std::vector<DatabaseDataEntry> sounds;
  for (int row = 0; row < kSeRows; ++row) {
    DatabaseDataEntry entry;
    // The same string names both the DB row and the file written below the data folder, so row n
    // plays SE/sn.wav.
    const std::string name = "SE/s" + std::to_string(row) + ".wav";
    entry.strings = {name};
    entry.numbers = {100, 100, 0};
    sounds.push_back(entry);
    WriteDataFile(name, WavWriter(1, kSampleRate, WavSampleFormat::kSigned16)
                            .Write(MakeSineWave(kSampleRate / 10, 1, kSampleRate, 440.0, 3000)));
  }
  // Grows the contents but never shrinks them, keeping the text colour type and putting type 3
  // here and type 10 in SetSkins in range.
  gSystemDb.contents.resize(std::max<size_t>(gSystemDb.contents.size(), kTextColourType + 1));
  gSystemDb.contents[kSoundType] = Rows({kStringField, kNumberField, kNumberField + 1, kNumberField + 2}, sounds);
  gSoundMode = kAllSounds;
  for (int32_t& volume : gSystemState.soundVolumes) volume = 100;
  // Every row a row of the System DB, none a spare row for sounds by name.
  for (int32_t& row : gRuntimeState.SoundSpareRows) row = 1000;
  // A fresh sound manager, so no playback started before SetUp is counted by TakePlayedSe.
  gSoundManager = SoundManager();
  // The skin rows must be in place before LoadSkins, since loading reads them.
  SetSkins(kMessageCursorFile, kMessageCursorFrames, kChoiceFrameFile, kChoiceCursorFile, kChoiceCursorFrames);
  LoadSkins();
}

void WindowTest::TearDown() {
  message.LoadSkin();
  // The choice's images are released and the waiter destroyed before the sound manager and runtime
  // state are replaced and the base TearDown runs.
  choice.ReleaseImages();
  waiter.reset();
  gSoundManager = SoundManager();
  gRuntimeState = RuntimeState(315);
  gInput = InputState();
  TextRenderTest::TearDown();
}

void WindowTest::SetSkins(const std::string& cursor, int cursorFrames, const std::string& frame,
                          const std::string& choiceCursor, int choiceCursorFrames) {
  const auto row = [](const std::string& name, int frames) {
    DatabaseDataEntry entry;
    entry.strings = {name};
    // Each type 10 row is a file name and a frame count.
    entry.numbers = {frames};
    return entry;
  };
  gSystemDb.contents[kWindowImagesType] =
      Rows({kStringField, kNumberField}, {row(cursor, cursorFrames), row(frame, 1), row(choiceCursor, choiceCursorFrames)});
}

void WindowTest::LoadSkins() {
  message.LoadSkin();
  choice.LoadSkin();
}

MessageRequest& WindowTest::Message() { return gRuntimeState.messageRequest; }
ChoiceRequest& WindowTest::Choice() { return gRuntimeState.choiceRequest; }

void WindowTest::RequestMessage(std::string_view written) {
  MessageRequest& m = Message();
  m.text = Expand(written);
  // The text is kept twice, as text and lastText, as the message command leaves it.
  m.lastText = m.text;
  m.waitKind = kMessageWaiterWaits;
  m.waiter = waiter->Handle();
  // The delay is read when the request is made; SetUp leaves system value 10 at 0, so the window
  // opens without delay.
  m.openDelay = gSystemState.systemValue10;
  m.closeNow = 0;
  // Marks the interpreter as waiting, as a message command would leave it.
  waiter->waitingForWindow = 1;
}

void WindowTest::RequestChoice(const std::vector<std::string>& items, int32_t cancelSetting, int32_t options,
                               int32_t indent) {
  ChoiceRequest& c = Choice();
  c.text.clear();
  // Each item is expanded and followed by a newline, the last one included.
  for (const std::string& item : items) c.text += Expand(item) + "\n";
  c.itemCount = static_cast<int32_t>(items.size());
  // The cancel setting carries an offset of 2: a setting of 0 gives cancel index -2, and a setting
  // of 3 gives index 1.
  c.cancelIndex = cancelSetting - kCancelSettingOffset;
  c.options = options;
  c.branchIndent = indent;
  c.waiter = waiter->Handle();
  c.closeNow = 0;
  waiter->waitingForWindow = 1;
}

void WindowTest::RequestMessageAndChoice(std::string_view written, const std::vector<std::string>& items,
                                         int32_t cancelSetting) {
  RequestMessage(written);
  // The choice is attached after the message request and before the choice request is filled.
  Message().choiceAttached = 1;
  Message().choiceDone = 0;
  RequestChoice(items, cancelSetting);
}

void WindowTest::Frame(const FrameKeys& keys) {
  gInput.confirmPressed = keys.confirm ? 1 : 0;
  // Confirm counts as held both on a new press and while held; confirmPressed is set only for a
  // new press.
  gInput.confirm = keys.confirm || keys.confirmHeld ? 1 : 0;
  gInput.cancelPressed = keys.cancel ? 1 : 0;
  gInput.leftPressed = keys.left ? 1 : 0;
  gInput.rightPressed = keys.right ? 1 : 0;
  gInput.verticalRepeat = keys.vertical;
  gInput.mouseLeftPressed = keys.click ? 1 : 0;
  gInput.mouseRightPressed = keys.rightClick ? 1 : 0;
  gInput.mouseX = keys.mouseX;
  gInput.mouseY = keys.mouseY;
  // The choice steps before the message on every frame.
  choice.Update();
  message.Update();
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(kKitBlendNone, 255);
  // The back buffer is cleared with blending off, so its pixels show only this frame's drawing.
  KitClearDrawTarget();
  message.Draw();
  choice.Draw();
  // Input is reset after drawing, so each key lasts exactly one frame.
  gInput = InputState();
}

void WindowTest::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

// Returns the 1-based number of the frame after which the text was complete, or -1 when the limit
// runs out.
int WindowTest::FramesUntilTextComplete(int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    Frame();
    if (Message().textComplete != 0) return frame;
  }
  return -1;
}

int WindowTest::FramesUntilChoiceReady(int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    Frame();
    // Ready once the choice is open, its delay has run out, and its progress plus skipped units
    // reach the working text's length.
    if (choice.isOpen != 0 && choice.delay <= 0 && choice.layout.progress + choice.layout.skippedUnits >=
                                                        static_cast<double>(choice.layout.workingText.size())) {
      return frame;
    }
  }
  return -1;
}

void WindowTest::OpenTwoItemChoice(bool withFrame) {
  // With the frame, the cursor's name is empty; without it, the frame's name is empty, so exactly
  // one skin image is loaded.
  SetSkins(kMessageCursorFile, kMessageCursorFrames, withFrame ? kChoiceFrameFile : "",
           withFrame ? "" : kChoiceCursorFile, kChoiceCursorFrames);
  LoadSkins();
  RequestChoice({"ab", "cd"});
  // On failure ASSERT_GT returns before the four extra frames run.
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  Frames(4);
}

std::vector<int> WindowTest::TakePlayedSe(size_t* plays) {
  std::vector<int> rows;
  for (int row = 0; row < kSeRows; ++row) {
    // A row counts as played when the sound manager holds a non-zero handle for it; rows are
    // checked in order 0 to 3.
    if (gSoundManager.EntryHandle(kSoundSe, row) != 0) rows.push_back(row);
  }
  // The play count is the number of SE handles, read before playback is stopped and the manager
  // replaced.
  if (plays != nullptr) *plays = gSoundManager.seHandles.size();
  gSoundManager.StopSe(-1);
  gSoundManager = SoundManager();
  return rows;
}
