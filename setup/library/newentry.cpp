/*
 * Builds a blank library entry whose texts already have their full width, so none is shorter than
 * its field.
 */
#include "setup/library/library.h"

#include <string>

LibraryEntry newLibraryEntry() {
    LibraryEntry entry;
    entry.displayText.assign(std::string(entryTextWidth, ' '));
    entry.macro.assign(std::string(macroNameWidth, ' '));
    entry.shortcut = 0;
    entry.heading = '*';
    for (auto& line : entry.referenceBox) line.assign(std::string(referenceLineWidth, ' '));
    return entry;
}
