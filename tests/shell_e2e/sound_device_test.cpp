// The audio device of the sdl backend on a real X display (Xvfb): with
// SDL's dummy driver a sound plays to its end in real time; with the
// device refused (a driver that does not exist) the kit logs it once and
// the null output ends the sound by the clock. Skipped when Xvfb is
// missing, unless VESK_REQUIRE_XVFB=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "builder/temp_game_folder.h"
#include "support/subprocess_run.h"
#include "support/xvfb_server.h"
#include "vesk_test_paths.h"

namespace {

struct Probe {
  SubprocessResult run;
  std::string log;
};

Probe RunProbe(const std::string& display, const std::string& driver) {
  TempGameFolder folder("vesk-sound-device");
  Probe probe;
  probe.run = RunSubprocess(VESK_SOUND_PROBE, {}, folder.Path(),
                            {{"DISPLAY", display},
                             {"VESK_HEADLESS", ""},
                             {"SDL_VIDEODRIVER", "x11"},
                             {"SDL_AUDIODRIVER", driver},
                             {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                            60);
  probe.log = ReadWholeFile(folder.PathOf("vesk-log.txt"));
  return probe;
}

int EndedAfterMs(const Probe& probe) {
  const std::string& out = probe.run.standardError;
  const size_t at = out.find("ended after ");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 12);
}

TEST(kit_sound_device, TheDeviceAndTheNullOutputBothEndASound) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    const char* require = std::getenv("VESK_REQUIRE_XVFB");
    if (require != nullptr && std::string(require) == "1") FAIL() << "Xvfb is missing and VESK_REQUIRE_XVFB=1";
    GTEST_SKIP() << "Xvfb is not installed";
  }
  XvfbServer server;
  ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start: " << server.Log();

  const Probe device = RunProbe(server.Display(), "dummy");
  ASSERT_TRUE(device.run.exited);
  EXPECT_NE(device.run.standardError.find("backend sdl"), std::string::npos) << device.run.standardError;
  EXPECT_EQ(device.log.find("no audio device"), std::string::npos) << device.log;
  const int played = EndedAfterMs(device);
  EXPECT_GE(played, 250) << device.run.standardError;
  EXPECT_LT(played, 3000) << device.run.standardError;

  const Probe refused = RunProbe(server.Display(), "no-such-driver");
  ASSERT_TRUE(refused.run.exited);
  EXPECT_NE(refused.log.find("no audio device"), std::string::npos) << refused.log;
  const int counted = EndedAfterMs(refused);
  EXPECT_GE(counted, 250) << refused.run.standardError;
  EXPECT_LT(counted, 3000) << refused.run.standardError;
}

}  // namespace
