// Plain host files and descriptors that merge and edit both use.
#include "tools/vltext/vltext.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

// Provides temporary directories that remove themselves, whole texts read and written in one call,
// and complete writes to a descriptor. Failure shows as an empty path, an empty optional or false,
// which callers have to test.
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

std::optional<std::string> readWholeText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeWholeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    return bool(out);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take just part of the data, so the loop goes on from where it stopped. An
        // interrupted call is repeated; a result of 0 counts as failure, or the loop might never
        // end.
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= std::size_t(put);
    }
    return true;
}
