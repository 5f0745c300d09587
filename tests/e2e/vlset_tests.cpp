// The real vlset in a terminal (tmux) on a copy of the demo data: a pull-down
// by mouse, New, Delete, and the exit with the terminal put back; the
// builder; a new library entry.
#include "console/console.h"
#include "datafiles/datafiles.h"
#include "tests/dos/standin_resident.h"
#include "tests/e2e/vlset_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(VlsetEndToEnd, PullDownNewDeleteAndExit) {
    // The shell around it reports whether the terminal settings came back.
    TmuxSession session = start(vlsetCheckingTheTerminal());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
    EXPECT_NE(session.row(1).find("Files   Build   Options   Quit"), std::string::npos);
    EXPECT_NE(session.row(1).find("File: WP5ADV (3K)"), std::string::npos) << session.row(1);
    EXPECT_EQ(session.format("#{alternate_on}"), "1");
    EXPECT_EQ(std::filesystem::file_size(directory / "VL.SET"), 444u);

    // A click on Options opens its pull-down; Esc closes it again.
    session.click(18, 1);
    ASSERT_TRUE(session.waitFor("Adapter & Display Mode")) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForGone("Adapter & Display Mode")) << session.capture();

    // New: the name becomes current.
    session.sendText("f");
    ASSERT_TRUE(session.waitFor("Delete Menu Set")) << session.capture();
    session.sendText("n");
    ASSERT_TRUE(session.waitFor("\xE2\x95\x91 File:")) << session.capture();
    session.sendText("demo1");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("File: DEMO1 (0K)")) << session.capture();
    ASSERT_TRUE(session.waitForGone("Delete Menu Set")) << session.capture();

    // The editors would write its files; here they are copied in.
    for (const char* extension : {".HGS", ".MNU"}) {
        std::filesystem::copy_file(directory / (std::string("WP5BASIC") + extension),
                                   directory / (std::string("DEMO1") + extension));
    }

    // Delete: asked, confirmed, both files gone, back to WP5ADV.
    session.sendText("f");
    ASSERT_TRUE(session.waitFor("Delete Menu Set")) << session.capture();
    session.sendText("d");
    ASSERT_TRUE(session.waitFor("Are you sure you want to delete DEMO1 from disk (Y/N)?"))
        << session.capture();
    session.sendText("y");
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    EXPECT_FALSE(std::filesystem::exists(directory / "DEMO1.HGS"));
    EXPECT_FALSE(std::filesystem::exists(directory / "DEMO1.MNU"));
    EXPECT_TRUE(std::filesystem::exists(directory / "WP5BASIC.HGS"));

    // Quit by its letter; the shell's report shows the terminal came back.
    session.sendText("q");
    std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.capture();
    EXPECT_EQ(*status, 0);
    const std::string screen = session.capture();
    EXPECT_NE(screen.find("tty-restored"), std::string::npos) << screen;
    EXPECT_NE(screen.find("exit-status-0"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Setup Utility"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Reload Velmora"), std::string::npos) << "no resident copy was removed";
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
}

