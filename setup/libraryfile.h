// A command library read from the data directory into the kit's list, for
// every screen that shows one (the builder, the library editor, the
// mouse-button screen).
#pragma once

#include "datafiles/datafiles.h"
#include "setup/kit/librarylist.h"

#include <span>
#include <string>
#include <string_view>

// data directory + name + ".LIB"
std::string libraryFilePath(std::string_view name);
// Releases the list, then, when the library's file exists, shows "Loading
// Library..." on the list's first row while it reads headEntries followed
// by every record; cursor and top on the first entry.
void readLibraryList(LibraryList& list, std::string_view name,
                     std::span<const LibraryEntry> headEntries = {});
