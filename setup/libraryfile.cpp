/*
 * Loads a command library into a list, replacing whatever the list held.
 */
#include "setup/libraryfile.h"

#include "dos/dos.h"
#include "setup/state.h"

std::string libraryFilePath(std::string_view name) { return dataDirectory + std::string(name) + ".LIB"; }

void readLibraryList(LibraryList& list, std::string_view name, std::span<const LibraryEntry> headEntries) {
    releaseLibraryListForReading(list);
    const std::string path = libraryFilePath(name);
    // The old entries are already gone here, so a missing file leaves an empty list, without
    // headEntries.
    if (!FileExists(path)) return;
    showLibraryLoading(list, true);
    for (const LibraryEntry& entry : headEntries) appendEntry(list.entries, entry);
    readLibraryEntries(path, list.entries);
    libraryListFilled(list);
    showLibraryLoading(list, false);
}
