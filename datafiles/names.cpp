// The names of data files.
#include "datafiles.h"

#include "dos/dos.h"

#include <algorithm>

// Strips the blanks from a name and accepts it when one to eight characters remain, each allowed
// in a data file's name.
std::string fileNameWithoutBlanks(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    return out;
}

bool usableFileName(std::string_view name) {
    const std::string bare = fileNameWithoutBlanks(name);
    return !bare.empty() && bare.size() <= 8 && std::all_of(bare.begin(), bare.end(), isFileNameCharacter);
}
