// Dump then build gives the same bytes: the demo data, and random records
// within the capacities, every byte value in every text field.
#include "tests/vltext/vltext_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace fs = std::filesystem;

namespace {

// The demo set's files, alone and as menu sets named together.
TEST(TextRoundTrip, EveryDemoFileAloneAndInPairs) {
    ScratchDirectory scratch;
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(demoDirectory())) all.push_back(entry.path().string());
    // The count keeps an empty or partly made demo directory from passing; a file added to the
    // demo set changes it.
    ASSERT_EQ(all.size(), 12u);
    std::sort(all.begin(), all.end());
    for (const std::string& file : all) {
        SCOPED_TRACE(file);
        const Printed text = dump({file});
        ASSERT_EQ(text.status, 0);
        EXPECT_EQ(text.err, "");
        // Each file is built into a directory with its own name, as WP5.LIB/WP5.LIB, so the count
        // of entries below can prove that build wrote one file and nothing else.
        const fs::path out = scratch.path / fs::path(file).filename();
        ASSERT_EQ(build({textFile(scratch.path, "one.txt", text.out)}, out).status, 0);
        EXPECT_EQ(readFile(out / fs::path(file).filename()), readFile(file));
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
    const Printed text = dump(all);
    ASSERT_EQ(text.status, 0);
    // Named together, WP5ADV.HGS and WP5ADV.MNU become one menuset block, and no headings block of
    // their own is left.
    EXPECT_NE(text.out.find("menuset WP5ADV\n"), std::string::npos);
    EXPECT_EQ(text.out.find("headings WP5ADV"), std::string::npos);
    const fs::path out = scratch.path / "all";
    ASSERT_EQ(build({textFile(scratch.path, "all.txt", text.out)}, out).status, 0);
    for (const std::string& file : all)
        EXPECT_EQ(readFile(out / fs::path(file).filename()), readFile(file)) << file;
}

// What a menu set looks like as text: letters, shortcuts, columns as stored.
TEST(TextRoundTrip, MenuSetTextShowsEveryField) {
    ScratchDirectory scratch;
    std::vector<HeadingRecord> headings(2);
    // Shortcuts count from 1 over the stored bytes: 2 in " My File" is the M, shown as "\s~My
    // File". Column 1 is where the first heading falls anyway, so it gets no column line.
    headings[0].text.assign(" My File");
    headings[0].column = 1;
    headings[0].shortcut = 2;
    // The 9 lies beyond the five bytes of "Edit~", so no ~ can mark it and it needs a line of its
    // own. The stored ~ is escaped so that it is not read as a mark.
    headings[1].text.assign("Edit~");
    headings[1].column = 20;   // not where the gap would put it
    headings[1].shortcut = 9;  // beyond the text
    std::vector<ItemRecord> items(3);
    items[0].text.assign("Caf\x82 = Bar");
    items[0].shortcut = 1;
    items[0].heading = 'B';
    items[0].macro.assign("|k");
    // Of the two leading blanks only the first becomes \s, and so does the closing one. The last
    // backslash is doubled because \s follows it, while the one in C:\WP50 can stand alone.
    items[0].referenceBox[0].assign("  two blanks, a tab\t, C:\\WP50\\ ");  // not filled up
    items[0].referenceBox[1].assign("Filled up" + std::string(67, ' '));
    items[0].referenceBox[2].assign(std::string(76, ' '));
    items[1].text.assign("Z\x01");
    // The items belong to B, Z and A and come out in that order: dump keeps the stored order and
    // does not sort by heading. Z is written as \x5a, not as a letter.
    items[1].heading = 'Z';
    items[1].macro.assign(std::string("\0\xff", 2));
    items[2].text.assign("Back");
    items[2].shortcut = 4;
    items[2].heading = 'A';
    // 36 is two heading records of 18 bytes; an item record takes 438. The vectors' memory is
    // written as it stands, so the structures must match the file's layout without padding.
    writeFile(scratch.path / "XY.HGS", Bytes(reinterpret_cast<const char*>(headings.data()), 36));
    writeFile(scratch.path / "XY.MNU", Bytes(reinterpret_cast<const char*>(items.data()), 3 * 438));
    const Printed text = dump({(scratch.path / "XY.MNU").string(), (scratch.path / "XY.HGS").string()});
    EXPECT_EQ(text.out,
              "menuset XY\n\n"
              "heading \\s~My File\n"
              "\n"
              "heading Edit\\~\n"
              "shortcut 9\n"
              "column 20\n"
              "\n"
              "under B\n"
              "item ~Café \\= Bar = |k\n"
              ">| \\s two blanks, a tab○, C:\\WP50\\\\\\s\n> Filled up\n> \\s\n>\n>\n\n"
              "under \\x5a\n"
              "item Z☺ = \\x00\\xff\n>\n>\n>\n>\n>\n\n"
              "under A\n"
              "item Bac~k = \n>\n>\n>\n>\n>\n\n");
    ASSERT_EQ(build({textFile(scratch.path, "xy.txt", text.out)}, scratch.path / "out").status, 0);
    EXPECT_EQ(readFile(scratch.path / "out/XY.HGS"), readFile(scratch.path / "XY.HGS"));
    EXPECT_EQ(readFile(scratch.path / "out/XY.MNU"), readFile(scratch.path / "XY.MNU"));
}

// vlset fills reference box lines to 76 characters and the location of files
// to 45: the text shows them without the blanks; a value not filled up is
// marked with "|". Every form builds back to the same bytes.
TEST(TextRoundTrip, FilledFieldsShowWithoutTheirBlanks) {
    ScratchDirectory scratch;
    struct BoxCase {
        std::string bytes;
        std::string line;
    };
    // The mark keeps like values apart: "> \s" is 76 blanks, ">| \s" is one blank and ">" is
    // length 0. Without the "|" the builder could not tell "Cuts." from the same word filled up to
    // 76.
    const BoxCase boxes[] = {
        {"Cuts the block." + std::string(61, ' '), "> Cuts the block."},
        {std::string(76, ' '), "> \\s"},
        {"", ">"},
        {" x" + std::string(74, ' '), "> \\sx"},
        {std::string(76, 'w'), "> " + std::string(76, 'w')},
        {"Cuts.", ">| Cuts."},
        {"a  ", ">| a \\s"},
        {" ", ">| \\s"},
    };
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.line);
        ItemRecord item;
        item.text.assign("Cut");
        item.heading = '*';
        item.macro.assign("CUT");
        item.referenceBox[1].assign(c.bytes);
        const Bytes bytes(reinterpret_cast<const char*>(&item), sizeof item);
        writeFile(scratch.path / "L.LIB", bytes);
        const Printed text = dump({(scratch.path / "L.LIB").string()});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out, "library L\n\nentry Cut = CUT\n>\n" + c.line + "\n>\n>\n>\n\n");
        ASSERT_EQ(build({textFile(scratch.path, "l.txt", text.out)}, scratch.path / "out").status, 0);
        EXPECT_EQ(readFile(scratch.path / "out/L.LIB"), bytes);
    }
    struct LocationCase {
        std::string bytes;
        std::string line;
    };
    const LocationCase locations[] = {
        {"C:\\WP50" + std::string(38, ' '), "Location of Files = C:\\WP50\n"},
        {std::string(45, ' '), "Location of Files = \\s\n"},
        {"", "Location of Files =\n"},
        {"C:\\WP50", "Location of Files =| C:\\WP50\n"},
    };
    for (const LocationCase& c : locations) {
        SCOPED_TRACE(c.line);
        SettingsRecord settings = defaultSettings(AdapterFlags{}, "WP5ADV");
        settings.filesLocation.assign(c.bytes);
        const Bytes bytes(reinterpret_cast<const char*>(&settings), sizeof settings);
        writeFile(scratch.path / "VL.SET", bytes);
        const Printed text = dump({(scratch.path / "VL.SET").string()});
        ASSERT_EQ(text.status, 0) << text.err;
        // The line ends on both sides tie the match to a whole line, so a stray "|" or blank after
        // the value fails.
        EXPECT_NE(text.out.find("\n" + c.line), std::string::npos) << text.out;
        ASSERT_EQ(build({textFile(scratch.path, "s.txt", text.out)}, scratch.path / "out").status, 0);
        EXPECT_EQ(readFile(scratch.path / "out/VL.SET"), bytes);
    }
    // "|" marks the location only: elsewhere it is a mistake, not a value.
    const std::string wrong = textFile(scratch.path, "w.txt", "settings\nDefault Menu Set =| WP5ADV\n");
    const Printed printed = build({wrong}, scratch.path / "wrong");
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.err, wrong + ":2: \"=|\" belongs to the location of files only\n");
}

