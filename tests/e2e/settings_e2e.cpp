// The real vlset in a terminal (tmux): a hotkey and a colour changed on the
// settings screens reach VL.SET, and the next start draws in the new colours.
#include "support/tmux.h"

#include "datafiles/datafiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Drives the real program through a terminal session to change one hotkey and one colour, then
// checks the saved file byte by byte and the screen of a second run. SetUp makes a private data
// directory with the demo files and a known settings file; start launches vlset on it, and both
// runs share it, which is how the second sees what the first saved. Waits between the keys keep
// them from reaching the wrong screen.
struct SettingsEndToEnd : ::testing::Test {
    std::filesystem::path directory;

    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string;
        // afterwards it holds the directory's name.
        std::string pattern = (std::filesystem::temp_directory_path() / "vlset12-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::create_directories(directory / "run");
        std::filesystem::permissions(directory / "run", std::filesystem::perms::owner_all);
        const char* bin = std::getenv("VL_BIN");
        ASSERT_NE(bin, nullptr);
        const char* build = std::getenv("VL_BUILD");
        // Without VL_BUILD the demo files are looked for beside the program directory:
        // VL_BIN=/b/bin gives /b/demo.
        const std::filesystem::path demo =
            build ? std::filesystem::path(build) / "demo" : std::filesystem::path(bin).parent_path() / "demo";
        for (const auto& entry : std::filesystem::directory_iterator(demo)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".HGS" || extension == ".MNU" || extension == ".LIB")
                std::filesystem::copy_file(entry.path(), directory / entry.path().filename());
        }
        // The colour set: Headings light grey on black.
        SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
        record.displayMode = 1;
        createSettingsFile((directory / "VL.SET").string(), record);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing, so clean-up cannot
        // fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    TmuxSession start() const {
        const std::string vlset = std::string(std::getenv("VL_BIN")) + "/vlset";
        return TmuxSession("exec " + shellQuote(vlset),
                           {{"VLPATH", directory.string()},
                            {"XDG_RUNTIME_DIR", (directory / "run").string()},
                            {"TERM", "xterm-256color"}},
                           directory.string());
    }
    // A missing file reads as an empty string, which the size check in the test catches before any
    // byte is indexed.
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
        TmuxSession session = start();
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
        EXPECT_EQ(colouredBar(session).find("[44m"), std::string::npos) << "no blue background yet";

        session.sendText("o");
        ASSERT_TRUE(session.waitFor("Mouse Buttons")) << session.capture();
        session.sendText("h");
        ASSERT_TRUE(session.waitFor("Alt-A")) << session.capture();
        session.sendText("w");
        ASSERT_TRUE(session.waitFor("Alt-W")) << session.capture();
        session.sendKeys({"Enter"});
        // The hotkey screen must be gone before the next letter, or the "o" could still be taken
        // there.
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
        // Waiting for the exit makes sure the file is read only after vlset has finished with it.
        ASSERT_TRUE(session.waitForExit().has_value()) << session.capture();
    }
    const std::string bytes = settingsBytes();
    ASSERT_EQ(bytes.size(), 444u);
    // The letter and the key code are separate bytes and must both change: 0x11 is the scan code
    // of W on a PC keyboard.
    EXPECT_EQ(bytes[78], 'W');
    EXPECT_EQ(bytes[76], 0x11);
    // Light grey (7) stays in front, and the step to the right put blue (1) behind it.
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[10], 1);

    TmuxSession again = start();
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(again.waitFor("Setup Utility")) << again.capture();
    EXPECT_NE(colouredBar(again).find("[44m"), std::string::npos) << colouredBar(again);
}

}  // namespace
