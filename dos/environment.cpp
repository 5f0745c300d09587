// The program's environment, names matched without case as DOS does.

#include "dos/dos.h"
#include "dos/host.h"

#include <cstring>

extern char** environ;

// A variable that is not set and one set to nothing both give an empty string. When two names
// differ only in case, the first in the environment wins.
std::string GetEnvironmentValue(std::string_view name) {
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && equalNoCase(text.substr(0, equals), name))
            return std::string(text.substr(equals + 1));
    }
    return {};
}
