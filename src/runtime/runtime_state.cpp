#include "runtime/runtime_state.h"

#include <utility>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/records/game_info.h"

// Built before the entry function runs, when the game data may not exist
// yet: it takes the default version rather than reading it.
RuntimeState gRuntimeState{kDefaultDataVersionWord};

int CurrentDataVersionWord() {
  const std::vector<int16_t>& values = gGameInfo.settingValues;
  if (values.size() <= static_cast<size_t>(kSettingValueDataVersion)) return kDefaultDataVersionWord;
  return gDataVersion;
}

RuntimeState::RuntimeState() : RuntimeState(CurrentDataVersionWord()) {}

RuntimeState::RuntimeState(int dataVersion) : systemVersion(PlatformOsVersionRecord()) {
  if (dataVersion <= kLastOldDataVersion) {
    oldDataFlag = 1;
    oldDataFontRemap = -1;
  }
}

std::array<std::string*, RuntimeState::kStringCount> RuntimeState::Strings() {
  std::array<std::string*, kStringCount> strings{};
  size_t n = 0;
  strings[n++] = &messageRequest.text;
  strings[n++] = &messageRequest.lastText;
  strings[n++] = &choiceRequest.text;
  for (std::string& text : systemTexts) strings[n++] = &text;
  for (std::string& text : choiceRequest.itemTexts) strings[n++] = &text;
  strings[n++] = &lastErrorText;
  strings[n++] = &rulePath;
  return strings;
}

void RuntimeState::MoveAssign(RuntimeState& source) {
  if (&source == this) return;
  // The strings are taken out first so the plain copy below only copies the
  // other fields; then they go to their places here.
  std::array<std::string, kStringCount> taken;
  std::array<std::string*, kStringCount> from = source.Strings();
  for (size_t i = 0; i < kStringCount; ++i) {
    taken[i] = std::move(*from[i]);
    from[i]->clear();
  }
  *this = source;
  std::array<std::string*, kStringCount> to = Strings();
  for (size_t i = 0; i < kStringCount; ++i) *to[i] = std::move(taken[i]);
}

void SetSoundSpareRows() {
  for (int i = 0; i < kSoundTypeCount; ++i) {
    gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + i] =
        gSystemDb.CountData(kFirstSoundType + i) - kSoundSpareRowsPerType;
    gRuntimeState.SoundSpareRows[kNextSpareRowSlot + i] = 0;
  }
}