// A file that cannot be read gives no text at all, and the system's reason.
TEST(TextRoundTrip, AnUnreadableFileWritesNoText) {
    ScratchDirectory scratch;
    const std::string missing = (scratch.path / "NOSUCH.MNU").string();
    const std::string directory = (scratch.path / "DIR.LIB").string();
    fs::create_directories(directory);
    writeFile(scratch.path / "VL.SET", "short");
    const std::string shortSettings = (scratch.path / "VL.SET").string();
    // A readable library comes first, and still nothing is printed: dump has to read every file
    // before it writes any text. It also goes on past the first failure, since all three messages
    // are expected, in the order of the arguments.
    const Printed printed = dump({(demoDirectory() / "WP5.LIB").string(), missing, directory, shortSettings});
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.err, missing + ": cannot read: No such file or directory\n" + directory +
                               ": cannot read: Is a directory\n" + shortSettings +
                               ": 5 bytes, too short for the settings record of 444\n");
}

// git hands textconv a copy named XXXXXX_NAME.EXT: the text still says NAME.
TEST(TextRoundTrip, TemporaryCopyKeepsTheName) {
    EXPECT_EQ(baseNameOf("/tmp/aB3dE9_WP5ADV.MNU"), "WP5ADV");
    EXPECT_EQ(baseNameOf("/tmp/aB3dE9_VL.SET"), "VL");
    EXPECT_EQ(baseNameOf("menus/wp5.lib"), "WP5");
    // Six characters and an underscore alone do not make a temporary copy: this name stays whole.
    EXPECT_EQ(baseNameOf("ABCDEF_X.MNU"), "ABCDEF_X");
    EXPECT_EQ(kindOfName("/tmp/aB3dE9_VL.SET"), FileKind::settings);
    EXPECT_EQ(kindOfName("x.hgs"), FileKind::headings);
    EXPECT_EQ(kindOfName("README"), FileKind::unknown);
}

