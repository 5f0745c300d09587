// Texts with errors write nothing; check finds each problem of a directory.
#include "tests/support/file_names.h"
#include "tests/vltext/vltext_support.h"

#include "dos/dos.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each error names its file and line; nothing is written, an existing file
// stays as it was.
TEST(TextBuild, AnErrorNamesFileAndLineAndWritesNothing) {
    struct Case {
        std::string line;  // line 5 of the second text
        std::string message;
    };
    const Case cases[] = {
        {"colour A", "unknown directive \"colour\""},
        {"item This description is far too long for its field = X",
         "description of 46 characters: at most 35, please"},
        {"> six", "at most five reference box lines, please"},
        {"under Z", "heading letter \"Z\": A to Y or \"*\", please"},
        {"item ~Two ~marks = X", "one \"~\" before the shortcut letter, please"},
        {"item Over = FIFTEENCHARSLONG", "action of 16 characters: at most 14, please"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDirectory scratch;
        const fs::path out = scratch.path / "out";
        fs::create_directories(out);
        writeFile(out / "OLD.LIB", "untouched");
        const std::string good = textFile(scratch.path, "good.txt", "library NEW\nentry Fine = FINE\n");
        const std::string bad =
            textFile(scratch.path, "bad.txt",
                     "menuset SET\nheading ~Edit\nitem ~Cut = CUT\n> 1\n> 2\n> 3\n> 4\n> 5\n" + c.line +
                         "\nlibrary OLD\n");
        // The faulty line is the ninth of bad.txt.
        const Printed printed = build({good, bad}, out);
        EXPECT_EQ(printed.status, 1);
        EXPECT_EQ(printed.err, bad + ":9: " + c.message + "\n");
        EXPECT_EQ(readFile(out / "OLD.LIB"), "untouched");
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
}

// Records reach their new files while the text is read; an error at the very
// end still leaves nothing: no file, no new file beside one, no directory.
TEST(TextBuild, AnErrorAfterManyRecordsWritesNothingAndMakesNoDirectory) {
    ScratchDirectory scratch;
    std::string text = "library BIG\n";
    for (int k = 0; k < 3000; ++k)
        text += "entry Entry " + std::to_string(k) + " = E" + std::to_string(k) + "\n> box\n";
    const std::string good = textFile(scratch.path, "good.txt", text);
    const std::string bad = textFile(scratch.path, "bad.txt", text + "colour A\n");
    const fs::path out = scratch.path / "new" / "out";
    const Printed printed = build({bad}, out);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.err, bad + ":6002: unknown directive \"colour\"\n");
    EXPECT_FALSE(fs::exists(scratch.path / "new"));

    ASSERT_EQ(build({good}, out).status, 0);
    const Bytes library = readFile(out / "BIG.LIB");
    ASSERT_EQ(library.size(), 3000u * 438u);
    EXPECT_EQ(library.substr(2999 * 438, 11), std::string(1, '\x0a') + "Entry 2999");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

// Texts of several pieces with each kind of line end, and one that mixes
// them, give the same records: each line end is found where it is, past the
// first piece too.
TEST(TextBuild, LongTextsWithEachLineEndGiveTheSameRecords) {
    ScratchDirectory scratch;
    Bytes expected;
    for (const char* end : {"\n", "\r\n", "\r", "mixed"}) {
        SCOPED_TRACE(end);
        std::string text;
        const char* const mixed[] = {"\n", "\r\n", "\r"};
        for (int k = 0; k < 20000; ++k) {
            const std::string lines[] = {"entry Entry " + std::to_string(k) + " = E" + std::to_string(k),
                                         "> Box " + std::to_string(k) + " " + std::string(60, 'b'),
                                         "> second line"};
            for (std::size_t line = 0; line < 3; ++line)
                text += lines[line] + (std::string(end) == "mixed" ? mixed[(k + line) % 3] : end);
        }
        ASSERT_GT(text.size(), 2u << 20);
        const fs::path out = scratch.path / (std::string(end) == "mixed" ? "m" : std::to_string(text.size()));
        const Printed printed = build({textFile(scratch.path, "t.txt", "library L\n" + text)}, out);
        ASSERT_EQ(printed.err, "");
        const Bytes library = readFile(out / "L.LIB");
        ASSERT_EQ(library.size(), 20000u * 438u);
        if (expected.empty()) expected = library;
        EXPECT_TRUE(library == expected);
    }
}

// Boxes from a library already written out, into menu items already written
// out too: the first entry of an action gives its box.
TEST(TextBuild, BoxesComeFromTheFirstEntryOfTheirActionWhereverTheyWereWritten) {
    ScratchDirectory scratch;
    std::string text = "library L\n";
    for (int k = 0; k < 1500; ++k)
        text += "entry Entry " + std::to_string(k) + " = E" + std::to_string(k) + "\n> Box " +
                std::to_string(k) + "\n";
    text += "entry Again = E1400\n> Not this one\n\nmenuset M\nuses L\nheading ~File\n";
    for (int k = 0; k < 20; ++k)
        text += "item Item " + std::to_string(k) + " = E" + std::to_string(1480 - 40 * k) + "\n";
    ASSERT_EQ(build({textFile(scratch.path, "t.txt", text)}, scratch.path).status, 0);
    const Bytes menu = readFile(scratch.path / "M.MNU");
    ASSERT_EQ(menu.size(), 20u * 438u);
    for (int k = 0; k < 20; ++k) {
        const std::string box = "Box " + std::to_string(1480 - 40 * k);
        EXPECT_EQ(menu.substr(std::size_t(k) * 438 + 54, box.size()), box) << k;
    }
}

// The rule for every data file's name, in each section that names a file.
TEST(TextBuild, ANameThatCannotBeAFileIsRefused) {
    using namespace std::string_literals;
    const char* const other = "a file name of letters, digits and !#$%&'()-@^_`{}~ only, please";
    const char* const path = "a file name without directory or extension, please";
    const char* const length = "a file name of 1 to 8 characters, please";
    const std::pair<std::string, const char*> names[] = {
        {"W\0P"s, other},  {"\0WP"s, other},      {"W\x01P", other},
        {"W\x1fP", other}, {"W\x7fP", other},     {"W*P", other},
        {"W?P", other},    {"W+P", other},        {"W\x90P", other},
        {"W\\P", path},    {"W/P", path},         {"W:P", path},
        {"W.LIB", path},   {"ABCDEFGHI", length}, {"ABCDEFGHIJKLMNOP", length},
        {"W P", length},
    };
    for (const char* section : {"library", "menuset", "headings", "menu"}) {
        for (const auto& [name, message] : names) {
            SCOPED_TRACE(std::string(section) + " " + name);
            ScratchDirectory scratch;
            const fs::path out = scratch.path / "out";
            const std::string text =
                textFile(scratch.path, "t.txt", "# names\n"s + section + " " + name + "\n");
            const Printed printed = build({text}, out);
            EXPECT_EQ(printed.status, 1);
            EXPECT_EQ(printed.err, text + ":2: " + message + "\n");
            EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
        }
    }
    // Eight characters, and the signs DOS allows, are names.
    ScratchDirectory scratch;
    const std::string text = textFile(scratch.path, "t.txt", "library ABCDEFGH\nlibrary #$%&'()@\n");
    EXPECT_EQ(build({text}, scratch.path).status, 0);
    EXPECT_TRUE(fs::exists(scratch.path / "ABCDEFGH.LIB"));
    EXPECT_TRUE(fs::exists(scratch.path / "#$%&'()@.LIB"));
}

// The same names as New, VL.SET and the pickers take, and no others.
TEST(TextBuild, TakesTheNamesEverySourceTakes) {
    for (const FileNameCase& c : fileNameCases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const std::string text = textFile(scratch.path, "t.txt", "library " + c.name + "\n");
        EXPECT_EQ(build({text}, scratch.path / "out").status, c.taken ? 0 : 1);
    }
}

// LF, CR LF and CR alone end lines alike, also where a CR LF is split
// between two pieces of a large text.
TEST(TextBuild, EveryLineEndIsALineEnd) {
    const std::string lines[] = {"library L", "entry One = ONE", "> first", "entry Two = TWO", "> second"};
    Bytes expected;
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(std::string(end) == "\r" ? "CR" : std::string(end) == "\n" ? "LF" : "CR LF");
        ScratchDirectory scratch;
        std::string body;
        for (const std::string& line : lines) body += line + end;
        ASSERT_EQ(build({textFile(scratch.path, "t.txt", body)}, scratch.path).status, 0);
        const Bytes library = readFile(scratch.path / "L.LIB");
        EXPECT_EQ(library.size(), 2 * sizeof(ItemRecord));
        if (expected.empty()) expected = library;
        EXPECT_EQ(library, expected);
    }
    // A CR LF across the 1 MiB piece boundary is one line end.
    ScratchDirectory scratch;
    std::string body = "library L\r\n";
    const std::size_t filler = (1u << 20) - body.size() - 2;
    body.append("#").append(filler, 'x').append("\r\n");
    body += "entry One = ONE\r\n> first\r\nentry Two = TWO\r\n> second\r\n";
    ASSERT_EQ(body[(1u << 20) - 1], '\r');
    const Printed printed = build({textFile(scratch.path, "t.txt", body)}, scratch.path);
    EXPECT_EQ(printed.err, "");
    EXPECT_EQ(readFile(scratch.path / "L.LIB"), expected);
}

// A text that describes no file is an error, not an empty success.
TEST(TextBuild, ATextThatDescribesNoFileIsAnError) {
    ScratchDirectory scratch;
    const fs::path out = scratch.path / "out";
    const std::string good = textFile(scratch.path, "good.txt", "library L\nentry One = ONE\n");
    const std::pair<std::string, std::string> cases[] = {
        {"empty.txt", ""}, {"comments.txt", "# one\n# two\n\n"}, {"mac.txt", "# old Mac text\r# two\r"}};
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        const std::string text = textFile(scratch.path, name, body);
        const Printed printed = build({good, text}, out);
        EXPECT_EQ(printed.status, 1);
        const std::size_t lineCount = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n') +
                                                               std::count(body.begin(), body.end(), '\r'));
        EXPECT_EQ(printed.err,
                  text + ":" + std::to_string(lineCount) +
                      ": describes no data file (library, menuset, headings, menu or settings)\n");
        EXPECT_FALSE(fs::exists(out / "L.LIB"));
    }
}

