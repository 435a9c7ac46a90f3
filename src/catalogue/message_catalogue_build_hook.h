// A hook that runs once for every row while a catalogue is being built.
//
// It exists so that tests can make a build fail part-way (by throwing) and
// check that the catalogue in use survives. Nothing in the program sets it.
#pragma once

#include <cstddef>

using MessageCatalogueBuildHook = void (*)(std::size_t rowIndex);

// Passing nullptr removes the hook.
void SetMessageCatalogueBuildHook(MessageCatalogueBuildHook hook);
