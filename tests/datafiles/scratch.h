// Files in a scratch directory and hand-built file bytes for the data file
// tests.
#pragma once

#include "tests/support/script.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A host path in a scratch directory, which is also a DOS path.
inline std::string fileIn(const ScratchDirectory& directory, std::string_view name) {
    return (directory.path / name).string();
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A counted string at offset: the length byte, then the characters.
inline void putString(Bytes& bytes, std::size_t offset, std::string_view text) {
    bytes.at(offset) = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes.at(offset + 1 + i) = static_cast<std::uint8_t>(text[i]);
}

// Fills bytes [from, to) with a junk value.
inline void fillJunk(Bytes& bytes, std::size_t from, std::size_t to, std::uint8_t junk = 0xAA) {
    for (std::size_t i = from; i < to; ++i) bytes.at(i) = junk;
}
