// A variable store over small in-memory databases, with every runtime error
// report captured whole (its three lines) and a fixed location line.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/database/database_records.h"

// The location line the reports get in these tests.
inline constexpr const char* kTestLocation = "LOC";

struct CapturedReport {
  bool flushSaves;
  std::string line1;
  std::string line2;
  std::string line3;
};

// A type of count Data whose fields have the given kind codes.
DatabaseTypeContent TypeWithData(int count, const std::vector<int32_t>& fieldKinds = {});

// Gives gSystemDb typeCount types; type 14 + i has setSizes[i] Data.
void SetSystemDbTypes(int typeCount, const std::vector<int>& setSizes);

class StoreTest : public ::testing::Test {
 protected:
  // Japanese messages, map 0 current, three common events, empty
  // databases, a System DB whose type 14 sizes the normal variables at 50
  // and type 17 spare set 3 at 20, a fresh gVariableStore, data version
  // 10000, no missing cell read.
  void SetUp() override;
  void TearDown() override;

  // The reports captured since the last call, which forgets them.
  std::vector<CapturedReport> TakeReports();

  std::vector<CapturedReport> reports;
};
