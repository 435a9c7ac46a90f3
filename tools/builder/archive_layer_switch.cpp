#include "builder/archive_layer_switch.h"

#include <string_view>

#include "data/archive/archive_key_strings.h"
#include "data/files/archive_layer.h"
#include "data/files/archive_settings.h"
#include "data/files/archive_stream_table.h"
#include "kit/file/kit_file_path.h"

void SwitchOnArchiveLayer(const std::string& gameFolder) {
  // Open archives of an earlier folder must not answer for this one.
  ArchiveLayerTerminate();
  ArchiveSetEnabled(true);
  ArchiveSetPriority(0);
  ArchiveSetExtension(kArchiveDefaultExtension);
  ArchiveSetKeyString(std::string_view(kArchiveKeyString));
  ArchiveSelectStreamTable(nullptr);
  KitSetCurrentFolder(gameFolder);
}
