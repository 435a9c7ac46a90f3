// What the shell calls of the presentation subsystem: pictures, windows,
// screen effects, transitions, masks and fonts. Stand-ins until that
// subsystem lands: each does the least the shell relies on and records its
// call (interpreter/stand_in_call_log.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/runtime_state.h"

// The parts of the system state the scene reads beyond those of
// presentation/system_state.h: screen tone, flash, map switches, the
// screen offset, the message font size and the sounds to restore.
struct SceneEffects {
  int16_t toneR = 0, toneG = 0, toneB = 0;
  int16_t flashR = 0, flashG = 0, flashB = 0;
  int32_t flashFramesLeft = 0;
  int32_t flashDuration = -1;
  int32_t mapDrawing = 1;        // 0: the saved screen is shown instead
  int32_t mapSampling = 0;
  int32_t mapViewMode = 0;
  int32_t zoomSwitch = 0;
  int32_t screenOffsetX = 0, screenOffsetY = 0;
  int32_t panoramaValue = 0;
  int32_t fontSize = 22;         // the message font size for the screen width
  int32_t bgmIndex = -1, bgsIndex = -1;
  std::string savedBgmName, savedBgsName;
  int32_t savedBgmValues[3] = {};
  int32_t savedBgsValues[3] = {};
  int32_t textEntryFlag = -1;
};

extern SceneEffects gSceneEffects;

// The message font size for a screen width: 12 below 640, 28 from 1280.
int MessageFontSizeForWidth(int screenWidth);

class MessageWindow {
 public:
  void LoadSkin();
  void Close();
  void Update();
  void Draw();
};

class ChoiceWindow {
 public:
  void LoadSkin();
  void Close();
  void Update();
  void Draw();
  void ReleaseImages();
};

extern MessageWindow* gMessageWindow;
extern ChoiceWindow* gChoiceWindow;

class PictureManager {
 public:
  static void Clear(PictureManager& manager, bool all);
  int pictureCount = 0;
};

extern PictureManager gPictureManager;

// The mask screen's on flag; the report and the scene switch masking off.
extern bool gMaskScreenOn;

void UpdatePictures();
void DrawPictureLayer(int layer);
void DrawPicturesBelowMap();
void ReloadPicturesOfFile(std::string_view name);
void ReleaseCachedGraphics();
void ClearMasks();
void ChooseFontFaces();
void LoadIconList();
void ResetFontCache();
void UpdateScreenEffects();
// The tint the tone asks for; the stand-in tone is neutral.
void ApplyScreenTone(int mode, int value, int* tint);
void ApplyScreenFilters(int pass);
// 1 when a capture was made (the stand-in makes none).
int CaptureScreen(int flag);
void CreateTransitionBuffers(RuntimeState& state);
void DrawTransition(RuntimeState& state);
void ClipCursorToWindow(RuntimeState& state, int lock);
