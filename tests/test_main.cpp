// The main of every test program.
//
// ctest runs each test program twice over: first in parts, each part one
// process that runs a group of the program's test suites, then once per
// test, an entry that reports that test's verdict. Starting a sanitized
// program costs far more than most tests do, so a part leaves in the folder
// named by VESK_TEST_RESULTS one file per test it finished, named for the
// test, and the test's own entry (tests/run_test.sh) reports from that file
// instead of starting the program again. The part's runner
// (tests/run_part.sh) tells from the same folder whether the run was
// whole: the list of the tests the run selected, written as it starts, and
// the failures that belong to no test, written as it ends. Run without
// VESK_TEST_RESULTS, the program is a plain GoogleTest program.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// A test's name as a file name: a parameterised test's name holds slashes
// ("Scenes/suite.Test/name"), written as "%".
std::string FileName(const testing::TestInfo& info) {
  std::string name = std::string(info.test_suite_name()) + "." + info.name();
  std::replace(name.begin(), name.end(), '/', '%');
  return name;
}

// The failures and skips of a result, as GoogleTest prints them.
void WriteFailuresAndSkips(std::ostream& out, const testing::TestResult& result) {
  for (int i = 0; i < result.total_part_count(); ++i) {
    const testing::TestPartResult& part = result.GetTestPartResult(i);
    if (part.failed() || part.skipped()) {
      out << (part.file_name() ? part.file_name() : "(unknown file)") << ":"
          << part.line_number() << (part.failed() ? ": Failure\n" : ": Skipped\n")
          << part.message() << "\n";
    }
  }
}

// Writes, in the results folder:
// - ".list" when the run starts: the name of every test it is to run, one a
//   line (as GoogleTest names it, slashes and all);
// - "<suite>.<test>.passed", ".skipped" or ".failed" when a test ends; the
//   file holds the test's failures and skips as GoogleTest printed them;
// - ".outside.failed" when the run ends, if anything failed outside the
//   tests: an environment's or a test suite's set-up or tear-down.
class ResultFiles : public testing::EmptyTestEventListener {
 public:
  explicit ResultFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void OnTestProgramStart(const testing::UnitTest& unit) override {
    // GoogleTest's premature-exit file (TEST_PREMATURE_EXIT_FILE, see
    // tests/run_part.sh) stands until this run ends: a program a test
    // starts (this one again, alone, say) must not remove it as it ends.
    unsetenv("TEST_PREMATURE_EXIT_FILE");
    std::ofstream out(folder_ / ".list", std::ios::binary);
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite& suite = *unit.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        const testing::TestInfo& info = *suite.GetTestInfo(j);
        if (info.should_run()) {
          out << info.test_suite_name() << "." << info.name() << "\n";
        }
      }
    }
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    const char* verdict = result.Failed() ? ".failed" : result.Skipped() ? ".skipped" : ".passed";
    std::ofstream out(folder_ / (FileName(info) + verdict), std::ios::binary);
    WriteFailuresAndSkips(out, result);
  }

  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    bool failed = unit.ad_hoc_test_result().Failed();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      failed = failed || unit.GetTestSuite(i)->ad_hoc_test_result().Failed();
    }
    if (!failed) {
      return;
    }
    std::ofstream out(folder_ / ".outside.failed", std::ios::binary);
    WriteFailuresAndSkips(out, unit.ad_hoc_test_result());
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite& suite = *unit.GetTestSuite(i);
      if (suite.ad_hoc_test_result().Failed()) {
        out << "In the set-up or tear-down of " << suite.name() << ":\n";
        WriteFailuresAndSkips(out, suite.ad_hoc_test_result());
      }
    }
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  if (const char* folder = std::getenv("VESK_TEST_RESULTS"); folder && *folder) {
    // The runner gives each run a folder of its own (tests/run_part.sh).
    const std::string folderName = folder;
    std::error_code error;
    std::filesystem::create_directories(folderName, error);
    if (error) {
      std::fprintf(stderr, "test results folder %s: %s\n", folderName.c_str(), error.message().c_str());
      return 2;
    }
    testing::UnitTest::GetInstance()->listeners().Append(new ResultFiles(folderName));
    // A program a test starts (this one again, alone, say) is no part: it
    // must not leave its verdicts among this part's.
    unsetenv("VESK_TEST_RESULTS");
  }
  return RUN_ALL_TESTS();
}