// The language of the demo sources: gap, "uses" for the reference boxes.
TEST(TextBuild, MenuSetTakesBoxesFromItsLibraryAndLaysOutTheBar) {
    ScratchDirectory scratch;
    const std::string text =
        textFile(scratch.path, "t.txt",
                 "library L\nentry Cut = CUT\n> Cuts.\n\n"
                 "menuset M\nuses L\ngap 2\nheading ~File\nheading ~Edit\nitem C~ut = CUT\n");
    ASSERT_EQ(build({text}, scratch.path).status, 0);
    const Bytes headings = readFile(scratch.path / "M.HGS");
    ASSERT_EQ(headings.size(), 36u);
    EXPECT_EQ(headings[16], 1);
    EXPECT_EQ(headings[18 + 16], 7);  // 1 + "File" + 2 blanks
    const Bytes menu = readFile(scratch.path / "M.MNU");
    ASSERT_EQ(menu.size(), 438u);
    EXPECT_EQ(menu[36], 2);    // shortcut "u"
    EXPECT_EQ(menu[37], 'B');  // under Edit
    // Length, text, blanks to the line's 76 characters as vlset keeps it.
    EXPECT_EQ(menu.substr(53, 77), std::string(1, '\x4c') + "Cuts." + std::string(71, ' '));

    const std::string missing =
        textFile(scratch.path, "m.txt", "menuset N\nuses L\nheading ~A\nitem ~X = NONE\n");
    const Printed printed = build({text, missing}, scratch.path / "none");
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.err, missing + ":4: not in L: NONE\n");
}

