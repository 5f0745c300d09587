// The record formats of VL.SET, .HGS, .MNU and .LIB, byte for byte as the
// resident menu program reads them, with their readers and writers.
// Every record type is its on-disk layout: all fields are bytes, no padding.
#pragma once

#include "common/adapters.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RecordFile;

// A length byte followed by up to N characters of code page 437.
template <std::size_t N>
struct CountedString {
    std::uint8_t length = 0;
    std::array<std::uint8_t, N> chars{};

    // A length above the capacity is taken as the capacity.
    std::string str() const { return std::string(view()); }
    std::string_view view() const {
        std::size_t n = length > N ? N : length;
        return std::string_view(reinterpret_cast<const char*>(chars.data()), n);
    }
    // Cut to N; bytes after the length are zero.
    void assign(std::string_view text) {
        std::size_t n = text.size() > N ? N : text.size();
        if (n != 0) std::memmove(chars.data(), text.data(), n);  // text may lie in chars itself
        std::fill(chars.begin() + static_cast<std::ptrdiff_t>(n), chars.end(), std::uint8_t{0});
        length = static_cast<std::uint8_t>(n);
    }
    // What every writer stores: the length cut to the capacity, zeros after it.
    void normalise() { assign(str()); }
};

// ---- Names ----------------------------------------------------------------------

// The one rule for a name that becomes a data file's base name (a menu set,
// a library), wherever it comes from: 1 to 8 characters once blanks are
// removed, each one the directory search lists (isFileNameCharacter), so
// that every name taken can be found again.
bool usableFileName(std::string_view name);
// The name as the files are named: without its blanks.
std::string fileNameWithoutBlanks(std::string_view name);

// ---- VL.SET -----------------------------------------------------------------

enum ScreenComponent : std::uint8_t {
    componentHeadings = 1,
    componentHeadingShortcuts,
    componentHeadingHighlighter,
    componentHeadingHighlighterShortcuts,
    componentHeadingBar,
    componentWindowInterior,
    componentWindowShortcuts,
    componentWindowHighlighter,
    componentWindowHighlighterShortcuts,
    componentWindowFrame
};
// The record keeps the mode as a byte; a byte above 9 names no mode.
enum DisplayMode : std::uint8_t {
    modeNoAdapter = 0,  // no adapter was recognised
    modeEgaVgaNormal,
    modeEgaVgaFont,
    modeHerculesPlus,
    modeHerculesSixFont,
    modeHerculesTwelveFont,
    modeCgaMcga,
    modeStandardMonochrome,
    modeStandardColor,
    modeLcd
};
constexpr int displayModeCount = 9;  // modes 1..9 have a name and a table
// The two Hercules font modes, where a component has a font and attributes
// instead of colours.
constexpr bool isFontAttributeMode(std::uint8_t mode) {
    return mode == modeHerculesSixFont || mode == modeHerculesTwelveFont;
}
using MouseCombination = std::uint8_t;  // 1..7: Left 1 + Right 2 + Center 4

struct SettingsRecord {
    std::array<std::uint8_t, 10> foreground{};  // component k at [k-1]
    std::array<std::uint8_t, 10> background{};
    std::uint8_t displayMode = 0;
    CountedString<8> defaultMenuSet;
    CountedString<45> filesLocation;
    std::uint8_t menuHotkeyScan = 0;
    std::uint8_t repeatHotkeyScan = 0;
    std::uint8_t menuHotkeyLetter = 0;
    std::uint8_t repeatHotkeyLetter = 0;
    std::array<CountedString<15>, 7> mouseCommand{};  // combination k at [k-1]
    std::array<CountedString<35>, 7> mouseDescription{};
};
static_assert(sizeof(SettingsRecord) == 444);

// The names the settings screens give the record's values. Components and
// mouse combinations count from 1 (index 0 unused); display modes, fonts and
// attribute bits from 0.
constexpr std::array<std::string_view, 11> componentNames{"",
                                                          "Headings",
                                                          "Heading Shortcuts",
                                                          "Heading Highlighter",
                                                          "Heading Highlighter Shortcuts",
                                                          "Heading Bar",
                                                          "Window Interior",
                                                          "Window Shortcuts",
                                                          "Window Highlighter",
                                                          "Window Highlighter Shortcuts",
                                                          "Window Frame"};
