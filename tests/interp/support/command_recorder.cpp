/*
 * Replaces every command service with a lambda that appends a RecordedCall to gRecordedCalls,
 * holding the call's name and arguments, and returns whatever gRecorderAnswers holds for that
 * service. MediaCommandTest installs these recorders after InterpreterTest's setup and reinstalls
 * the real services before that setup is torn down, clearing both globals each time. RunScript
 * starts each run from an empty record. A test then reads back, in call order and through
 * CallsNamed, only what its script asked for.
 */
#include "support/command_recorder.h"

#include "interpreter/commands/command_services.h"
#include "interpreter/retired_state.h"
#include "presentation/pictures/picture.h"

std::vector<RecordedCall> gRecordedCalls;
RecorderAnswers gRecorderAnswers;

namespace {

// Returns a reference to the stored element so the caller can add args, body or flags. It stays
// valid only until the next push_back, which may reallocate, so each lambda finishes with it
// before anything else is recorded.
RecordedCall& Record(const char* name, std::vector<int32_t> ints = {}, std::string text = {}) {
  RecordedCall call;
  call.name = name;
  call.ints = std::move(ints);
  call.text = std::move(text);
  gRecordedCalls.push_back(std::move(call));
  return gRecordedCalls.back();
}

CommandServices RecordingServices() {
  CommandServices s;
  s.playSoundEntry = [](SoundKind kind, int row, int fade, int start, int tag) {
    Record("PlaySoundEntry", {kind, row, fade, start, tag});
  };
  s.playSoundByName = [](SoundKind kind, int fade, int loop, int volume, int frequency, int start, std::string name) {
    Record("PlaySoundByName", {kind, fade, loop, volume, frequency, start}, std::move(name));
    return gRecorderAnswers.playSoundByName;
  };
  s.loadSystemSound = [](SoundKind kind, int row) { Record("LoadSystemSound", {kind, row}); };
  s.unloadEntry = [](SoundKind kind, int row) { Record("UnloadEntry", {kind, row}); };
  s.releaseIdleSounds = [] { Record("ReleaseSounds"); };
  s.showPictures = [](int32_t first, int32_t last, std::string_view name, const PictureArgs& args, bool window) {
    RecordedCall& call = Record("ShowPictures", {first, last}, std::string(name));
    call.args = args;
    call.window = window;
  };
  s.showPictures4Point = [](int32_t first, int32_t last, std::string_view name, const PictureArgs& args) {
    Record("ShowPictures4Point", {first, last}, std::string(name)).args = args;
  };
  s.showTextPictures = [](int32_t first, int32_t last, std::string_view text, const PictureArgs& args) {
    Record("ShowTextPictures", {first, last}, std::string(text)).args = args;
  };
  s.movePicture = [](Picture& picture, const PictureArgs& args) {
    Record("MovePicture", {picture.number}).args = args;
  };
  s.movePicture4Point = [](Picture& picture, const PictureArgs& args) {
    Record("MovePicture4Point", {picture.number}).args = args;
  };
  s.erasePicture = [](Picture& picture, int32_t duration, int32_t delay, int32_t colour) {
    Record("ErasePicture", {picture.number, duration, delay, colour});
  };
  s.applyPictureRange = [](int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2, int32_t p3,
                           int32_t p4) { Record("ApplyPictureRange", {first, last, code, p1, p2, p3, p4}); };
  // This recorder has no answer field and always answers true.
  s.flushPendingSaves = [] {
    Record("FlushPendingSaves");
    return true;
  };
  s.saveGame = [](int32_t slot, const std::string& name) {
    Record("SaveGame", {slot}, name);
    return gRecorderAnswers.saveGame;
  };
  s.loadSaveFile = [](int32_t slot, bool live, bool replay, const std::string& name) {
    // The two flags go in as 1 or 0 after the slot, so a test can compare all three as ints.
    Record("LoadSaveFile", {slot, live ? 1 : 0, replay ? 1 : 0}, name);
    // The fake load runs after the call is recorded and before the answer is returned, so it
    // already sees the LoadSaveFile entry.
    if (gRecorderAnswers.onLoad != nullptr) gRecorderAnswers.onLoad();
    return gRecorderAnswers.loadSaveFile;
  };
  s.readSaveVariable = [](int32_t slot, int32_t id, const std::string& name) {
    Record("ReadSaveVariable", {slot, id}, name);
    return gRecorderAnswers.readSaveVariable;
  };
  s.readSaveStringVariable = [](int32_t slot, int32_t id, const std::string& name) {
    Record("ReadSaveStringVariable", {slot, id}, name);
    return gRecorderAnswers.readSaveStringVariable;
  };
  s.writeSaveVariable = [](int32_t slot, int32_t id, int32_t value, const std::string& name) {
    Record("WriteSaveVariable", {slot, id, value}, name);
  };
  s.writeSaveStringVariable = [](int32_t slot, int32_t id, const std::string& text, const std::string& name) {
    Record("WriteSaveStringVariable", {slot, id}, name).body = text;
  };
  s.startDownload = [](std::string_view url, std::string_view target, bool textOnly, int32_t resultVariable,
                       int32_t* waitField, bool post, std::string_view postText, bool convert) {
    RecordedCall& call = Record("StartDownload", {resultVariable}, std::string(url));
    call.target = std::string(target);
    call.body = std::string(postText);
    call.flags = {textOnly, post, convert, waitField != nullptr};
    // As with a started download, a true answer sets the wait field to 1. A false answer or a null
    // field leaves it untouched.
    if (gRecorderAnswers.startDownload && waitField != nullptr) *waitField = 1;
    return gRecorderAnswers.startDownload;
  };
  return s;
}

}  // namespace

// Copies the matching calls in the order they were made. A name never recorded gives an empty
// vector.
std::vector<RecordedCall> CallsNamed(const std::string& name) {
  std::vector<RecordedCall> calls;
  for (const RecordedCall& call : gRecordedCalls) {
    if (call.name == name) calls.push_back(call);
  }
  return calls;
}

void MediaCommandTest::SetUp() {
  InterpreterTest::SetUp();
  gRecordedCalls.clear();
  gRecorderAnswers = RecorderAnswers();
  gCommandServices = RecordingServices();
}

void MediaCommandTest::TearDown() {
  // The real services go back before the base teardown runs, the reverse of SetUp's order.
  gCommandServices = RealCommandServices();
  gRecordedCalls.clear();
  gRecorderAnswers = RecorderAnswers();
  interpreter = EventInterpreter();
  InterpreterTest::TearDown();
}

void MediaCommandTest::RunScript(const EventScript& script) {
  gRecordedCalls.clear();
  // A new frame: a load in the last one is over.
  gLoadedByEvent = 0;
  DestroyRetiredState();
  // A fresh interpreter is started as common event 0, StartOn's default, and runs exactly one
  // frame.
  interpreter = EventInterpreter();
  StartOn(interpreter, script);
  RunFrames(interpreter);
}