// A menu set's two files are replaced together: a failure at any step
// before both new files are in place leaves both old ones, and a failure
// between the two moves is finished by the next clean-up of the directory.
TEST(TextBuild, AMenuSetsTwoFilesChangeTogether) {
    struct Case {
        FileOperation operation;
        const char* file;
        bool finishedLater;  // the new pair, once the directory is cleaned up
    };
    const Case cases[] = {
        {FileOperation::create, "S.HGS", false}, {FileOperation::create, "S.MNU", false},
        {FileOperation::write, "S.HGS", false},  {FileOperation::write, "S.MNU", false},
        {FileOperation::flush, "S.HGS", false},  {FileOperation::flush, "S.MNU", false},
        {FileOperation::rename, "S.MNU", false}, {FileOperation::rename, "S.HGS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.operation)));
        ScratchDirectory scratch;
        const fs::path out = scratch.path / "out";
        const std::string old =
            textFile(scratch.path, "old.txt", "menuset S\nheading ~File\nitem ~Save = SAVE\n");
        ASSERT_EQ(build({old}, out).status, 0);
        const Bytes oldHeadings = readFile(out / "S.HGS"), oldMenu = readFile(out / "S.MNU");
        // A heading inserted before File: the items move to B.
        const std::string text = textFile(scratch.path, "new.txt",
                                          "menuset S\nheading ~Edit\nheading ~File\nunder B\n"
                                          "item ~Save = SAVE\n");
        failNextFileOperation(c.operation, c.file, 5);
        EXPECT_EQ(exitCodeOf([&] { build({text}, out); }), 5);
        clearFileFailures();
        if (c.finishedLater) finishInterruptedRewrites(out.string());
        EXPECT_EQ(readFile(out / "S.HGS") == oldHeadings, !c.finishedLater);
        EXPECT_EQ(readFile(out / "S.MNU") == oldMenu, !c.finishedLater);
        EXPECT_EQ(readFile(out / "S.HGS").size(), c.finishedLater ? 36u : 18u);
    }
}

// The build cleans up its directory as every rewrite does: what a killed
// build left goes, a user's look-alike files stay.
TEST(TextBuild, TheOutputDirectoryKeepsTheUsersLookAlikes) {
    ScratchDirectory scratch;
    const fs::path out = scratch.path / "out";
    fs::create_directories(out);
    for (const char* name :
         {".diary.vl4000000-1", ".bashrc.vl4000000-1", ".S.MNU.vl4000000-1", ".S.HGS.vl1-2"})
        writeFile(out / name, "left");
    const std::string text = textFile(scratch.path, "s.txt", "menuset S\nheading ~File\nitem ~Save = SAVE\n");
    ASSERT_EQ(build({text}, out).status, 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".bashrc.vl4000000-1", ".diary.vl4000000-1", "S.HGS", "S.MNU"}));
}