TEST_F(VlsetEndToEnd, MenuBuilderAddsTwoEntriesAndSaves) {
    TmuxSession session = start(vlsetCheckingTheTerminal());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();

    // Build, Menu Builder.
    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Menu Builder")) << session.capture();
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor(" Library: WP5 ")) << session.capture();
    ASSERT_TRUE(session.waitFor(" Heading: File ")) << session.capture();

    // "Block On/Off" under File; then "Bold On/Off" under Edit with the
    // shortcut "l", which no other Edit item uses.
    session.sendKeys({"IC"});
    ASSERT_TRUE(session.waitFor("\xE2\x94\x82 Block On/Off")) << session.capture();
    session.sendText("h");
    ASSERT_TRUE(session.waitFor("File   Edit   Format")) << session.capture();
    session.sendText("e");
    ASSERT_TRUE(session.waitFor(" Heading: Edit ")) << session.capture();
    session.sendKeys({"Down", "IC", "Tab", "End"});
    ASSERT_TRUE(session.waitFor("Del-Delete   Tab-Window   Shortcut")) << session.capture();
    session.sendText("s");
    ASSERT_TRUE(session.waitFor("to select the shortcut key")) << session.capture();
    session.sendKeys({"Right", "Right", "Enter"});
    ASSERT_TRUE(session.waitForGone("to select the shortcut key")) << session.capture();
    session.sendKeys({"Tab"});
    ASSERT_TRUE(session.waitFor("Ins-Insert")) << session.capture();
    session.sendText("d");
    ASSERT_TRUE(session.waitForGone(" Library: WP5 ")) << session.capture();
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();

    const ItemList items = readItemFile((directory / "WP5ADV.MNU").string());
    ASSERT_EQ(items.size(), 53u);
    int found = 0;
    for (const ItemNode& item : items) {
        const std::string text = EditString(item.displayText, editLeading | editTrailing);
        if (text == "Block On/Off" && item.heading == 'A') {
            EXPECT_EQ(item.shortcut, 0);
            ++found;
        }
        if (text == "Bold On/Off" && item.heading == 'B') {
            EXPECT_EQ(item.shortcut, 3);
            EXPECT_EQ(item.macro, "|b");
            ++found;
        }
    }
    EXPECT_EQ(found, 2);

    session.sendText("q");
    std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.capture();
    EXPECT_EQ(*status, 0);
    const std::string screen = session.capture();
    EXPECT_NE(screen.find("tty-restored"), std::string::npos) << screen;
    EXPECT_NE(screen.find("exit-status-0"), std::string::npos) << screen;
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
}

