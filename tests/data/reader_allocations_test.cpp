// What the data readers take from the heap for a damaged file: a count the
// file's records do not back must cost no more than the file's bytes. This
// program counts the bytes asked of operator new while a reader runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "data/data_stream.h"
#include "data/records/common_event_def.h"
#include "kit/file/kit_file_path.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<size_t> gBytesAsked{0};

}  // namespace

// Every form without an alignment is replaced, so each block is freed by
// the same allocator that gave it (the library's own sorts ask the nothrow
// form, say).
namespace {

void* Take(size_t size) noexcept {
  if (gCounting) gBytesAsked += size;
  return std::malloc(size == 0 ? 1 : size);
}

void* TakeOrThrow(size_t size) {
  if (void* p = Take(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<uint8_t>;

class data_reader_allocations : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder = KitGetCurrentFolder();
    KitSetCurrentFolder(folder.Path());
    gCommonEvents = InitCommonEventList();
  }
  void TearDown() override {
    gCounting = false;
    KitSetCurrentFolder(savedFolder);
    gCommonEvents = InitCommonEventList();
  }

  TempGameFolder folder{"vesk-reader-allocations"};
  ReaderCapture capture;
  std::string savedFolder;
};

CommonEventEntry Entry(const std::string& name) {
  CommonEventEntry entry;
  entry.record.name = name;
  EventLine last;
  last.args = {0};
  entry.record.lines = {last};
  entry.form.level = 0;
  return entry;
}

// A ".common" file that declares far more records than it holds, with
// bytes enough behind them for the count to pass as possible: the import
// is refused, the list is as it was, and the heap was asked for a few
// times the file's size, not for the declared records.
TEST_F(data_reader_allocations, AnImportWhoseCountTheRecordsDoNotBackBuildsNoneOfThem) {
  constexpr int32_t kDeclared = 20000;
  CommonEventEntry damaged = Entry("Damaged");
  damaged.form.recordMark = 0;
  Bytes file = WriteCommonEventImportFile({Entry("Good"), damaged}, true);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>((kDeclared >> (8 * i)) & 0xFF);
  // Room enough for every declared record at its smallest.
  file.resize(file.size() + static_cast<size_t>(kDeclared) * 32, 0x8E);
  folder.WriteFile("Huge.common", file);

  ResizeCommonEvents(gCommonEvents, 3);
  for (CommonEventDef& record : gCommonEvents) record.name = "Before";
  gBytesAsked = 0;
  gCounting = true;
  const int result = ImportCommonEvents("Huge.common", 1);
  gCounting = false;
  EXPECT_EQ(result, -1);
  ASSERT_EQ(gCommonEvents.size(), 3u);
  for (const CommonEventDef& record : gCommonEvents) {
    EXPECT_EQ(record.name, "Before");
  }
  EXPECT_EQ(gDataStream.Size(), 0u);
  EXPECT_TRUE(capture.boxes.boxes.empty());  // an import reports nothing
  EXPECT_LT(gBytesAsked.load(), 4 * file.size()) << "file of " << file.size() << " bytes";
}

}  // namespace