constexpr std::array<std::string_view, 8> mouseCombinationNames{
    "", "Left", "Right", "Left-Right", "Center", "Left-Center", "Right-Center", "Left-Right-Center"};
constexpr std::array<std::string_view, 10> displayModeNames{"no adapter recognised",
                                                            "EGA/VGA Normal Mode",
                                                            "EGA/VGA Font Mode",
                                                            "Hercules Graphics Card Plus",
                                                            "Hercules 6-Font Mode",
                                                            "Hercules 12-Font Mode",
                                                            "CGA/MCGA",
                                                            "Standard Monochrome",
                                                            "Standard Color",
                                                            "LCD"};
constexpr std::array<std::string_view, 6> sixFontNames{"Normal",    "Italics",       "Superscript",
                                                       "Subscript", "Dbl Underline", "Small"};
constexpr std::array<std::string_view, 12> twelveFontNames{
    "Normal",      "Dbl Underline", "Italics", "Small Caps", "Outline",    "Subscript",
    "Superscript", "Fine",          "Small",   "Large",      "Very Large", "Extra Large"};
// Bits 1, 2, 4 and 8 of a font mode's background byte.
constexpr std::array<std::string_view, 4> attributeNames{"Underline", "Strikeout", "Inverse", "Bold"};

struct ColourTable {
    std::array<std::uint8_t, 10> foreground;
    std::array<std::uint8_t, 10> background;
};
constexpr ColourTable colourSet{{7, 15, 1, 15, 1, 1, 15, 7, 15, 1}, {0, 0, 7, 7, 0, 7, 7, 1, 1, 7}};
constexpr ColourTable fontModeSet{{3, 7, 1, 1, 1, 3, 7, 1, 1, 7}, {1, 1, 7, 7, 0, 1, 1, 7, 7, 1}};
constexpr ColourTable monochromeSet{{7, 15, 0, 0, 7, 7, 15, 0, 0, 7}, {0, 0, 7, 7, 0, 0, 0, 7, 7, 0}};
constexpr ColourTable fontAttributeSet{{0, 2, 0, 2, 0, 0, 2, 0, 2, 0}, {0, 0, 4, 4, 0, 4, 4, 0, 0, 4}};

constexpr ColourTable noColourSet{{}, {}};

// The default table of a display mode (1..9); noColourSet for 0 and anything
// outside 1..9.
const ColourTable& colourTableFor(std::uint8_t mode);

DisplayMode displayModeFor(const AdapterFlags& adapters);
SettingsRecord defaultSettings(const AdapterFlags& adapters, std::string_view defaultMenuSet);

// path is a DOS path (data directory + "VL.SET").
// Create stores every string with zeros after its length (see
// CountedString::normalise). Save writes the record exactly as held, so a
// record loaded and saved is rewritten byte for byte whatever lies after its
// strings; it writes record 0 only: bytes beyond it in a longer file stay as
// they were.
int tryCreateSettingsFile(std::string_view path, const SettingsRecord& record);  // DOS error
void createSettingsFile(std::string_view path, const SettingsRecord& record);
void loadSettings(std::string_view path, SettingsRecord& record);
void saveSettings(std::string_view path, const SettingsRecord& record);  // never creates

// Bytes of the record that one settings screen owns: a field, or one
// component's colour byte, or one mouse combination's command.
struct SettingsField {
    std::size_t offset = 0, size = 0;
};
inline constexpr SettingsField displayModeField{offsetof(SettingsRecord, displayMode), 1};
inline constexpr SettingsField allColoursField{offsetof(SettingsRecord, foreground), 20};  // both tables
inline constexpr SettingsField defaultMenuSetField{offsetof(SettingsRecord, defaultMenuSet),
                                                   sizeof(SettingsRecord::defaultMenuSet)};
inline constexpr SettingsField filesLocationField{offsetof(SettingsRecord, filesLocation),
                                                  sizeof(SettingsRecord::filesLocation)};
