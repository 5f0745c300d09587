// What the data file fuzz targets share: a scratch directory, the fuzz bytes
// as a file, and a check that stops the run with the failed condition.
#pragma once

#include "console/headless.h"
#include "dos/dos.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The directory's life is tied to the object's. The destructor uses the error_code form of
// remove_all, so a file that cannot be deleted does not throw out of a destructor.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vlfuzz-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::string& scratchDir() {
    // Made on the first call and shared by later inputs in the same process. A normal exit removes
    // it, but std::abort runs no destructors, so after a failed check the files stay on disk.
    static const ScratchDir dir;
    return dir.path;
}

inline std::string scratchFile(const char* name) { return scratchDir() + "/" + name; }

inline void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Names are reused from input to input, so truncation keeps the tail of a longer earlier file
    // out.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// Every byte of a counted string after its length is zero.
template <std::size_t N>
bool paddedWithZeros(const std::uint8_t* field) {
    // N is the capacity without the length byte. With N = 15 and a length of 5, bytes 6 to 15 must
    // be zero.
    if (field[0] > N) return false;
    for (std::size_t i = 1 + field[0]; i <= N; ++i)
        if (field[i] != 0) return false;
    return true;
}
