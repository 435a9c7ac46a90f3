// Installing the archive layer as the kit's file source.
#pragma once

#include <memory>

#include "kit/kit_file_source.h"

// The layer's file source: every operation through the archive layer.
std::shared_ptr<KitFileSource> ArchiveLayerFileSource();

// With null, installs the default source for the current on/off setting:
// the archive layer while archives are on, the kit's plain files while they
// are off. With a source, installs that one.
void ArchiveSelectStreamTable(std::shared_ptr<KitFileSource> table);
// 1 when the installed source is the default one of the current setting.
int ArchiveIsDefaultStreamTable();