// A text of more libraries than the soft limit of descriptors allows open
// is written all the same, and every file is written and made durable
// before the first is moved into place: a failure at the last one leaves
// all the old files and nothing beside them.
TEST(TextBuild, ManyFilesPastTheSoftDescriptorLimitChangeAllOrNothing) {
    constexpr int libraries = 100;
    ScratchDirectory scratch;
    const fs::path out = scratch.path / "out";
    const auto textOf = [&](const std::string& name, const std::string& entry) {
        std::string text;
        for (int k = 0; k < libraries; ++k) text += "library L" + std::to_string(k) + "\n" + entry + "\n";
        return textFile(scratch.path, name, text);
    };
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit few = old;
    few.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const Printed first = build({textOf("old.txt", "entry Old = OLD")}, out);
    const std::string next = textOf("new.txt", "entry New = NEW");
    failNextFileOperation(FileOperation::flush, "L" + std::to_string(libraries - 1) + ".LIB", 5);
    const int failed = exitCodeOf([&] { build({next}, out); });
    clearFileFailures();
    setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(failed, 5);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++files;
        EXPECT_NE(readFile(entry.path()).find("Old"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(files, std::size_t(libraries));
    EXPECT_EQ(build({next}, out).status, 0);
    EXPECT_NE(readFile(out / "L0.LIB").find("New"), std::string::npos);
}

// The output directory is listed once, and still a file spelt in another
// case is the one replaced, not joined by a second.
TEST(TextBuild, AFileSpeltInAnotherCaseIsTheOneReplaced) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "wp5.lib", "old");
    ASSERT_EQ(build({textFile(scratch.path, "t.txt", "library WP5\nentry New = NEW\n")}, scratch.path).status,
              0);
    EXPECT_FALSE(fs::exists(scratch.path / "WP5.LIB"));
    EXPECT_NE(readFile(scratch.path / "wp5.lib").find("New"), std::string::npos);
}

