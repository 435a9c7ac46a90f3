// The main of every test program.
//
// ctest runs each test program twice over: first in parts, each part one
// process that runs a group of the program's test suites, then once per
// test, an entry that reports that test's verdict. Starting a sanitized
// program costs far more than most tests do, so a part leaves in the folder
// named by VESK_TEST_RESULTS one file per test it finished, named for the
// test, and the test's own entry (tests/run_test.sh) reports from that file
// instead of starting the program again. Run without VESK_TEST_RESULTS, the
// program is a plain GoogleTest program.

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

// Writes "<suite>.<test>.passed", ".skipped" or ".failed" when a test ends
// (a slash in the name written as "%");
// a failed test's file holds the failures as GoogleTest printed them.
class ResultFiles : public testing::EmptyTestEventListener {
 public:
  explicit ResultFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    const char* verdict = result.Failed() ? ".failed" : result.Skipped() ? ".skipped" : ".passed";
    // Parameterised tests' names hold slashes ("Scenes/suite.Test/name"),
    // which a file name cannot.
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    std::replace(name.begin(), name.end(), '/', '%');
    std::ofstream out(folder_ / (name + verdict), std::ios::binary);
    for (int i = 0; i < result.total_part_count(); ++i) {
      const testing::TestPartResult& part = result.GetTestPartResult(i);
      if (part.failed()) {
        out << (part.file_name() ? part.file_name() : "(unknown file)") << ":"
            << part.line_number() << ": Failure\n"
            << part.message() << "\n";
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
    // Verdicts of an earlier run of this part would be read as this run's.
    const std::string folderName = folder;
    std::error_code error;
    std::filesystem::remove_all(folderName, error);
    std::filesystem::create_directories(folderName, error);
    if (error) {
      std::fprintf(stderr, "test results folder %s: %s\n", folderName.c_str(), error.message().c_str());
      return 2;
    }
    testing::UnitTest::GetInstance()->listeners().Append(new ResultFiles(folderName));
    // A program a test starts (this one again, alone, say) is no part: it
    // must neither clear this part's verdicts nor leave its own among them.
    unsetenv("VESK_TEST_RESULTS");
  }
  return RUN_ALL_TESTS();
}