// As a job of a job-control shell, as at a user's prompt: Ctrl-Z gives the
// shell back with the terminal as it was, fg brings the screen back whole,
// and Ctrl-C in a half-typed New ends with status 130, nothing made, the
// terminal restored and the reload reminder for the resident copy removed.
TEST_F(VlsetEndToEnd, CtrlZSuspendsAndCtrlCEnds) {
    setenv("XDG_RUNTIME_DIR", (directory / "run").c_str(), 1);
    const pid_t resident = startStandinResident();
    ASSERT_GT(resident, 0);
    TmuxSession session = start("set -m; trap : INT; before=$(stty -g); " + shellQuote(vlsetProgram()) +
                                " & fg; echo stopped; [ \"$(stty -g)\" = \"$before\" ] && echo tty-back; "
                                "read line; fg; status=$?; [ \"$(stty -g)\" = \"$before\" ] && "
                                "echo tty-restored; echo exit-status-$status");
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    session.sendKeys({"C-z"});
    ASSERT_TRUE(session.waitFor("tty-back")) << session.capture();
    EXPECT_EQ(session.format("#{alternate_on}#{mouse_any_flag}"), "00");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    EXPECT_EQ(session.capture().find("stopped"), std::string::npos) << "redrawn whole\n" << session.capture();
    EXPECT_NE(session.row(1).find("Files   Build   Options   Quit"), std::string::npos) << session.capture();

    session.sendText("f");
    ASSERT_TRUE(session.waitFor("Delete Menu Set")) << session.capture();
    session.sendText("n");
    ASSERT_TRUE(session.waitFor("\xE2\x95\x91 File:")) << session.capture();
    session.sendText("demo2");
    session.sendKeys({"C-c"});
    ASSERT_TRUE(session.waitFor("exit-status-130")) << session.capture();
    const std::string screen = session.capture();
    EXPECT_NE(screen.find("tty-restored"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Reload Velmora to reflect any\nchanges made by the Setup Utility..."),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("Setup Utility \xE2\x88\x99"), std::string::npos) << "the screen is cleared\n"
                                                                            << screen;
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
    EXPECT_FALSE(std::filesystem::exists(directory / "DEMO2.HGS"));
    EXPECT_FALSE(std::filesystem::exists(directory / "DEMO2.MNU"));
    stopStandinResident(resident);
}

// The terminal gone while vlset waits, with SIGHUP ignored (nohup): it
// ends as if the hang-up had ended it, through main, and leaves no file of
// a rewrite behind.
TEST_F(VlsetEndToEnd, AHangUpWhereSIGHUPIsIgnoredEndsWithItsStatus) {
    const std::filesystem::path status = directory / "run" / "status";
    TmuxSession session =
        start("trap '' HUP; " + shellQuote(vlsetProgram()) + "; echo $? > " + shellQuote(status.string()));
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    session.tmux({"kill-pane", "-t", "test"});
    std::string ended;
    for (int i = 0; i < 250 && ended.empty(); ++i) {
        std::ifstream in(status);
        std::getline(in, ended);
        if (ended.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ended, std::to_string(128 + SIGHUP));
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Keys typed while the window is too small are not done unseen when it
// grows: F D Y would have deleted the current menu set.
TEST_F(VlsetEndToEnd, KeysTypedUnderTheTooSmallNoticeAreNotDone) {
    const std::string vlset = vlsetProgram();
    TmuxSession session = start("exec " + shellQuote(vlset));
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    session.tmux({"resize-window", "-t", "test", "-x", "60", "-y", "20"});
    ASSERT_TRUE(session.waitFor("this terminal is 60")) << session.capture();
    session.sendText("f");
    session.sendText("d");
    session.sendText("y");
    // A marker: the notice redrawn for another small size comes after the
    // keys, which are read in the same wait, so they were read while small.
    session.tmux({"resize-window", "-t", "test", "-x", "61", "-y", "20"});
    ASSERT_TRUE(session.waitFor("this terminal is 61")) << session.capture();
    session.tmux({"resize-window", "-t", "test", "-x", "80", "-y", "25"});
    ASSERT_TRUE(session.waitForGone("Velmora needs 80")) << session.capture();
    ASSERT_TRUE(session.waitFor("File: WP5ADV (3K)")) << session.capture();
    // A marker typed after them: once the Build pull-down it opens is seen,
    // anything typed before it has been read.
    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Headings Editor")) << session.capture();
    EXPECT_EQ(session.capture().find("Delete Menu Set"), std::string::npos) << session.capture();
    EXPECT_TRUE(std::filesystem::exists(directory / "WP5ADV.HGS"));
    EXPECT_TRUE(std::filesystem::exists(directory / "WP5ADV.MNU"));
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForGone("Headings Editor")) << session.capture();
    session.sendText("q");
    EXPECT_EQ(session.waitForExit(), 0);
}

// A VL.SET whose location of files holds terminal controls: the message on
// standard output shows them as glyphs, in valid UTF-8, with no control byte.
TEST_F(VlsetEndToEnd, ControlBytesFromVlSetNeverReachStandardOutput) {
    std::filesystem::create_directories(directory / "cwd");
    std::string record(444, '\0');
    const std::string location =
        "\x1b]0;owned\x07\x1b[2J\x9b"
        "2J";
    record[30] = static_cast<char>(location.size());
    record.replace(31, location.size(), location);
    std::ofstream(directory / "cwd" / "VL.SET", std::ios::binary) << record;

    const std::string vlset = vlsetProgram();
    const std::string command = "cd " + shellQuote((directory / "cwd").string()) + " && env -u VLPATH " +
                                shellQuote(vlset) + " > out 2> err < /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(directory / "cwd" / "out", std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shown =
        "\xE2\x86\x90]0;owned\xE2\x80\xA2\xE2\x86\x90[2J\xC2\xA2"
        "2J/";
    EXPECT_EQ(out, "\nFile not found: " + shown +
                       "VLSET.MNU\n"
                       "Unable to load the Setup Utility...\n"
                       "Looked in " +
                       shown +
                       " for VLSET.MNU and VLSET.HGS.\n"
                       "The location of files in " +
                       (directory / "cwd" / "VL.SET").string() +
                       " names the data directory: set VLPATH to the directory that holds them (VLPATH comes "
                       "first).\n");
    for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 || c == '\n') << static_cast<int>(c);
}

// The library editor: a new entry with its description, macro name and a
// reference box line, saved by Done, listed by the builder and there again
// when the editor reopens.
TEST_F(VlsetEndToEnd, LibraryEditorAddsAnEntry) {
    const std::string vlset = vlsetProgram();
    const auto sizeBefore = std::filesystem::file_size(directory / "WP5.LIB");
    TmuxSession session = start("exec " + shellQuote(vlset));
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Library Editor")) << session.capture();
    session.sendText("l");
    ASSERT_TRUE(session.waitFor(" Library: WP5 ")) << session.capture();

    session.sendKeys({"End"});
    session.sendKeys({"IC"});
    session.sendText("Spell Check Word");
    session.sendKeys({"Enter"});
    session.sendText("m");
    ASSERT_TRUE(session.waitFor("Macro Filename:")) << session.capture();
    session.sendText("spellw");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForGone("Macro Filename:")) << session.capture();
    session.sendText("r");
    ASSERT_TRUE(session.waitFor("Alt-D-Delete All")) << session.capture();
    session.sendText("Checks the word at the cursor.");
    session.sendKeys({"Enter", "Enter", "Enter", "Enter", "Enter"});
    ASSERT_TRUE(session.waitFor("Ins-Insert   Del-Delete")) << session.capture();
    EXPECT_NE(session.row(12).find("Spell Check Word"), std::string::npos) << session.capture();
    session.sendText("d");
    ASSERT_TRUE(session.waitForGone(" Library: WP5 ")) << session.capture();

    const auto size = std::filesystem::file_size(directory / "WP5.LIB");
    EXPECT_EQ(size, sizeBefore + 438);
    std::ifstream in(directory / "WP5.LIB", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - 438));
    std::string record(438, '\0');
    in.read(record.data(), 438);
    EXPECT_EQ(record.substr(0, 17), "\x10Spell Check Word");
    EXPECT_EQ(record[36], 0);
    EXPECT_EQ(record[37], '*');
    EXPECT_EQ(record.substr(38, 7), "\x06SPELLW");
    EXPECT_EQ(record.substr(53, 31),
              "\x4C"
              "Checks the word at the cursor.");

    // The builder lists it last in its library pane.
    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Menu Builder")) << session.capture();
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor(" Library: WP5 ")) << session.capture();
    session.sendKeys({"End"});
    ASSERT_TRUE(session.waitFor("Spell Check Word")) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForGone(" Library: WP5 ")) << session.capture();

    // Opened again: the entry and its box are read back.
    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Library Editor")) << session.capture();
    session.sendText("l");
    ASSERT_TRUE(session.waitFor(" Library: WP5 ")) << session.capture();
    session.sendKeys({"End"});
    ASSERT_TRUE(session.waitFor("Checks the word at the cursor.")) << session.capture();
    EXPECT_NE(session.row(12).find("Spell Check Word"), std::string::npos) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForGone(" Library: WP5 ")) << session.capture();
    session.sendText("q");
    std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.capture();
    EXPECT_EQ(*status, 0);
}

