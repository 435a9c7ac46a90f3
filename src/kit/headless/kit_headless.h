// The headless backend's test API: what tests, benchmarks and fuzz targets
// may set up and inspect. The headless backend has a desktop of
// configurable monitors (default one 1920 x 1080 with a 1920 x 1040 work
// area), the same window state machine as the real window, a virtual clock
// and scripted input (kit_input_script.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/headless/kit_input_script.h"
#include "kit/kit_core.h"

// The next KitInitialize uses the headless backend whatever the
// environment, and the clock turns virtual at once (tests, benchmarks and
// fuzz targets).
void KitHeadlessForce(bool on);
// Terminates the kit and restores every setting, the desktop, the pads,
// the input state, the scheduled script and the counters to their
// defaults: a fresh start for the next test case.
void KitHeadlessResetAll();
// Is the running backend the headless one?
bool KitHeadlessIsRunning();

// The desktop (before KitInitialize; later calls take effect at the next).
void KitHeadlessSetDesktop(const std::vector<KitDesktopMonitor>& monitors);
// Frame sizes of the headless windows: framed 1, 30, 1, 1 (left, top,
// right, bottom); frameless none.
KitBorders KitHeadlessBorders(bool frameless);

// The window record: mode, style, scale, client rectangle, position,
// maximised, title, cursor shown, cursor clip, active.
const KitWindowRecord& KitHeadlessWindow();
int64_t KitHeadlessPresentCount();
// A wait that polls without presenting (an error report, a notice, a debug
// panel) never sees scripted input, which is keyed to presents, and no
// person is there to answer it: after this many polls without a present the
// window is closed, as a person facing a screen that no longer moves would
// close it. A frame polls a few times at most, so only such a wait gets
// there (at 16 ms a poll, some 10 s of virtual time).
inline constexpr int kKitHeadlessPollsWithoutPresentLimit = 600;
int64_t KitHeadlessPumpCount();
int64_t KitHeadlessHoldCount();  // pumps that held the game while inactive
// Where the last present showed the back buffer in the client area.
KitRect KitHeadlessShownLetterbox();

// Tool windows, in creation order; null for an unknown window.
std::vector<KitWindow> KitHeadlessToolWindows();
const KitToolWindow* KitHeadlessToolWindow(KitWindow window);
KitWindow KitHeadlessFocusedWindow();

// The virtual clock (advancing it makes the clock virtual if it was not).
void KitHeadlessAdvanceClock(int64_t microseconds);
int64_t KitHeadlessClock();  // without the 1 us a read costs

// Scripted input. Load/Schedule queue events by their present number;
// Deliver applies one at once (as the pump would).
bool KitHeadlessLoadScript(std::string_view text, std::string_view name, std::string* error);
bool KitHeadlessLoadScriptFile(const std::string& path, std::string* error);
void KitHeadlessSchedule(const KitScriptEvent& event);
void KitHeadlessDeliver(const KitScriptEvent& event);
size_t KitHeadlessPendingEvents();
void KitHeadlessClearScript();
// The file VESK_INPUT_SCRIPT names, queued when a backend opens its window
// (a bad file is reported on stderr and skipped), and the queued events
// whose present has come, delivered by each pump. The SDL backend plays
// them too, after the system's own events, so a real window (under Xvfb)
// can be driven by the same scripts; there the keys, the mouse and the
// pads are what a script may use.
void KitLoadInputScriptFromEnvironment();
void KitDeliverDueScriptEvents();

// Shorthands for KitHeadlessDeliver.
void KitHeadlessKeyDown(int scancode);
void KitHeadlessKeyUp(int scancode);
void KitHeadlessLayout(bool jis);
void KitHeadlessMouseMove(int clientX, int clientY);
void KitHeadlessMouseButton(int button, bool down);  // kKitMouseLeft, ...
void KitHeadlessWheel(double notches, bool flipped = false);
void KitHeadlessText(std::string_view utf8);
void KitHeadlessCompose(std::string_view utf8, int cursor);
// Returns the new pad's slot, -1 when full. type: KitPadType, or
// kKitScriptJoystick for a plain joystick.
int KitHeadlessAddPad(int type, std::string_view name);
void KitHeadlessRemovePad(int slot);
void KitHeadlessPadAxis(int slot, int axis, int value);
void KitHeadlessPadButton(int slot, int button, bool down);
void KitHeadlessPadHat(int slot, int hundredths);
void KitHeadlessTouchDown(int id, int clientX, int clientY);
void KitHeadlessTouchMove(int id, int clientX, int clientY);
void KitHeadlessTouchUp(int id);
void KitHeadlessFocus(bool active);
void KitHeadlessUserMaximise();
void KitHeadlessUserRestore();
void KitHeadlessUserResize(int clientW, int clientH);
void KitHeadlessUserClose();
void KitHeadlessToolClose();
void KitHeadlessToolClick(int clientX, int clientY);

// The kit's sound, mixed offline in step with the virtual clock (defined by
// the sound library). A capture collects the mix from now on as interleaved
// stereo float frames at 48 kHz; taking it renders up to the clock first.
void KitHeadlessStartAudioCapture();
std::vector<float> KitHeadlessTakeAudioCapture();
void KitHeadlessStopAudioCapture();
int64_t KitHeadlessAudioFramesRendered();
// The call trace: every sound, movie and MIDI call as one line with its
// arguments and result, handles renumbered #1, #2, ... in order of first
// appearance since the trace was turned on.
void KitHeadlessSetAudioTrace(bool on);
std::vector<std::string> KitHeadlessTakeAudioTrace();
