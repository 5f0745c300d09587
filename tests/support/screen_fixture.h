// What a VLSET screen test starts from, written once: every program's state
// reset, the data directory on a scratch directory, and the ten colour
// pairs set apart from each other and from the bare screen's grey on black,
// so that a test can tell which component a cell is drawn in.
#pragma once

#include "console/headless.h"
#include "setup/state.h"
#include "tests/support/script.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

inline void startScreenTest(const std::filesystem::path& directory) {
    resetProgramState();
    dataDirectory = directory.string() + "\\";
    for (std::size_t k = 1; k <= 10; ++k)
        colourPair[k] = ColourPair{static_cast<std::uint8_t>(k + 2), static_cast<std::uint8_t>(k % 8)};
}

// The cell is drawn in the component's colours.
inline bool inPair(int column, int row, ScreenComponent component) {
    return headlessForeground(column, row) == colourPair[component].foreground &&
           headlessBackground(column, row) == colourPair[component].background;
}