// The headings editor adds a heading after Edit; the builder's heading
// chooser then offers it, and its items go under the new letter.
TEST_F(VlsetEndToEnd, HeadingsEditorInsertsAHeadingThatTheBuilderShows) {
    const std::string vlset = vlsetProgram();
    TmuxSession session = start(shellQuote(vlset) + "; echo exit-status-$?");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
    const ItemList before = readItemFile((directory / "WP5ADV.MNU").string());

    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Headings Editor")) << session.capture();
    session.sendText("h");
    ASSERT_TRUE(session.waitFor("Heading:")) << session.capture();
    EXPECT_EQ(session.row(10).substr(0, 44), "File   Edit   Format   Font   Tools   Print");
    session.sendKeys({"Right", "IC"});
    ASSERT_TRUE(session.waitFor("File   Edit       Format")) << session.capture();
    session.sendText("Macros");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("File   Edit   Macros   Format   Font   Tools   Print")) << session.capture();
    session.sendText("d");
    ASSERT_TRUE(session.waitForGone("Heading:")) << session.capture();

    const std::vector<HeadingRecord> headings = readHeadings((directory / "WP5ADV.HGS").string());
    ASSERT_EQ(headings.size(), 7u);
    EXPECT_EQ(headings[2].text.str(), "Macros");
    EXPECT_EQ(headings[2].column, 15);
    EXPECT_EQ(headings[2].shortcut, 1);
    // Every item from the third heading on moved one letter up, nothing else.
    const ItemList after = readItemFile((directory / "WP5ADV.MNU").string());
    ASSERT_EQ(after.size(), before.size());
    auto old = before.begin();
    for (const ItemNode& item : after) {
        EXPECT_EQ(item.heading, old->heading >= 'C' ? old->heading + 1 : old->heading) << item.displayText;
        EXPECT_EQ(item.displayText, old->displayText);
        ++old;
    }

    // The builder's heading chooser shows it; M chooses it.
    session.sendText("b");
    ASSERT_TRUE(session.waitFor("Menu Builder")) << session.capture();
    session.sendText("m");
    ASSERT_TRUE(session.waitFor(" Heading: File ")) << session.capture();
    session.sendText("h");
    ASSERT_TRUE(session.waitFor("File   Edit   Macros   Format")) << session.capture();
    session.sendText("m");
    ASSERT_TRUE(session.waitFor(" Heading: Macros ")) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForGone(" Heading: Macros ")) << session.capture();

    session.sendText("q");
    std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.capture();
    EXPECT_EQ(*status, 0);
}

