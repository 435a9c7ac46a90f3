// The stand-in test program of the runners' test (test_runner_test.sh): a
// GoogleTest program with the tests' own main (tests/test_main.cpp), whose
// three tests, one a suite, behave as the environment variable
// STANDIN_MODE says, so that every way a part's run can end goes through
// ctest and the real runners, and a parameterised suite whose names hold
// slashes.
//   early.LeavesState  leaves state behind in its process, and by the mode
//                      ends the process, crashes or leaks;
//   late.ReadsState    fails when early.LeavesState ran before it in the
//                      same process (but for the modes late-passes,
//                      setup-fails and environment-fails); run alone it
//                      passes, or by the mode skips, prints a skip of a
//                      child run of its own, or hangs;
//   last.Skips         skips, as a test does where its device is missing;
//                      by the mode its suite's set-up or tear-down fails;
//   Sizes/fits.Size/0 and /1 pass.
// STANDIN_LOG names a file to which each test adds its name as it starts.
// STANDIN_WAIT names a file the run waits for before it ends, once it has
// written "<that file>.waiting".

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

bool Mode(const char* mode) {
  const char* value = std::getenv("STANDIN_MODE");
  return value != nullptr && std::string(value) == mode;
}

bool Alone() { return testing::UnitTest::GetInstance()->test_to_run_count() == 1; }

void LogStart() {
  if (const char* log = std::getenv("STANDIN_LOG")) {
    const testing::TestInfo& info = *testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream(log, std::ios::app) << info.test_suite_name() << "." << info.name() << "\n";
  }
}

bool stateLeft = false;
// Where the leak's only pointer was, before it was dropped.
char* volatile leaked = nullptr;

class StandinEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (Mode("environment-fails")) {
      ADD_FAILURE() << "the environment's set-up failed";
    }
  }

  void TearDown() override {
    const char* wait = std::getenv("STANDIN_WAIT");
    if (wait == nullptr) {
      return;
    }
    std::ofstream(std::string(wait) + ".waiting").close();
    for (int i = 0; i < 600 && !std::filesystem::exists(wait); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
};

testing::Environment* const standinEnvironment =
    testing::AddGlobalTestEnvironment(new StandinEnvironment);

}  // namespace

TEST(early, LeavesState) {
  LogStart();
  stateLeft = true;
  if (Mode("exit1")) {
    std::exit(1);
  }
  if (Mode("exit0")) {
    std::exit(0);
  }
  if (Mode("crash")) {
    std::abort();
  }
  if (Mode("leak")) {
    leaked = new char[64];
    leaked = nullptr;
  }
}

TEST(late, ReadsState) {
  LogStart();
  if (Alone()) {
    if (Mode("skip-alone")) {
      GTEST_SKIP() << "no MIDI player here";
    }
    if (Mode("child-skip")) {
      std::printf("[  SKIPPED ] a child run's own test\n");
    }
    if (Mode("hang-alone")) {
      std::this_thread::sleep_for(std::chrono::seconds(30));
    }
  }
  // The modes that show a failure outside the tests have no failed test.
  if (!Mode("setup-fails") && !Mode("environment-fails") && !Mode("late-passes")) {
    EXPECT_FALSE(stateLeft) << "early.LeavesState ran before in this process";
  }
}

class last : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (Mode("setup-fails")) {
      ADD_FAILURE() << "the suite's set-up failed";
    }
  }

  static void TearDownTestSuite() {
    if (Mode("teardown-fails")) {
      ADD_FAILURE() << "the suite's tear-down failed";
    }
  }
};

TEST_F(last, Skips) {
  LogStart();
  GTEST_SKIP() << "no sound device here";
}

class fits : public testing::TestWithParam<int> {};

TEST_P(fits, Size) {
  LogStart();
  EXPECT_GT(GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, fits, testing::Values(1, 2));