template <std::size_t N>
void randomString(std::mt19937& random, CountedString<N>& field) {
    // Clearing first leaves zeros after the length. Old bytes there would make dump report them
    // and the rebuilt file differ. The length runs from 0 to N, both included.
    field = CountedString<N>();
    field.length = std::uint8_t(random() % (N + 1));
    for (std::size_t i = 0; i < field.length; ++i) field.chars[i] = std::uint8_t(random() % 256);
}

template <typename Record>
Bytes asBytes(const std::vector<Record>& records) {
    return Bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

// A fixed seed: the same thousands of records every run.
TEST(TextRoundTrip, RandomRecordsWithinTheCapacities) {
    ScratchDirectory scratch;
    // The standard fixes what mt19937 yields for a seed. The values are cut down with % and not
    // with the library's distributions, whose results may differ from one library to another.
    std::mt19937 random(15);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<HeadingRecord> headings(random() % 26);
        for (HeadingRecord& h : headings) {
            randomString(random, h.text);
            h.column = std::uint8_t(random() % 256);
            h.shortcut = std::uint8_t(random() % 20);
        }
        std::vector<ItemRecord> menu(random() % 40), library(random() % 40);
        for (auto* items : {&menu, &library}) {
            for (ItemRecord& item : *items) {
                randomString(random, item.text);
                randomString(random, item.macro);
                for (auto& line : item.referenceBox) {
                    randomString(random, line);
                    // Filled up with blanks, as vlset keeps them, a third of the time.
                    if (random() % 3 == 0) {
                        // The loop starts at the old length, so the length may be set only
                        // afterwards.
                        for (std::size_t i = line.length; i < line.chars.size(); ++i) line.chars[i] = ' ';
                        line.length = std::uint8_t(line.chars.size());
                    }
                }
                item.shortcut = std::uint8_t(random() % 40);
                // One time in three the heading is any byte; otherwise it is a letter from A to Y,
                // the 25 that the largest set of headings above can fill.
                item.heading = std::uint8_t(random() % 3 == 0 ? random() % 256 : 'A' + random() % 25);
            }
        }
        std::vector<SettingsRecord> settings(1);
        SettingsRecord& s = settings[0];
        for (auto& b : s.foreground) b = std::uint8_t(random() % 256);
        for (auto& b : s.background) b = std::uint8_t(random() % 256);
        // This stays within 0 to 11 and the repeat key's letter within A to Z; the other single
        // bytes of the record take any value.
        s.displayMode = std::uint8_t(random() % 12);
        randomString(random, s.defaultMenuSet);
        randomString(random, s.filesLocation);
        s.menuHotkeyScan = std::uint8_t(random() % 256);
        s.repeatHotkeyScan = std::uint8_t(random() % 256);
        s.menuHotkeyLetter = std::uint8_t(random() % 256);
        s.repeatHotkeyLetter = std::uint8_t('A' + random() % 26);
        for (auto& c : s.mouseCommand) randomString(random, c);
        for (auto& d : s.mouseDescription) randomString(random, d);

        const fs::path in = scratch.path / ("in" + std::to_string(round));
        fs::create_directories(in);
        // R.HGS and R.MNU share a base name, as the two files of a menu set do. R.LIB has that
        // name too and must still be rebuilt as a file of its own.
        const std::vector<std::pair<std::string, Bytes>> files = {{"R.HGS", asBytes(headings)},
                                                                  {"R.MNU", asBytes(menu)},
                                                                  {"R.LIB", asBytes(library)},
                                                                  {"VL.SET", asBytes(settings)}};
        std::vector<std::string> paths;
        for (const auto& [name, bytes] : files) {
            writeFile(in / name, bytes);
            paths.push_back((in / name).string());
        }
        const Printed text = dump(paths);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.err, "");
        const fs::path out = scratch.path / ("out" + std::to_string(round));
        const Printed built = build({textFile(scratch.path, "r.txt", text.out)}, out);
        ASSERT_EQ(built.status, 0) << built.err << text.out;
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(readFile(out / name), bytes) << name << "\n" << text.out;
    }
}

