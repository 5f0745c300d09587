// The installer's reset covers its answers and its palette.
#include "install/installer.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

namespace {

// Sets the monochrome palette and one answer before the reset, so that a reset which skipped
// either would leave monochrome values or the 'B' behind for the checks.
TEST(ProgramState, TheInstallersResetTakesItsPaletteBackToColour) {
    resetProgramState();
    installerPalette = monochromePalette;
    installerAnswers.diskAnswer = 'B';
    resetInstallerState();
    EXPECT_EQ(installerPalette.textForeground, colourPalette.textForeground);
    EXPECT_EQ(installerPalette.optionForeground, colourPalette.optionForeground);
    EXPECT_EQ(installerAnswers.diskAnswer, 0);
}

}  // namespace
