/*
 * Builds data files by putting a zeroed header of the kind's layout before the body and filling in
 * the check byte, seeds, letters and UTF-8 mark. In scrambled form, the descrambler then runs over
 * the bytes after the header. Saves go through the save header routine instead.
 */
#include "builder/scrambled_file_writer.h"

#include <algorithm>

#include "data/descrambler.h"
#include "data/save_scramble_header.h"

std::vector<uint8_t> WriteScrambledFile(const std::vector<uint8_t>& body,
                                        const ScrambledFileOptions& options) {
  const ScrambleHeaderLayout& layout = LayoutOfScrambledFile(options.kind);
  const int headerSize = layout.headerSize;
  std::vector<uint8_t> file(static_cast<size_t>(headerSize), 0);
  file.insert(file.end(), body.begin(), body.end());

  // A parsedEnd of kWholeBody, or any value past the body, is clamped to the body's size.
  const size_t parsed = std::min(options.parsedEnd, body.size());
  // A negative checkOffset means the layout has no check byte.
  if (layout.checkOffset >= 0) {
    file[static_cast<size_t>(layout.checkOffset)] =
        SumBytes(file.data(), headerSize, headerSize + static_cast<int>(parsed));
  }
  for (int k = 0; k < 3; ++k) file[static_cast<size_t>(layout.seedOffsets[k])] = options.seeds[k];
  // In plain form the letters win over a seed that shares their byte.
  if (!options.scrambled && layout.letters[0] != '\0') {
    for (int i = 0; i < kPlainLetterCount; ++i) {
      file[static_cast<size_t>(layout.letterOffsets[i])] = static_cast<uint8_t>(layout.letters[i]);
    }
  }
  file[static_cast<size_t>(layout.utf8Offset)] = options.utf8 ? kUtf8Mark : 0;

  // This runs after the sum is taken, so the check byte always sums the plain body.
  if (options.scrambled) {
    DescrambleDataFile(file.data(), headerSize, static_cast<int>(file.size()), 3, options.seeds, 0,
                       nullptr, "");
  }
  return file;
}

std::vector<uint8_t> WriteScrambledSave(const std::vector<uint8_t>& body, uint32_t timeSeconds) {
  std::vector<uint8_t> file(static_cast<size_t>(kLongScrambleHeaderSize), 0);
  file.insert(file.end(), body.begin(), body.end());
  // The 20 header bytes start zeroed, and the routine fills them from timeSeconds.
  WriteSaveScrambleHeader(file.data(), static_cast<int>(file.size()), timeSeconds, "");
  return file;
}