// Other writers leave bytes after a length: dump says so, the rebuilt file
// has zeros there and nothing else changes.
TEST(TextRoundTrip, BytesAfterALengthAreToldAndZeroed) {
    ScratchDirectory scratch;
    std::vector<ItemRecord> items(2);
    items[0].text.assign("Bold");
    items[1].text.assign("Italic");
    items[1].heading = '*';
    items[0].heading = '*';
    Bytes clean = asBytes(items);
    Bytes dirty = clean;
    // A record starts with its text: the length byte at 0, then "Italic" at 1 to 6, so offset 10
    // is past it.
    dirty[438 + 10] = 'x';          // text of record 2 after "Italic"
    // The five box lines of 77 bytes end the record, and 438 - 5 * 77 = 53 is where the first one
    // starts. Its length is 0, which puts byte 50 beyond it. Both changed bytes lie in record 2,
    // hence "in 1 records" below.
    dirty[438 + 53 + 50] = '\x07';  // reference line 1 of record 2
    dirty += "tail";                // not a whole record
    writeFile(scratch.path / "OLD.LIB", dirty);
    const Printed text = dump({(scratch.path / "OLD.LIB").string()});
    // Leftover bytes are only warned about: the status stays 0 and the text builds, here to the
    // 876 clean bytes without "tail".
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(
        text.err,
        (scratch.path / "OLD.LIB").string() +
            ": record 2: bytes after a text's length are not zero (in 1 records); the rebuilt file has zeros "
            "there\n" +
            (scratch.path / "OLD.LIB").string() + ": 4 bytes after the last whole record are left out\n");
    ASSERT_EQ(build({textFile(scratch.path, "old.txt", text.out)}, scratch.path / "out").status, 0);
    EXPECT_EQ(readFile(scratch.path / "out/OLD.LIB"), clean);
}

// The glyphs carry code page 437 both ways; what the language uses is escaped.
TEST(TextFields, EncodingsAreReadableAndExact) {
    struct Case {
        std::string bytes;
        // The shortcut's position counted from 1, or 0 for none.
        std::size_t mark;
        // True for a text that stands before a " = " on its line, where its own = has to be
        // escaped.
        bool split;
        std::string text;
    };
    const Case cases[] = {
        {"Bold", 1, false, "~Bold"},
        {"\x82t\x82", 0, false, "été"},
        {std::string("\0\x01\x09\x7f\xb0\xdb\xff", 7), 0, false, "\\x00☺○⌂░█\\xff"},
        {"  x ", 0, false, "\\s x\\s"},
        {"a~b", 3, false, "a\\~~b"},
        {"C:\\WP50\\", 0, false, "C:\\WP50\\"},
        {"\\s\\x41\\", 0, false, "\\\\s\\\\x41\\"},
        {"a = b", 0, true, "a \\= b"},
        {"\\", 1, false, "~\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encodeField(c.bytes, c.mark, true, c.split), c.text);
        std::string back;
        // No case expects 99, so a decodeField that leaves the mark untouched fails even where 0
        // is expected.
        std::size_t mark = 99;
        EXPECT_EQ(decodeField(c.text, back, &mark), "");
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(mark, c.mark);
    }
    // Every byte alone, with blanks around it.
    for (int b = 0; b < 256; ++b) {
        // The outer blanks are written \s, which puts an escape right after each byte: a backslash
        // here must not merge with the \s behind it. The value 32 gives three blanks in a row.
        const std::string bytes = std::string(" ") + char(b) + " ";
        std::string back;
        EXPECT_EQ(decodeField(encodeField(bytes), back), "");
        EXPECT_EQ(back, bytes) << b;
    }
}

}  // namespace

namespace {

// A text that cannot be written out is a failure, not an empty success.
TEST(TextRoundTrip, DumpIntoAFullDiskFails) {
    // On Linux /dev/full opens normally and fails each write for lack of space.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    Capture c;
    // The status is taken before fclose, so dumpFiles has to flush the stream itself; text still
    // in the buffer would otherwise pass for written.
    const int status = dumpFiles({(demoDirectory() / "WP5.LIB").string()}, full, c.err);
    std::fclose(full);
    const Printed printed = c.finish(status);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.err, "vltext: writing the text failed\n");
}

}  // namespace
