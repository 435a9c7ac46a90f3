// The neighbours the media, save and download commands hand their work to:
// the sound manager, the picture operations, the save layer and the
// download. The commands call them through this table, which holds the
// real operations; tests and the fuzz target swap in recorders to see
// exactly what a line asked for, and the benchmark a counting move.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sound/sound_manager.h"

struct Picture;
struct PictureArgs;

struct CommandServices {
  // Sound (sound/sound_playback.h, sound/sound_manager.h), on the live
  // manager.
  void (*playSoundEntry)(SoundKind kind, int row, int fade, int startPosition, int tag);
  int (*playSoundByName)(SoundKind kind, int fade, int loopStart, int volume, int frequency, int startPosition,
                         std::string name);
  void (*loadSystemSound)(SoundKind kind, int row);
  void (*unloadEntry)(SoundKind kind, int row);
  void (*releaseIdleSounds)();

  // Pictures (presentation/pictures/): the show ranges, the operations on
  // one picture and the range operations.
  void (*showPictures)(int32_t first, int32_t last, std::string_view name, const PictureArgs& args, bool window);
  void (*showPictures4Point)(int32_t first, int32_t last, std::string_view name, const PictureArgs& args);
  void (*showTextPictures)(int32_t first, int32_t last, std::string_view text, const PictureArgs& args);
  void (*movePicture)(Picture& picture, const PictureArgs& args);
  void (*movePicture4Point)(Picture& picture, const PictureArgs& args);
  void (*erasePicture)(Picture& picture, int32_t duration, int32_t delay, int32_t colour);
  void (*applyPictureRange)(int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2, int32_t p3,
                            int32_t p4);

  // Saves (saves/).
  bool (*flushPendingSaves)();
  bool (*saveGame)(int32_t slot, const std::string& name);
  bool (*loadSaveFile)(int32_t slot, bool live, bool replay, const std::string& name);
  int32_t (*readSaveVariable)(int32_t slot, int32_t id, const std::string& name);
  std::string (*readSaveStringVariable)(int32_t slot, int32_t id, const std::string& name);
  void (*writeSaveVariable)(int32_t slot, int32_t id, int32_t value, const std::string& name);
  void (*writeSaveStringVariable)(int32_t slot, int32_t id, const std::string& text, const std::string& name);

  // The download (interpreter/download_service.h).
  bool (*startDownload)(std::string_view url, std::string_view target, bool textOnly, int32_t resultVariable,
                        int32_t* waitField, bool post, std::string_view postText, bool convert);
};

// The table the commands use; holds the real operations until a test
// changes an entry. The table and the real operations are defined with the
// saves (saves/command_services.cpp), the floor above the commands that
// sees every neighbour: the commands reach the saves only through it.
extern CommandServices gCommandServices;
// The real operations.
CommandServices RealCommandServices();