inline constexpr SettingsField hotkeysField{offsetof(SettingsRecord, menuHotkeyScan), 4};
static_assert(offsetof(SettingsRecord, background) == offsetof(SettingsRecord, foreground) + 10);
static_assert(offsetof(SettingsRecord, repeatHotkeyLetter) == offsetof(SettingsRecord, menuHotkeyScan) + 3);
// Component k (1..10): its foreground, its background.
constexpr SettingsField foregroundField(int component) {
    return {offsetof(SettingsRecord, foreground) + static_cast<std::size_t>(component - 1), 1};
}
constexpr SettingsField backgroundField(int component) {
    return {offsetof(SettingsRecord, background) + static_cast<std::size_t>(component - 1), 1};
}
// Combination k (1..7): its command, its description.
constexpr SettingsField mouseCommandField(int combination) {
    return {offsetof(SettingsRecord, mouseCommand) +
                static_cast<std::size_t>(combination - 1) * sizeof(CountedString<15>),
            sizeof(CountedString<15>)};
}
constexpr SettingsField mouseDescriptionField(int combination) {
    return {offsetof(SettingsRecord, mouseDescription) +
                static_cast<std::size_t>(combination - 1) * sizeof(CountedString<35>),
            sizeof(CountedString<35>)};
}
// VL.SET read again and only the given fields taken from record, in one
// safe rewrite: what another program saved in the others stays. The record
// becomes the one now in the file. Never creates.
void saveSettingsFields(std::string_view path, SettingsRecord& record,
                        std::initializer_list<SettingsField> fields);

// ---- .HGS ---------------------------------------------------------------------

struct HeadingRecord {
    CountedString<15> text;
    std::uint8_t column = 0;
    std::uint8_t shortcut = 0;
};
static_assert(sizeof(HeadingRecord) == 18);

// One heading as an editor holds it (text without blanks and tabs).
struct HeadingEntry {
    std::string text;  // capacity 15
    std::uint8_t column = 0;
    std::uint8_t shortcut = 0;
};

// Readers open the file as it is (a missing file ends the program): callers
// test FileExists first. Every whole record is returned, however many.
std::vector<HeadingRecord> readHeadings(std::string_view path);
void createEmptyHeadings(std::string_view path);
void writeHeadings(std::string_view path, const std::vector<HeadingRecord>& headings);
std::vector<HeadingEntry> readHeadingEntries(std::string_view path);  // blanks removed

constexpr int maxHeadings = 25;  // letters 'A' to 'Y'

// Headings numbered 1 to 25 (index 0 unused), as the headings editor and the
// builder's heading chooser hold them; entry i carries the letter 64 + i.
using HeadingEntryTable = std::array<HeadingEntry, maxHeadings + 1>;

// Empties the table and reads up to 25 headings of the heading file into
// entries 1 to n, every blank and tab removed; a missing file is created
// empty. Returns n.
int loadHeadingEntries(std::string_view path, HeadingEntryTable& table);
int headingGap(const std::vector<HeadingRecord>& headings);  // 3 below two headings

// ---- .MNU and .LIB -------------------------------------------------------------

struct ItemRecord {
    CountedString<35> text;
    std::uint8_t shortcut = 0;
    std::uint8_t heading = 0;
    CountedString<14> macro;
    std::array<CountedString<76>, 5> referenceBox{};
};
static_assert(sizeof(ItemRecord) == 438);

struct ItemNode {
    std::uint16_t recordIndex = 0;
    std::string displayText;  // capacity 39: a blank, the text, blanks to 39
    std::string macro;        // capacity 14
    std::uint8_t shortcut = 0;
    std::uint8_t heading = 0;
    std::array<std::string, 5> referenceBox;  // capacity 76 each
};
using ItemList = std::list<ItemNode>;  // doubly linked, file order

ItemNode nodeFromRecord(const ItemRecord& record, std::uint16_t recordIndex);
ItemRecord menuRecordFromNode(const ItemNode& node);
ItemRecord libraryRecordFromNode(const ItemNode& node);

ItemList readItemFile(std::string_view path);
void writeMenuFile(std::string_view path, const ItemList& items);
void writeLibraryFile(std::string_view path, const ItemList& items);  // nothing when empty

// ---- Library entries held flat ---------------------------------------------------

