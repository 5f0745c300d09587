// The names of data files.
#include "datafiles.h"

std::string fileNameWithoutBlanks(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    return out;
}

// Blanks don't count towards the limit of 8: "MY FILE 1" has 7 characters bare, and blanks alone
// are refused.
bool usableFileName(std::string_view name) {
    const std::string bare = fileNameWithoutBlanks(name);
    return !bare.empty() && bare.size() <= 8 && bare.find_first_of(refusedInFileNames) == std::string::npos;
}
