// The key strings of this runtime's archives. Every file in an archive is
// XORed with a key made from the key string and the file's path, so archives
// open only with the key string they were packed with. Start-up, the reader
// and vesk-pack all use these two values.
#pragma once

// The key string start-up hands to the archive layer and vesk-pack packs with
// (at most 63 characters).
inline constexpr char kArchiveKeyString[] = "vesk-player/archive-key/2024-09";

// Used when no key string is set, and appended to key sources shorter than
// four bytes before their key is made (at most 63 characters).
inline constexpr char kArchiveDefaultKeyString[] = "vesk-player/default-archive-key";

static_assert(sizeof(kArchiveKeyString) - 1 <= 63, "key strings hold at most 63 characters");
static_assert(sizeof(kArchiveDefaultKeyString) - 1 <= 63, "key strings hold at most 63 characters");