Bytes headingRecord(std::string_view text, int column, int shortcut) {
    HeadingRecord h;
    h.text.assign(text);
    h.column = std::uint8_t(column);
    h.shortcut = std::uint8_t(shortcut);
    return Bytes(reinterpret_cast<const char*>(&h), sizeof h);
}

Bytes itemRecord(std::string_view text, int shortcut, char heading) {
    ItemRecord item;
    item.text.assign(text);
    item.shortcut = std::uint8_t(shortcut);
    item.heading = std::uint8_t(heading);
    item.macro.assign("M");
    return Bytes(reinterpret_cast<const char*>(&item), sizeof item);
}

// One fixture, each problem once.
TEST(TextCheck, EachProblemOnce) {
    ScratchDirectory scratch;
    const fs::path& d = scratch.path;
    // Headings: B takes A's shortcut letter; B overlaps C; D ends in column
    // 81, past the bar's last column.
    writeFile(d / "SET.HGS", headingRecord("Alpha", 1, 1) + headingRecord("Again", 8, 1) +
                                 headingRecord("Cee", 12, 1) + headingRecord("Dee", 79, 1));
    Bytes menu = itemRecord("One", 1, 'A') + itemRecord("Other", 1, 'A') + itemRecord("Far", 1, 'E');
    for (int k = 0; k < 21; ++k) menu += itemRecord("", 0, 'B');
    writeFile(d / "SET.MNU", menu);
    Bytes library = itemRecord("Lib", 0, '*');
    library[0] = 36;  // length above 35
    writeFile(d / "ODD.LIB", library + "xyz");
    SettingsRecord settings = defaultSettings({}, "GONE");
    writeFile(d / "VL.SET", Bytes(reinterpret_cast<const char*>(&settings), sizeof settings));
    const Printed printed = check(d);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.out,
              "ODD.LIB: record 2: size 441 is not a whole number of 438-byte records\n"
              "ODD.LIB: record 1: length byte 36 of the description above its capacity 35\n"
              "SET.HGS: record 2: shortcut letter A also used by heading 1\n"
              "SET.HGS: record 2: heading ends at column 12 and overlaps the next\n"
              "SET.HGS: record 4: heading ends at column 81, beyond column 80\n"
              "SET.MNU: record 2: shortcut letter O also used by record 1 of heading A\n"
              "SET.MNU: record 3: heading letter E has no heading in SET.HGS\n"
              "SET.MNU: record 24: more than 20 items under heading B\n"
              "VL.SET: record 1: default menu set GONE has no heading file\n");
}

// The bar's limits: a heading may end at column 80, and the bar holds 25
// headings, so that an item under the 26th letter has no heading.
TEST(TextCheck, TheBarEndsAtColumn80AndHoldsTwentyFiveHeadings) {
    ScratchDirectory scratch;
    const fs::path& d = scratch.path;
    writeFile(d / "EDGE.HGS", headingRecord("File", 1, 1) + headingRecord("Eeeeeee", 74, 1));
    Bytes bar;
    for (int k = 0; k < 27; ++k) bar += headingRecord(std::string(1, char('a' + k)), 1 + 2 * k, 1);
    writeFile(d / "WIDE.HGS", bar);
    writeFile(d / "WIDE.MNU", itemRecord("Under Y", 1, 'Y') + itemRecord("Under Z", 1, 'Z'));
    const Printed printed = check(d);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.out,
              "WIDE.HGS: record 26: more than 25 headings: the bar holds A to Y, the rest are not shown\n"
              "WIDE.MNU: record 2: heading letter Z has no heading in WIDE.HGS\n");
}

