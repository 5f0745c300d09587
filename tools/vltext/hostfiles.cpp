// Plain host files and descriptors that merge and edit both use.
#include "tools/vltext/vltext.h"

#include <cstdlib>
#include <filesystem>

TemporaryDirectory::TemporaryDirectory(std::string_view prefix) {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / (std::string(prefix) + "XXXXXX")).string();
    if (!error && mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
}
