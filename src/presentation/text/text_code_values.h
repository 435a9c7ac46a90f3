// What the expansion of text codes reads and stores outside the text: the
// variable store, the three databases, the pictures and the place of a
// report. The live form calls the running game; tests put a small fake in
// its place.
#pragma once

#include <cstdint>
#include <string>

// The databases the "\udb[", "\cdb[" and "\sdb[" codes name.
enum class TextCodeDatabase { kUser, kVariable, kSystem };

class TextCodeValues {
 public:
  virtual ~TextCodeValues() = default;
  // GetVariable, GetStringVariable and SetVariable of the live store.
  virtual int32_t GetNumber(int32_t id) = 0;
  virtual std::string GetString(int32_t id) = 0;
  virtual void SetNumber(int32_t id, int32_t value) = 0;
  // The store's one-shot map of the next self-variable access.
  virtual void SetMapOverride(int32_t mapNumber) = 0;
  virtual std::string GetTypeName(TextCodeDatabase database, int32_t type) = 0;
  virtual std::string GetDataName(TextCodeDatabase database, int32_t type, int32_t data) = 0;
  virtual std::string GetPictureText(int32_t number) = 0;
  // Where the running event is, the second line of a report.
  virtual std::string ErrorLocation() = 0;
};

// The values the expansion uses: the live game unless a test installed its
// own (null restores the live game).
TextCodeValues& CurrentTextCodeValues();
void SetTextCodeValues(TextCodeValues* values);
