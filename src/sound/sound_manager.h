// The sound manager: every kit sound handle the game has loaded for its
// background music (BGM), background sound (BGS) and sound effects (SE), the
// state of the current BGM and BGS with their fades, the SE queue and the
// per-row MIDI marks. One live instance, gSoundManager, built at program
// start and replaced at every reset by a fresh one through assignment.
//
// A sound is addressed by (kind, row): the row is a Data number of System DB
// type kind + 1. A handle of 0 means no sound throughout. The fields are
// public: the system values, map entry and the save reader write some of
// them directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// 0 BGM, 1 BGS, 2 SE; only BGM rows can hold MIDI files.
using SoundKind = int;
inline constexpr SoundKind kSoundBgm = 0;
inline constexpr SoundKind kSoundBgs = 1;
inline constexpr SoundKind kSoundSe = 2;
inline constexpr int kSoundKindCount = 3;

// The System DB type that holds the rows of a kind.
inline constexpr int SoundTypeOfKind(SoundKind kind) { return kind + 1; }
// The name-cache element of a kind: BGM and BGS share element 0.
inline constexpr int SoundCacheElement(SoundKind kind) { return kind / 2; }
inline constexpr bool IsSoundKind(int kind) { return kind >= kSoundBgm && kind <= kSoundSe; }

// Whether the Game.ini sound mode (SEandBGM: 0 none, 1 SE only, 2 BGM and
// BGS only, 3 all) lets the kind sound.
bool SoundChannelIsOn(SoundKind kind);

// The fields of a sound row (System DB types 1-3): the file name under the
// data folder; the volume percent (0 stands for 100); the frequency percent,
// the tempo of a MIDI BGM; for BGM and BGS the loop start in ms (0 takes the
// file's loop tags), the pitch argument of a MIDI BGM.
inline constexpr int kSoundFileField = 0;
inline constexpr int kSoundVolumeField = 1;
inline constexpr int kSoundFrequencyField = 2;
inline constexpr int kSoundLoopStartField = 3;

// Start values shared by construction and Reinitialize.
inline constexpr int kNoSoundFade = -1;
inline constexpr int kFullSoundVolume = 100;
inline constexpr int kNormalSoundTempo = 100;
// Percent to kit volume for data above version 210 (the fades set the factor
// every frame from the data version).
inline constexpr double kDefaultVolumeScale = 2.5;

// The SE queue: the handle of a delayed request to stop SEs, the delay of a
// started entry, and the tag whose stop reaches every SE.
inline constexpr int kSeStopRequest = -1;
inline constexpr int kSeStarted = -1;
inline constexpr int kSeEveryTag = -1;

// midiRows marks: the row's MIDI file is listed under key row + 1, it was
// missing at the preload, or the row is no MIDI row.
inline constexpr int kMidiRowListed = 1;
inline constexpr int kMidiRowMissing = -1;
inline constexpr int kMidiRowNone = 0;
// midiRows holds the BGM type's Data count plus this many rows (the MIDI
// player library keys rows from 1, so the table runs past the spare rows).
inline constexpr int kMidiRowsBeyondData = 20;

// The handles of sounds played by file name, by path (gDataFolder + name,
// compared byte by byte): element 0 for BGM and BGS, element 1 for SE.
using SoundNameCache = std::array<std::map<std::string, int>, 2>;
extern SoundNameCache gSoundNameCache;

class SoundManager {
 public:
  // Start values; empties gSoundNameCache.
  SoundManager();
  // Deletes every kit sound, then empties the SE queue and gSoundNameCache.
  ~SoundManager();
  // Only the live instance is ever replaced, member by member; copies of it
  // would delete every sound when they go.
  SoundManager(const SoundManager&) = delete;
  // Member by member; gSoundNameCache is not touched.
  SoundManager& operator=(const SoundManager&) = default;

  // midiRows emptied and sized to the BGM type's Data count + 20 zeros (19
  // when the type is missing); volumeScale back to 2.5. True.
  bool ResetMidiRows();
  // Back to the start state without replacing the manager: every sound
  // released, the caches and queues emptied, the channel state and the MIDI
  // preload flag reset. True.
  bool Reinitialize();
  // Releases a handle that is not the playing sound of its kind: the first
  // row holding it is cleared, stopped and deleted, and the first cache
  // entry naming it erased.
  void ReleaseHandle(SoundKind kind, int handle);
  // Stops, deletes and clears a row's handle unless it is the current BGM or
  // BGS; a spare row also drops the cached handle of its file name. True
  // when a handle was released.
  bool UnloadEntry(SoundKind kind, int row);
  // all false: deletes the loaded handles that neither play nor wait in the
  // SE queue. all true: deletes every kit sound and empties the caches. True.
  bool ReleaseSounds(bool all);

