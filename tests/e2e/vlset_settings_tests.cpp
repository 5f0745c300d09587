// The real vlset in a terminal (tmux): a hotkey and a colour changed on the
// settings screens reach VL.SET, and the next start draws in the new colours.
#include "tests/e2e/vlset_fixture.h"

#include "datafiles/datafiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Blue behind, in the 256-colour terminal of the tests: the VGA palette's blue.
constexpr const char* blueBehind = "48;5;19m";

struct SettingsEndToEnd : VlsetEndToEnd {
    void SetUp() override {
        VlsetEndToEnd::SetUp();
        // The colour set: Headings light grey on black.
        SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
        record.displayMode = 1;
        createSettingsFile((directory / "VL.SET").string(), record);
    }

    TmuxSession startVlset() const { return start("exec " + shellQuote(vlsetProgram())); }
    std::string settingsBytes() const {
        std::ifstream in(directory / "VL.SET", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Row 1 with its colours as the terminal shows them.
    static std::string colouredBar(const TmuxSession& session) {
        const std::string text = session.capture(true);
        return text.substr(0, text.find('\n'));
    }
};

TEST_F(SettingsEndToEnd, AHotkeyAndAColourReachTheNextStart) {
    {
        TmuxSession session = startVlset();
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
        EXPECT_EQ(colouredBar(session).find(blueBehind), std::string::npos) << "no blue background yet";

        session.sendText("o");
        ASSERT_TRUE(session.waitFor("Mouse Buttons")) << session.capture();
        session.sendText("h");
        ASSERT_TRUE(session.waitFor("Alt-A")) << session.capture();
        session.sendText("w");
        ASSERT_TRUE(session.waitFor("Alt-W")) << session.capture();
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForGone("Alt-W")) << session.capture();

        // Headings: one column right is blue behind light grey.
        session.sendText("o");
        ASSERT_TRUE(session.waitFor("Mouse Buttons")) << session.capture();
        session.sendText("c");
        ASSERT_TRUE(session.waitFor("Screen Components")) << session.capture();
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitFor("Sample Screen")) << session.capture();
        session.sendKeys({"Right"});
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForGone("Sample Screen")) << session.capture();
        session.sendKeys({"Escape"});
        ASSERT_TRUE(session.waitForGone("Screen Components")) << session.capture();
        session.sendText("q");
        ASSERT_TRUE(session.waitForExit().has_value()) << session.capture();
    }
    const std::string bytes = settingsBytes();
    ASSERT_EQ(bytes.size(), 444u);
    EXPECT_EQ(bytes[78], 'W');
    EXPECT_EQ(bytes[76], 0x11);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[10], 1);

    TmuxSession again = startVlset();
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(again.waitFor("Setup Utility")) << again.capture();
    EXPECT_NE(colouredBar(again).find(blueBehind), std::string::npos) << colouredBar(again);
}

}  // namespace