// An ItemNode's fields in fixed storage, each counted string at its capacity
// as in the file: a library of any size is a pool of these, with no
// allocation per entry or per field.
struct LibraryEntry {
    CountedString<39> displayText;  // a blank, the text, blanks to 39
    // From here to the reference box's end in the record's order, so that
    // reading a record copies them in one piece.
    std::uint8_t shortcut = 0;
    std::uint8_t heading = 0;
    CountedString<14> macro;
    std::array<CountedString<76>, 5> referenceBox{};
    std::uint16_t recordIndex = 0;  // 16 bits: never used to find an entry
};

// Records of a pool chunk. A chunk is larger than the allocator's largest
// threshold for mapping a block on its own (32 MiB in glibc), so that each
// one always comes from the system and goes back to it when freed; pages of
// it never written cost nothing.
constexpr std::size_t entriesPerChunk = std::size_t{1} << 17;

// The entries of one list: records appended to a pool of fixed-size chunks
// that never move, and the list order as record numbers, so that Ins and Del
// move 4-byte numbers. A record taken out stays in the pool until the list
// is released, which gives every chunk back.
struct LibraryEntries {
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::uint32_t records = 0;         // taken from the pool so far
    std::vector<std::uint32_t> order;  // record numbers in list order
};

std::size_t entryCount(const LibraryEntries& entries);
// The entry at a position of the list (below entryCount).
LibraryEntry& entryAt(const LibraryEntries& entries, std::size_t position);
// Empty, the pool given back to the system.
void releaseEntries(LibraryEntries& entries);
// Empty at once; a large pool goes back to the system on a thread of its
// own, so that the screen drawn next does not wait for its pages.
void releaseEntriesAside(LibraryEntries& entries);
// A copy of entry at a position (at most entryCount), in a new record.
void insertEntry(LibraryEntries& entries, std::size_t position, const LibraryEntry& entry);
void appendEntry(LibraryEntries& entries, const LibraryEntry& entry);
void eraseEntry(LibraryEntries& entries, std::size_t position);
// Room for up to `wanted` records at the end of the pool, within one chunk:
// their first, and how many there are in `room` (at least 1). Records written
// there join the list with appendFreshEntries.
LibraryEntry* freshEntryRoom(LibraryEntries& entries, std::size_t wanted, std::size_t& room);
// The next `count` records of the pool appended to the list in pool order.
void appendFreshEntries(LibraryEntries& entries, std::size_t count);

// As nodeFromRecord, into fixed storage; the links are left alone. The
// record may lie in the entry's own memory, as records read straight into
// the nodes do.
void entryFromRecord(const ItemRecord& record, std::uint16_t recordIndex, LibraryEntry& entry);
ItemRecord libraryRecordFromEntry(const LibraryEntry& entry);
ItemNode nodeFromEntry(const LibraryEntry& entry);
// Every record of the file appended, in order.
void readLibraryEntries(std::string_view path, LibraryEntries& entries);
void writeLibraryEntries(std::string_view path, const LibraryEntries& entries);  // nothing when empty

// Whether an item of a menu file names the heading letter (reads up to the
// first one that does).
bool menuHasHeading(std::string_view path, std::uint8_t letter);
// The letter an item's heading letter becomes after heading number `heading`
// was inserted (step +1) or deleted (step -1). Only heading letters move
// ("A" to "Y", and back from the "Z" an insertion can make); any other byte
// ("*", lower case) stays.
std::uint8_t renumberedLetter(std::uint8_t letter, int heading, int step);
// Renumbers the heading letters of a whole menu file (renumberedLetter on
// every item) in one safe rewrite: every other byte stays, a partial record
// at the end included, and a failure in the middle leaves the old file. No
// rewrite when no letter changes.
void renumberHeadingLetters(std::string_view path, int heading, int step);
// The same into out (opened for update, left open for closeRecordFilePair);
// false, with out not opened, when no letter changes.
bool startRenumberedMenu(RecordFile& out, std::string_view path, int heading, int step);
// The two files of a menu set changed as one: the heading file written and
// the menu file renumbered, both replaced or neither, whenever the program
// ends (closeRecordFilePair). Without a menu file, or with no letter to
// change, only the heading file is written.
void writeHeadingsWithMenu(std::string_view headingPath, const std::vector<HeadingRecord>& headings,
                           std::string_view menuPath, int heading, int step);
