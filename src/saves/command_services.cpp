/*
 * Builds the table through which the interpreter's commands reach sounds, pictures, saves and
 * downloads, binding each slot to the live implementation. The sound slots are lambdas that hand
 * the global sound manager on, since their signatures carry no manager; the picture, save and
 * download slots are the plain functions themselves.
 */
#include "interpreter/commands/command_services.h"

#include <utility>

#include "interpreter/download_service.h"
#include "presentation/pictures/picture_four_point.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_range.h"
#include "presentation/pictures/picture_show_range.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "sound/sound_playback.h"

CommandServices RealCommandServices() {
  CommandServices services;
  services.playSoundEntry = [](SoundKind kind, int row, int fade, int startPosition, int tag) {
    PlaySoundEntry(gSoundManager, kind, row, fade, startPosition, tag);
  };
  services.playSoundByName = [](SoundKind kind, int fade, int loopStart, int volume, int frequency,
                                int startPosition, std::string name) {
    // The name is moved on, so the lambda keeps no copy of it.
    return PlaySoundByName(gSoundManager, kind, fade, loopStart, volume, frequency, startPosition, std::move(name));
  };
  services.loadSystemSound = [](SoundKind kind, int row) { gSoundManager.LoadSystemSound(kind, row); };
  services.unloadEntry = [](SoundKind kind, int row) { gSoundManager.UnloadEntry(kind, row); };
  // The idle release always passes false to ReleaseSounds.
  services.releaseIdleSounds = [] { gSoundManager.ReleaseSounds(false); };
  services.showPictures = ShowPictures;
  services.showPictures4Point = ShowPictures4Point;
  services.showTextPictures = ShowTextPictures;
  services.movePicture = MovePicture;
  services.movePicture4Point = MovePicture4Point;
  services.erasePicture = ErasePicture;
  services.applyPictureRange = ApplyPictureRange;
  services.flushPendingSaves = FlushPendingSaves;
  services.saveGame = SaveGame;
  services.loadSaveFile = LoadSaveFile;
  services.readSaveVariable = ReadSaveVariable;
  services.readSaveStringVariable = ReadSaveStringVariable;
  services.writeSaveVariable = WriteSaveVariable;
  services.writeSaveStringVariable = WriteSaveStringVariable;
  services.startDownload = StartDownload;
  return services;
}

// Dynamically initialised before main runs; its order relative to other files' globals is left
// unspecified by the language, so no other global's initialiser should call through it.
CommandServices gCommandServices = RealCommandServices();