  // Loads the file of a System DB row into a kit sound handle kept under the
  // row. True when there was nothing to load or the handle exists; false for
  // a MIDI row of the BGM or a file that failed to load.
  bool LoadSystemSound(SoundKind kind, int row);
  // Loads a file named at run time for a spare row: its handle goes into
  // gSoundNameCache under gDataFolder + name; a BGM MIDI file is listed with
  // the MIDI player under key row + 1 instead.
  void LoadSoundFile(SoundKind kind, int row, std::string name);
  // Takes the loop points of a BGM or BGS from its "LOOPSTART=" and
  // "LOOPLENGTH=" tags near the start of the file image.
  void ReadLoopTags(int handle, const uint8_t* image, size_t count);
  // Lists every BGM row that names a MIDI file with the MIDI player under
  // key row + 1 and marks it in midiRows.
  void PreloadMidi();

  // The per-frame step: volume fades toward their targets, the release of
  // faded-out sounds, the MIDI player's volume, pause and stop, and the SE
  // queue (starting due SEs, dropping finished ones).
  void UpdateFades();
  // Stops the queued and sounding SEs of a tag (-1: of every tag). Tags 0
  // and -1 also stop every loaded SE row and the orphaned by-name SEs.
  void StopSe(int tag);

  // The SE queue's three vectors change together.
  void QueueSe(int handle, int delay, int tag);
  void RemoveQueuedSe(size_t index);

  // The handle loaded for a row; 0 when the row has none (no entry is made).
  int EntryHandle(SoundKind kind, int row) const;
  // The frequency in Hz a handle was loaded with; 0 when unknown.
  int BaseFrequencyOf(int handle) const;
  // midiRows read outside the table is 0; a write past its end grows it with
  // zeros; a negative row is never written.
  int MidiRowMark(int row) const;
  void SetMidiRowMark(int row, int mark);

  // Row to loaded kit sound handle, one map per kind.
  std::array<std::map<int, int>, kSoundKindCount> entryHandles;
  // Handle to the frequency in Hz the kit reported right after loading.
  std::map<int, int> baseFrequency;
  // Handle to the loop start and loop end (start + length) in samples.
  std::map<int, int> loopStartSamples;
  std::map<int, int> loopEndSamples;
  int outgoingBgmHandle = 0;
  int bgmHandle = 0;
  int outgoingBgsHandle = 0;
  int bgsHandle = 0;
  // Ticks left of the running fade, -1 when none runs; its length in ticks.
  int bgmFadeCounter = kNoSoundFade;
  int bgsFadeCounter = kNoSoundFade;
  int bgmFadeLength = kNoSoundFade;
  int bgsFadeLength = kNoSoundFade;
  // Percent volumes with the master volume applied.
  int bgmVolume = kFullSoundVolume;
  int bgsVolume = kFullSoundVolume;
  int bgmTempo = kNormalSoundTempo;
  int bgsTempo = kNormalSoundTempo;
  int outgoingBgmVolume = 0;
  int outgoingBgsVolume = 0;
  int bgmFadeFromVolume = 0;
  int bgsFadeFromVolume = 0;
  // The SE queue, always of equal length: the handle to play (-1 for a
  // delayed stop request), the ticks until it starts (-1 once started) and
  // the request's tag (non-zero: the handle is a duplicate owned here).
  std::vector<int> seHandles;
  std::vector<int> seDelays;
  std::vector<int> seTags;
  // Per BGM row: 1 listed with the MIDI player, -1 missing at the preload, 0
  // no MIDI file.
  std::vector<int> midiRows;
  bool bgmIsMidi = false;
  bool outgoingBgmIsMidi = false;
  bool midiPreloaded = false;
  // List key (row + 1) of the MIDI BGM that plays.
  int midiKey = 0;
  // By-name SE handles replaced while they still sounded.
  std::vector<int> orphanSeHandles;
  double volumeScale = kDefaultVolumeScale;

 private:
  // The BGM type's Data count + 20 (19 when the type is missing) zeros.
  void SizeMidiRows();
  using RowMap = std::map<int, int>;
  // The rows of a kind that the searches visit: from 0 up to the type's Data
  // count, ascending (none when the type is missing).
  std::pair<RowMap::iterator, RowMap::iterator> SearchedRows(SoundKind kind);
  bool IsQueuedSe(int handle) const;
};

extern SoundManager gSoundManager;