// The text attributes of each cell of one captured row (tmux capture-pane
// -e): bold, faint, underline, reverse as a word such as "b..r"; with
// colours, the foreground and background codes follow ("b..r 37/44").
std::vector<std::string> attributesOfRow(const std::string& capture, int row, bool colours = false) {
    std::size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) {
        at = capture.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    std::vector<std::string> cells;
    if (at == std::string::npos) return cells;
    bool bold = false, faint = false, underline = false, reverse = false;
    std::string foreground, background;
    while (at < capture.size() && capture[at] != '\n') {
        if (capture[at] == '\x1b' && at + 1 < capture.size() && capture[at + 1] == '[') {
            const std::size_t end = capture.find_first_of("m", at);
            std::vector<int> parameters;
            std::string number;
            for (std::size_t i = at + 2; i <= end; ++i) {
                if (capture[i] == ';' || capture[i] == 'm') {
                    parameters.push_back(number.empty() ? 0 : std::stoi(number));
                    number.clear();
                } else {
                    number += capture[i];
                }
            }
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                const int p = parameters[i];
                if (p == 38 || p == 48) {
                    const std::size_t length = parameters[i + 1] == 5 ? 2 : 4;
                    std::string code = std::to_string(p);
                    for (std::size_t k = 1; k <= length && i + k < parameters.size(); ++k)
                        code.append(":").append(std::to_string(parameters[i + k]));
                    (p == 38 ? foreground : background) = code;
                    i += length;
                } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39)
                    foreground = std::to_string(p);
                else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49)
                    background = std::to_string(p);
                else if (p == 0) {
                    bold = faint = underline = reverse = false;
                    foreground.clear();
                    background.clear();
                } else if (p == 1)
                    bold = true;
                else if (p == 2)
                    faint = true;
                else if (p == 4)
                    underline = true;
                else if (p == 7)
                    reverse = true;
                else if (p == 22)
                    bold = faint = false;
                else if (p == 24)
                    underline = false;
                else if (p == 27)
                    reverse = false;
            }
            at = end + 1;
            continue;
        }
        // One character (UTF-8: its continuation bytes follow).
        ++at;
        while (at < capture.size() && (static_cast<unsigned char>(capture[at]) & 0xC0) == 0x80) ++at;
        cells.push_back(std::string(bold ? "b" : ".") + (faint ? "f" : ".") + (underline ? "u" : ".") +
                        (reverse ? "r" : ".") + (colours ? " " + foreground + "/" + background : ""));
    }
    return cells;
}