// A length byte beyond its field's capacity is reported at the record that
// holds it, whichever field it is and whichever reference box line.
TEST(TextCheck, ALengthBeyondItsCapacityNamesItsRecord) {
    const struct {
        std::size_t offset;
        int length;
        const char* report;
    } fields[] = {
        {0, 36, "length byte 36 of the description above its capacity 35"},
        {38, 15, "length byte 15 of the action above its capacity 14"},
        {53, 77, "length byte 77 of a reference box line above its capacity 76"},
        {53 + 4 * 77, 90, "length byte 90 of a reference box line above its capacity 76"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.report);
        ScratchDirectory scratch;
        Bytes second = itemRecord("Two", 0, '*');
        second[field.offset] = static_cast<char>(field.length);
        writeFile(scratch.path / "ODD.LIB", itemRecord("One", 0, '*') + second + itemRecord("Three", 0, '*'));
        const Printed printed = check(scratch.path);
        EXPECT_EQ(printed.status, 1);
        EXPECT_EQ(printed.out, std::string("ODD.LIB: record 2: ") + field.report + "\n");
    }
}

// Nothing checked is no clean bill: a directory of other files, or of a
// directory named like a data file, is not passed as clean.
TEST(TextCheck, ADirectoryWithoutDataFilesHadNothingToCheck) {
    ScratchDirectory scratch;
    writeFile(scratch.path / "NOTES.TXT", "notes");
    fs::create_directory(scratch.path / "OLD.LIB");
    const Printed printed = check(scratch.path);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.out, "");
    EXPECT_NE(printed.err.find("nothing to check"), std::string::npos) << printed.err;
}

TEST(TextCheck, DemoDataIsClean) {
    ScratchDirectory scratch;
    for (const auto& entry : fs::directory_iterator(demoDirectory()))
        fs::copy_file(entry.path(), scratch.path / entry.path().filename());
    SettingsRecord settings = defaultSettings({}, "WP5ADV");
    writeFile(scratch.path / "VL.SET", Bytes(reinterpret_cast<const char*>(&settings), sizeof settings));
    const Printed printed = check(scratch.path);
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.status, 0);
}

}  // namespace

// One lock owns every new file of a build: a text of several times more
// files than the hard limit of descriptors allows open is built, all or
// nothing, and a build leaves nothing of its own beside the files.
TEST(TextBuild, ManyFilesPastTheHardDescriptorLimitChangeAllOrNothing) {
    constexpr int libraries = 200;
    ScratchDirectory scratch;
    const fs::path out = scratch.path / "out";
    const auto textOf = [&](const std::string& name, const std::string& word) {
        std::string text = "menuset S\nheading ~" + word + "\nitem ~" + word + " = CUT\n> box\n";
        for (int k = 0; k < libraries; ++k)
            text += "library L" + std::to_string(k) + "\nentry " + word + " = X\n";
        return textFile(scratch.path, name, text);
    };
    const std::string old = textOf("old.txt", "Old"), next = textOf("new.txt", "New");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit few{32, 32};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(10);
        if (build({old}, out).status != 0) _exit(11);
        failNextFileOperation(FileOperation::flush, "L150.LIB", 5);
        const int failed = exitCodeOf([&] { build({next}, out); });
        clearFileFailures();
        if (failed != 5) _exit(12);
        for (const auto& entry : fs::directory_iterator(out))
            if (readFile(entry.path()).find("Old") == std::string::npos) _exit(13);
        _exit(build({next}, out).status == 0 ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++files;
        EXPECT_NE(readFile(entry.path()).find("New"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(files, std::size_t(libraries + 2));
}