// Without colours the shortcut letters on the bar and in a pull-down look
// different from the letters beside them: with the monochrome colours a
// first start makes, and with colours made earlier on a colour terminal.
TEST_F(VlsetEndToEnd, WithoutColourShortcutLettersStayMarked) {
    const std::string vlset = vlsetProgram();
    struct Case {
        const char* name;
        const char* adapters;  // for the VL.SET the first start makes
    };
    for (const Case& c : {Case{"monochrome VL.SET", ""}, Case{"VGA VL.SET", "VGA"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory / "VL.SET");
        TmuxSession session = start(shellQuote(vlset), {{"NO_COLOR", "1"}, {"VLADAPTER", c.adapters}});
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
        session.sendText("f");
        ASSERT_TRUE(session.waitFor("Delete Menu Set")) << session.capture();
        const std::string screen = session.capture(true);
        // Build's B at column 9, Options' O at 17; New's N at 3 on row 4, Delete's D on row 5.
        const struct { int row, letter; } letters[] = {{1, 9}, {1, 17}, {4, 3}, {5, 3}};
        for (const auto& l : letters) {
            const std::vector<std::string> cells = attributesOfRow(screen, l.row);
            ASSERT_GT(cells.size(), static_cast<std::size_t>(l.letter)) << screen;
            EXPECT_NE(cells[static_cast<std::size_t>(l.letter - 1)],
                      cells[static_cast<std::size_t>(l.letter)])
                << "row " << l.row << " column " << l.letter << "\n"
                << screen;
        }
        session.sendKeys({"Escape"});
        ASSERT_TRUE(session.waitForGone("Delete Menu Set")) << session.capture();
        session.sendText("q");
        EXPECT_TRUE(session.waitForExit().has_value()) << session.capture();
    }
}

// The highlighted heading on the bar at start ("Files") and the highlighted
// item of its pull-down ("Load Menu Set") show their shortcut letters apart
// from the letters beside them: in the colours a first start writes for a
// VGA terminal, with /M, and without colours.
TEST_F(VlsetEndToEnd, HighlightedShortcutLettersAreSeen) {
    struct Case {
        const char* name;
        const char* arguments;
        Environment environment;
    };
    const Case cases[] = {
        {"VGA colours", "", {{"VLADAPTER", "VGA"}}},
        {"/M", " /M", {{"VLADAPTER", "VGA"}}},
        {"no colour, VGA VL.SET", "", {{"VLADAPTER", "VGA"}, {"NO_COLOR", "1"}}},
        {"no colour, monochrome VL.SET", "", {{"VLADAPTER", ""}, {"NO_COLOR", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory / "VL.SET");
        TmuxSession session = start(shellQuote(vlsetProgram()) + c.arguments, c.environment);
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
        const auto differs = [](const std::string& screen, int row, int letter) {
            const std::vector<std::string> cells = attributesOfRow(screen, row, true);
            if (cells.size() <= static_cast<std::size_t>(letter)) return false;
            return cells[static_cast<std::size_t>(letter - 1)] != cells[static_cast<std::size_t>(letter)];
        };
        EXPECT_TRUE(differs(session.capture(true), 1, 1)) << "F of Files\n" << session.capture(true);
        session.sendText("f");
        ASSERT_TRUE(session.waitFor("Delete Menu Set")) << session.capture();
        const std::string screen = session.capture(true);
        EXPECT_TRUE(differs(screen, 1, 1)) << "F of Files, open\n" << screen;
        EXPECT_TRUE(differs(screen, 3, 3)) << "L of Load Menu Set\n" << screen;
        session.sendKeys({"Escape"});
        ASSERT_TRUE(session.waitForGone("Delete Menu Set")) << session.capture();
        session.sendText("q");
        EXPECT_TRUE(session.waitForExit().has_value()) << session.capture();
    }
}

// One movement report with no button down and nothing after it: the row
// under the pointer is highlighted at once, and Enter accepts that row.
TEST_F(VlsetEndToEnd, OneMovementHighlightsTheRowUnderThePointer) {
    SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
    record.displayMode = 0;
    createSettingsFile((directory / "VL.SET").string(), record);
    TmuxSession session = start("exec " + shellQuote(vlsetProgram()));
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
    session.sendText("o");
    ASSERT_TRUE(session.waitFor("Mouse Buttons")) << session.capture();
    session.sendText("a");
    ASSERT_TRUE(session.waitFor("EGA/VGA Normal Mode")) << session.capture();
    // Rows 6 to 14 list the modes 1 to 9; the highlight starts on row 6.
    const auto lookOfRow = [&](int row) { return attributesOfRow(session.capture(true), row, true).at(50); };
    ASSERT_NE(lookOfRow(6), lookOfRow(7)) << session.capture(true);
    const std::string highlighted = lookOfRow(6);
    session.sendBytes("\x1b[<35;55;14M");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lookOfRow(14) != highlighted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(lookOfRow(14), highlighted) << session.capture(true);
    EXPECT_NE(lookOfRow(6), highlighted) << session.capture(true);
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForGone("EGA/VGA Normal Mode")) << session.capture();
    session.sendText("q");
    ASSERT_TRUE(session.waitForExit().has_value()) << session.capture();
    std::ifstream in(directory / "VL.SET", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 444u);
    EXPECT_EQ(bytes[20], 9) << "LCD, the row shown";
}

// A list that opens under the resting pointer, as a user meets it: one
// motion report, the key that opens the list, then nothing more: the row
// under the pointer is drawn highlighted (and the default row plain), and
// Enter takes that row.
TEST_F(VlsetEndToEnd, AListOpeningUnderTheRestingPointerHighlightsThatRowAtOnce) {
    struct Case {
        const char* name;
        int column, row;  // where the pointer rests
        std::vector<const char*> keys;
        const char* opened;  // shown once the list is open
        int defaultRow, plainRow;
        const char* after;  // shown (or gone) once Enter took the pointer's row
        bool gone;
    };
    const Case cases[] = {
        {"the Options pull-down on Hotkeys", 20, 7, {"o"}, "Mouse Buttons", 3, 4, "Alt-A", false},
        {"the Load picker on WP5BASIC", 20, 8, {"f", "Enter"}, "WP2BASIC", 5, 6, "File: WP5BASIC", false},
        {"the adapter list on Hercules 12-Font Mode",
         55,
         10,
         {"o", "a"},
         "EGA/VGA Normal Mode",
         7,
         6,
         "EGA/VGA Normal Mode",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(directory / "VL.SET");
        TmuxSession session = start("exec " + shellQuote(vlsetProgram()), {{"VLADAPTER", "VGA"}});
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Setup Utility")) << session.capture();
        session.sendBytes("\x1b[<35;" + std::to_string(c.column) + ";" + std::to_string(c.row) + "M");
        for (const char* key : c.keys) {
            if (std::string_view(key) == "Enter")
                session.sendKeys({"Enter"});
            else
                session.sendText(key);
        }
        ASSERT_TRUE(session.waitFor(c.opened)) << session.capture();
        const auto look = [&](int row) {
            return attributesOfRow(session.capture(true), row, true)
                .at(static_cast<std::size_t>(c.column - 1));
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((look(c.row) == look(c.plainRow) || look(c.defaultRow) != look(c.plainRow)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(look(c.row), look(c.plainRow)) << "the pointer's row highlighted\n"
                                                 << session.capture(true);
        EXPECT_EQ(look(c.defaultRow), look(c.plainRow)) << "the default row plain\n" << session.capture(true);
        session.sendKeys({"Enter"});
        if (c.gone)
            ASSERT_TRUE(session.waitForGone(c.after)) << session.capture();
        else
            ASSERT_TRUE(session.waitFor(c.after)) << session.capture();
        kill(session.pid(), SIGTERM);
        ASSERT_TRUE(session.waitForExit().has_value()) << session.capture();
    }
    std::ifstream in(directory / "VL.SET", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 444u);
    EXPECT_EQ(bytes[20], 5) << "Hercules 12-Font Mode, the row under the pointer";
}

}  // namespace

// vlset --preview: the demo's WP5ADV as it pops up, moved through with keys
// and the mouse, left with Esc; no VL.SET is made and nothing else changes.
TEST_F(VlsetEndToEnd, PreviewFromTheCommandLineShowsTheSetAndWritesNothing) {
    const auto before = std::filesystem::last_write_time(directory / "WP5ADV.MNU");
    TmuxSession session = start("before=$(stty -g); " + shellQuote(vlsetProgram()) +
                                " --preview wp5adv; status=$?; [ \"$(stty -g)\" = \"$before\" ] && "
                                "echo tty-restored; echo exit-status-$status");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Alt-A opens this menu")) << session.capture();
    EXPECT_EQ(session.row(1).rfind("File   Edit   Format   Font   Tools   Print", 0), 0u) << session.row(1);
    EXPECT_NE(session.capture().find("No problems found."), std::string::npos) << session.capture();

    session.sendKeys({"Right"});
    ASSERT_TRUE(session.waitFor("Block On/Off")) << session.capture();
    session.sendKeys({"End"});
    ASSERT_TRUE(session.waitFor("\xE2\x86\x91")) << session.capture();  // scrolled: the arrow up
    session.click(33, 1);                                               // Tools
    ASSERT_TRUE(session.waitForGone("Block On/Off")) << session.capture();

    session.sendKeys({"Escape"});
    std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.capture();
    const std::string shown = session.capture();
    EXPECT_NE(shown.find("tty-restored"), std::string::npos) << shown;
    EXPECT_NE(shown.find("exit-status-0"), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists(directory / "VL.SET"));
    EXPECT_EQ(std::filesystem::last_write_time(directory / "WP5ADV.MNU"), before);
}
