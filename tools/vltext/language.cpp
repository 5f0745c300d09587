// The text language: reading texts into records, and writing records as text.
#include "tools/vltext/vltext.h"

#include "console/codepage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <unordered_map>

#include <unistd.h>

namespace {

// Reads the text language into a TextBook and writes records back in the form the reading side
// accepts. readText cuts a stream into lines for readLine, which picks a handler by the first word
// and the open section; Reader carries the state from line to line. Mistakes in the text are
// collected in book.errors and reading goes on. Items stay in memory or are streamed to a file,
// and itemAt and setItemAt hide which. Once every text has been read, finishTexts fills in
// reference boxes from libraries, and the commit functions then finish the streamed files.
constexpr std::string_view colourNames[16] = {"Black",     "Blue",          "Green",       "Cyan",
                                              "Red",       "Magenta",       "Brown",       "Light Grey",
                                              "Dark Grey", "Light Blue",    "Light Green", "Light Cyan",
                                              "Light Red", "Light Magenta", "Yellow",      "White"};

// Blanks, tabs and CRs off both ends; a plain loop, as it runs for every
// line and most lines have none.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The whole text must be a number of 0 to 255: from_chars takes no plus sign or leading blank, and
// an early end means something else follows. "255" is read; "256", "+7" and "7x" are refused, and
// value is then left as it was.
bool readByte(std::string_view text, std::uint8_t& value) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number > 255) return false;
    value = std::uint8_t(number);
    return true;
}

// A value without its gloss: what follows " (" is for the reader only.
std::string_view withoutGloss(std::string_view value) {
    // "7 on 1 (Light Grey on Blue)" becomes "7 on 1". The gloss is not compared with the numbers,
    // so a user who changes a number need not mend it.
    const std::size_t open = value.find(" (");
    return trimmed(open == std::string_view::npos ? value : value.substr(0, open));
}

// "description = action": the last " = " that no escape covers. The line's
// ends count as blanks, so "= X" has an empty description and "X =" an
// empty action.
bool splitAction(std::string_view rest, std::string_view& description, std::string_view& action) {
    // "Copy = x = y" gives "Copy = x" and "y". A "=" without a blank or line end on both sides, as
    // in "a=b", does not count.
    const std::size_t n = rest.size();
    std::size_t at = std::string_view::npos;  // the "=" in rest
    const bool escapes = rest.find('\\') != std::string_view::npos;
    if (!escapes) {
        // Nothing is escaped: the last free "=" from the end.
        for (std::size_t i = n; i-- > 0;) {
            if (rest[i] == '=' && (i == 0 || rest[i - 1] == ' ') && (i + 1 == n || rest[i + 1] == ' ')) {
                at = i;
                break;
            }
        }
    }
    // With escapes the walk has to go forward: seen from the end, a backslash before "=" could as
    // well be the second half of an escaped backslash. at is overwritten at each match, so the
    // last one stays.
    for (std::size_t i = 0; escapes && i < n;) {
        const std::size_t escape = escapeLength(rest, i);
        if (escape != 0) {
            i += escape;
            continue;
        }
        if (rest[i] == '=' && (i == 0 || rest[i - 1] == ' ') && (i + 1 == n || rest[i + 1] == ' ')) at = i;
        ++i;
    }
    if (at == std::string_view::npos) return false;
    description = at == 0 ? std::string_view() : trimmed(rest.substr(0, at - 1));
    action = at + 2 >= n ? std::string_view() : trimmed(rest.substr(at + 2));
    return true;
}

enum class Section { none, library, menuSet, headings, menu, settings };

// State of reading one source; finishSection sets back what belongs to a section. The files are
// held as indexes into book.files, -1 for none, because adding a file can move the vector's
// elements. A menuset has a heading file and an item file open at once.
struct Reader {
    TextBook& book;
    std::string source;
    int line = 0;
    Section section = Section::none;
    int headingFile = -1, itemFile = -1, settingsFile = -1;
    // Blanks between headings whose columns are worked out. It is used when the section ends, so a
    // gap line counts for the headings above it too.
    int gap = 3;
    // Runs parallel to the headings of the open heading file, true where a column line was given.
    // Both must grow together.
    std::vector<bool> columnGiven;
    enum class Last { none, heading, item } last = Last::none;
    int letter = -1;  // heading letter of the next item, -1 none
    int boxLines = 0;
};

void complain(Reader& r, std::string_view message) {
    r.book.errors.push_back(r.source + ":" + std::to_string(r.line) + ": " + std::string(message));
}

std::string where(const Reader& r) { return r.source + ":" + std::to_string(r.line); }

// Lays out the columns that no "column" line gave, when a heading file ends.
void finishSection(Reader& r) {
    if (r.headingFile >= 0) {
        auto& headings = r.book.files[std::size_t(r.headingFile)].headings;
        // A free column is the previous heading's column plus its length plus the gap: with gap 3,
        // headings after texts of 4 and 6 characters stand at 8 and 17, the first being at 1. A
        // given column starts the count anew from there.
        int column = 1;
        for (std::size_t k = 0; k < headings.size(); ++k) {
            if (!r.columnGiven[k]) {
                // column is an int, so 256 and more are seen here before the cast to a byte would
                // wrap them. Given columns need no test, as readByte has limited them already.
                if (column > 255) {
                    r.book.errors.push_back(r.book.files[std::size_t(r.headingFile)].where + ": heading " +
                                            std::to_string(k + 1) + " would start beyond column 255");
                    break;
                }
                headings[k].column = std::uint8_t(column);
            }
            column = headings[k].column + headings[k].text.length + r.gap;
        }
    }
    r.section = Section::none;
    r.headingFile = r.itemFile = r.settingsFile = -1;
    r.gap = 3;
    r.columnGiven.clear();
    r.last = Reader::Last::none;
    r.letter = -1;
}

int addFile(Reader& r, FileKind kind, std::string_view name) {
    DescribedFile file;
    file.kind = kind;
    file.name = std::string(name);
    file.where = where(r);
    const bool items = kind == FileKind::menu || kind == FileKind::library;
    if (items && r.book.streamPlain != nullptr) {
        file.plainOut = r.book.streamPlain;
    } else if (items && !r.book.streamInto.empty()) {
        // A file another program holds is not streamed into: its items stay
        // here, and the build names the holder before it writes anything.
        const std::string path = r.book.streamInto + fileNameOf(file);
        const int error = tryCreateRecordFile(file.out, path, sizeof(ItemRecord));
        if (error != dosOk && error != dosSharingViolation)
            RuntimeError(error, "create", path, lastHostReason());
    }
    r.book.files.push_back(std::move(file));
    return int(r.book.files.size() - 1);
}

// A streamed file's items on their way out, all but the last when it may
// still change.
void writeHeldItems(DescribedFile& file, bool keepLast) {
    // A file without an output keeps its items in memory. Otherwise the items before itemsWritten
    // are in the output and the rest in items, so an index stays the same when an item moves from
    // one to the other.
    if (!file.out.writing && file.plainOut == nullptr) return;
    const std::size_t keep = keepLast && !file.items.empty() ? 1 : 0;
    const std::size_t done = file.items.size() - keep;
    if (file.plainOut != nullptr) {
        std::fwrite(file.items.data(), sizeof(ItemRecord), done, file.plainOut);
        file.itemsWritten += done;
    }
    for (std::size_t k = 0; k < done && file.out.writing; ++k)
        writeRecord(file.out, file.itemsWritten++, &file.items[k]);
    file.items.erase(file.items.begin(), file.items.begin() + static_cast<std::ptrdiff_t>(done));
}

// Decodes raw, checks the length and stores it; on a problem it complains, returns false and
// leaves the field alone. The length is that of the decoded bytes, so a glyph of three UTF-8 bytes
// counts as one. With markAt a "~" is read as the shortcut mark, without it as a character.
template <std::size_t N>
bool assignField(Reader& r, CountedString<N>& field, std::string_view raw, std::string_view what,
                 std::size_t* markAt = nullptr) {
    static std::string bytes;  // one buffer for every field of a run
    const std::string problem = decodeField(raw, bytes, markAt);
    if (!problem.empty()) {
        complain(r, problem);
        return false;
    }
    if (bytes.size() > N) {
        complain(r, std::string(what) + " of " + std::to_string(bytes.size()) + " characters: at most " +
                        std::to_string(N) + ", please");
        return false;
    }
    field.assign(bytes);
    return true;
}

// A field that the programs fill with blanks to its capacity (reference box
// lines, the location of files): a text is filled up again, an empty text
// stays empty, and exact (the "|" forms) takes the text as it is.
template <std::size_t N>
bool assignPaddedField(Reader& r, CountedString<N>& field, std::string_view raw, bool exact,
                       std::string_view what) {
    if (!assignField(r, field, raw, what)) return false;
    // A text of 10 characters in a field of 76 gets 66 blanks and length 76. A single blank,
    // written \s, becomes blanks throughout, which is how appendPadded writes such a field.
    if (!exact && field.length != 0) {
        for (std::size_t i = field.length; i < N; ++i) field.chars[i] = ' ';
        field.length = std::uint8_t(N);
    }
    return true;
}

bool readLetter(Reader& r, std::string_view raw) {
    // A letter A to Y, "*", or any byte written as \xNN.
    if (raw.size() == 4 && escapeLength(raw, 0) == 4) {
        std::string bytes;
        decodeField(raw, bytes);
        r.letter = std::uint8_t(bytes[0]);
        return true;
    }
    if (raw.size() == 1 && ((raw[0] >= 'A' && raw[0] <= 'Y') || raw[0] == '*')) {
        r.letter = std::uint8_t(raw[0]);
        return true;
    }
    complain(r, "heading letter \"" + std::string(raw) + "\": A to Y or \"*\", please");
    return false;
}

void readHeading(Reader& r, std::string_view rest) {
    auto& headings = r.book.files[std::size_t(r.headingFile)].headings;
    if (headings.size() == 25) {
        complain(r, "at most 25 headings (A to Y), please");
        return;
    }
    HeadingRecord heading;
    std::size_t mark = 0;
    if (!assignField(r, heading.text, rest, "heading", &mark)) return;
    // Positions count from 1, and 0 means no shortcut: "E~xit" is stored as "Exit" with shortcut
    // 2.
    heading.shortcut = std::uint8_t(mark);
    headings.push_back(heading);
    r.columnGiven.push_back(false);
    r.last = Reader::Last::heading;
    // Items that follow in a menu set go under this heading: at the third one the size is 3 and
    // the letter 'A' + 3 - 1, which is C.
    r.letter = int('A' + headings.size() - 1);
}

void readItem(Reader& r, std::string_view rest, bool library) {
    std::string_view description, action;
    if (!splitAction(rest, description, action)) {
        complain(r, "description = action, please");
        return;
    }
    if (r.letter < 0) {
        complain(r, "an item needs a heading or an \"under\" line above it");
        return;
    }
    ItemRecord item;
    std::size_t mark = 0;
    if (!assignField(r, item.text, description, "description", &mark)) return;
    if (!assignField(r, item.macro, action, "action")) return;
    item.shortcut = std::uint8_t(mark);
    item.heading = std::uint8_t(r.letter);
    DescribedFile& file = r.book.files[std::size_t(r.itemFile)];
    // The item before this one is complete now and may go out. The new one stays in items until
    // the next item or the end, because box and shortcut lines still change items.back().
    writeHeldItems(file, false);
    file.items.push_back(item);
    // Noted as lacking a reference box until a ">" line comes; finishTexts looks up what is left
    // in the list. Library entries are not noted, as they are where the boxes come from.
    if (!library) file.itemsWithoutBox.emplace_back(itemCount(file) - 1, where(r));
    r.last = Reader::Last::item;
    r.boxLines = 0;
}

void readBoxLine(Reader& r, std::string_view text) {
    if (r.last != Reader::Last::item) {
        complain(r, "a reference box line belongs under an entry or item");
        return;
    }
    if (r.boxLines == 5) {
        complain(r, "at most five reference box lines, please");
        return;
    }
    // The bar is looked for before the blank is taken off, so ">| text" is exact while "> |text"
    // has a bar in its text. One blank is the separator; further ones belong to the text.
    std::string_view raw = text.substr(1);
    const bool exact = !raw.empty() && raw[0] == '|';
    if (exact) raw.remove_prefix(1);
    if (!raw.empty() && raw[0] == ' ') raw.remove_prefix(1);
    DescribedFile& file = r.book.files[std::size_t(r.itemFile)];
    if (!assignPaddedField(r, file.items.back().referenceBox[std::size_t(r.boxLines)], raw, exact,
                           "reference box line"))
        return;
    ++r.boxLines;
    // An empty ">" line counts as well: the box is then taken as given, and the item is not looked
    // up in a library.
    if (r.boxLines == 1 && !file.itemsWithoutBox.empty() &&
        file.itemsWithoutBox.back().first == itemCount(file) - 1)
        file.itemsWithoutBox.pop_back();
}

void readSettingsLine(Reader& r, std::string_view text) {
    std::string_view label, value;
    bool exact = false;  // "Label =| value": the value as it is, not filled up
    std::size_t at = text.find(" = ");
    const std::size_t exactAt = text.find(" =|");
    // The first separator in the line wins, so a " =|" inside the value of a plain setting stays
    // part of the value. npos is the largest size, so the comparison also holds when there is no "
    // = ".
    if (exactAt != std::string_view::npos && exactAt < at &&
        (exactAt + 3 == text.size() || text[exactAt + 3] == ' ')) {
        exact = true;
        label = trimmed(text.substr(0, exactAt));
        value = trimmed(text.substr(exactAt + 3));
    } else if (at != std::string_view::npos) {
        label = trimmed(text.substr(0, at));
        value = trimmed(text.substr(at + 3));
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == " =") {
        label = trimmed(text.substr(0, text.size() - 2));
    } else {
        complain(r, "unknown directive \"" + std::string(text.substr(0, text.find(' '))) + "\"");
        return;
    }
    SettingsRecord& s = r.book.files[std::size_t(r.settingsFile)].settings;
    if (label == "Location of Files") {
        assignPaddedField(r, s.filesLocation, value, exact, "location of files");
        return;
    }
    if (exact) {
        complain(r, "\"=|\" belongs to the location of files only");
        return;
    }
    if (label == "Default Menu Set") {
        assignField(r, s.defaultMenuSet, value, "default menu set");
        return;
    }
    if (label == "Display Mode") {
        if (!readByte(withoutGloss(value), s.displayMode)) complain(r, "display mode 0 to 255, please");
        return;
    }
    for (std::size_t k = 0; k < 10; ++k) {
        if (label != componentNames[k + 1]) continue;
        // "F on B", or "font F attributes B" in the font modes.
        std::string_view v = withoutGloss(value);
        if (v.substr(0, 5) == "font ") v.remove_prefix(5);
        // "font 4 attributes 3" has lost its first word, has no " on " and is split at "
        // attributes ", whose 12 characters are skipped, giving 4 and 3. Either form is accepted
        // whatever the display mode, as that line may come later.
        std::size_t separator = v.find(" on ");
        std::size_t skip = 4;
        if (separator == std::string_view::npos) {
            separator = v.find(" attributes ");
            skip = 12;
        }
        if (separator == std::string_view::npos ||
            !readByte(trimmed(v.substr(0, separator)), s.foreground[k]) ||
            !readByte(trimmed(v.substr(separator + skip)), s.background[k]))
            complain(r, "\"F on B\" or \"font F attributes B\", numbers 0 to 255, please");
        return;
    }
    for (int key = 0; key < 2; ++key) {
        if (label != (key == 0 ? "Velmora" : "Repeat Key")) continue;
        std::uint8_t& letter = key == 0 ? s.menuHotkeyLetter : s.repeatHotkeyLetter;
        std::uint8_t& scan = key == 0 ? s.menuHotkeyScan : s.repeatHotkeyScan;
        if (value.substr(0, 4) != "Alt-") {
            complain(r, "Alt- and a letter, please");
            return;
        }
        std::string_view rest = value.substr(4);
        std::string_view scanText;
        const std::size_t scanAt = rest.rfind(" scan ");
        if (scanAt != std::string_view::npos) {
            scanText = trimmed(rest.substr(scanAt + 6));
            rest = rest.substr(0, scanAt);
        }
        std::string bytes;
        const std::string problem = decodeField(rest, bytes);
        if (!problem.empty() || bytes.size() != 1) {
            complain(r, problem.empty() ? "Alt- and one letter, please" : problem);
            return;
        }
        letter = std::uint8_t(bytes[0]);
        // The scan code follows from the letter unless one is given: in "Alt-V scan 99" the 99
        // replaces it. appendSettingsText writes the scan part just when the two differ.
        scan = scanCodeForCharacter(letter);
        if (!scanText.empty() && !readByte(scanText, scan)) complain(r, "scan code 0 to 255, please");
        return;
    }
    for (std::size_t k = 0; k < 7; ++k) {
        const std::string name(mouseCombinationNames[k + 1]);
        if (label == name + " command") {
            assignField(r, s.mouseCommand[k], value, "mouse command");
            return;
        }
        if (label == name + " description") {
            assignField(r, s.mouseDescription[k], value, "mouse description");
            return;
        }
    }
    complain(r, "unknown setting \"" + std::string(label) + "\"");
}

// Expects a trimmed line. A "#" begins a comment at the start of the line and is plain text
// anywhere else.
void readLine(Reader& r, std::string_view text) {
    if (text.empty() || text[0] == '#') return;
    if (text[0] == '>') {
        readBoxLine(r, text);
        return;
    }
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : trimmed(text.substr(space + 1));

    if (word == "library" || word == "menuset" || word == "headings" || word == "menu" ||
        word == "settings") {
        // The section words are tested before the section's own directives, so they end a section
        // of any kind, settings included. finishSection must come before addFile, as it works with
        // the indexes of the old section.
        finishSection(r);
        if (word == "settings") {
            r.section = Section::settings;
            r.settingsFile = addFile(r, FileKind::settings, "VL");
            return;
        }
        if (const std::string problem = nameProblem(rest); !problem.empty()) {
            complain(r, problem);
            return;
        }
        if (word == "library") {
            r.section = Section::library;
            r.itemFile = addFile(r, FileKind::library, rest);
            r.letter = '*';
        } else if (word == "menuset") {
            r.section = Section::menuSet;
            r.headingFile = addFile(r, FileKind::headings, rest);
            r.itemFile = addFile(r, FileKind::menu, rest);
        } else if (word == "headings") {
            r.section = Section::headings;
            r.headingFile = addFile(r, FileKind::headings, rest);
        } else {
            r.section = Section::menu;
            r.itemFile = addFile(r, FileKind::menu, rest);
        }
        return;
    }
    // Setting labels hold blanks, as in "Default Menu Set", so the line is passed on whole and not
    // by its first word.
    if (r.section == Section::settings) {
        readSettingsLine(r, text);
        return;
    }
    const bool hasHeadings = r.section == Section::menuSet || r.section == Section::headings;
    const bool hasItems =
        r.section == Section::menuSet || r.section == Section::menu || r.section == Section::library;
    if (word == "heading" && hasHeadings) {
        readHeading(r, rest);
    } else if ((word == "item" && hasItems && r.section != Section::library) ||
               (word == "entry" && r.section == Section::library)) {
        readItem(r, rest, r.section == Section::library);
    } else if (word == "under" && hasItems) {
        readLetter(r, rest);
    } else if (word == "uses" && r.section == Section::menuSet) {
        // Just noted here: the library may be described further down or in another text, so
        // finishTexts looks for it.
        r.book.files[std::size_t(r.itemFile)].uses = std::string(rest);
    } else if (word == "gap" && hasHeadings) {
        std::uint8_t gap = 0;
        if (!readByte(rest, gap) || gap < 1 || gap > 9)
            complain(r, "gap of 1 to 9, please");
        else
            r.gap = gap;
    } else if (word == "column" && r.last == Reader::Last::heading) {
        std::uint8_t column = 0;
        if (!readByte(rest, column)) {
            complain(r, "column 0 to 255, please");
            return;
        }
        r.book.files[std::size_t(r.headingFile)].headings.back().column = column;
        r.columnGiven.back() = true;
    } else if (word == "shortcut" && r.last != Reader::Last::none) {
        std::uint8_t shortcut = 0;
        if (!readByte(rest, shortcut)) {
            complain(r, "shortcut position 0 to 255, please");
            return;
        }
        // Replaces a position read from a "~". appendMarked leaves out the mark for a position
        // past the end of the text, and a shortcut line carries it instead.
        if (r.last == Reader::Last::heading)
            r.book.files[std::size_t(r.headingFile)].headings.back().shortcut = shortcut;
        else
            r.book.files[std::size_t(r.itemFile)].items.back().shortcut = shortcut;
    } else {
        complain(r, "unknown directive \"" + std::string(word) + "\"");
    }
}

}  // namespace

// The rule for every data file's name; a blank cannot be part of one here.
std::string nameProblem(std::string_view name) {
    if (usableFileName(name) && name.find(' ') == std::string_view::npos) return {};
    if (name.find_first_of("/\\:.") != std::string_view::npos)
        return "a file name without directory or extension, please";
    if (name.empty() || name.find(' ') != std::string_view::npos || name.size() > 8)
        return "a file name of 1 to 8 characters, please";
    return "a file name of letters, digits and !#$%&'()-@^_`{}~ only, please";
}

std::size_t itemCount(const DescribedFile& file) { return file.itemsWritten + file.items.size(); }

// index must be below itemCount. An item still held is taken from memory and a written one read
// back from its output, so finishTexts need not know where it is.
ItemRecord itemAt(DescribedFile& file, std::size_t index) {
    if (index >= file.itemsWritten) return file.items[index - file.itemsWritten];
    ItemRecord item;
    // Records for a plain stream may still sit in its buffer, hence the flush before pread. pread
    // and pwrite use an offset of their own, so the stream goes on writing at its end.
    if (file.plainOut == nullptr) {
        readRecord(file.out, index, &item);
    } else if (std::fflush(file.plainOut) != 0 ||
               pread(fileno(file.plainOut), &item, sizeof item, off_t(index * sizeof item)) != sizeof item) {
        item = ItemRecord{};  // the write failed: the caller finds it out at the end
    }
    return item;
}

void setItemAt(DescribedFile& file, std::size_t index, const ItemRecord& item) {
    if (index >= file.itemsWritten)
        file.items[index - file.itemsWritten] = item;
    else if (file.plainOut == nullptr)
        writeRecord(file.out, index, &item);
    else if (std::fflush(file.plainOut) == 0)
        pwrite(fileno(file.plainOut), &item, sizeof item, off_t(index * sizeof item));
}

// Writes the last item too, so it is for use after reading: a streamed file then has no item in
// memory for a box or shortcut line to change.
void syncItems(DescribedFile& file) {
    writeHeldItems(file, false);
    syncRecordFile(file.out);
}

void commitItems(DescribedFile& file) {
    writeHeldItems(file, false);
    if (file.out.writing) closeRecordFile(file.out);
}

void commitItemsWith(DescribedFile& file, RecordFile& other) {
    writeHeldItems(file, false);
    closeRecordFilePair(file.out, other);
}

namespace {

// The next CR or LF of a piece of text as its lines are taken off the front:
// each of the two is looked for again only once it has been passed, so that
// the piece is scanned at memory speed whichever ends its lines use.
struct LineEnds {
    std::string_view piece;
    std::size_t cr = 0, lf = 0;  // offsets in piece
    bool started = false;

    // The end of the first line of rest, a tail of piece; npos when none.
    std::size_t next(std::string_view rest) {
        constexpr std::size_t none = std::string_view::npos;
        const std::size_t from = piece.size() - rest.size();
        // Without the remembered offsets, a text with LF ends would be searched for a CR to the
        // end of the piece at every line. npos is remembered too and stops the search for good.
        if (!started || (lf != none && lf < from)) lf = piece.find('\n', from);
        if (!started || (cr != none && cr < from)) cr = piece.find('\r', from);
        started = true;
        const std::size_t end = std::min(cr, lf);
        // Offsets are kept in piece but returned in rest: in "ab\ncd\n" the second LF is at 5,
        // rest begins at 3, and the result is 2.
        return end == none ? none : end - from;
    }
};

}  // namespace

// Several sources can be read in turn into one book. The views passed to readLine may point into
// piece, which the next read overwrites, so what is kept from a line has to be copied.
void readText(TextBook& book, std::string_view sourceName, std::istream& in) {
    Reader r{book, std::string(sourceName)};
    const std::size_t filesBefore = book.files.size(), errorsBefore = book.errors.size();
    // Lines are cut from large pieces of the text rather than read one by one.
    // They end in LF, CR LF or CR alone.
    std::vector<char> piece(1 << 20);
    std::string carried;
    bool afterReturn = false;  // the last line ended in CR: a LF next is part of its end
    for (;;) {
        in.read(piece.data(), std::streamsize(piece.size()));
        const std::size_t got = std::size_t(in.gcount());
        if (got == 0) break;
        std::string_view rest(piece.data(), got);
        // CR and LF of one line end can fall on either side of a piece border. Without the flag
        // the LF would count as an empty line and shift the line numbers in messages.
        if (afterReturn && rest.front() == '\n') rest.remove_prefix(1);
        afterReturn = false;
        LineEnds ends{rest};
        for (std::size_t end; (end = ends.next(rest)) != std::string_view::npos;) {
            ++r.line;
            if (carried.empty()) {
                readLine(r, trimmed(rest.substr(0, end)));
            } else {
                carried.append(rest.substr(0, end));
                readLine(r, trimmed(carried));
                carried.clear();
            }
            const bool carriageReturn = rest[end] == '\r';
            rest.remove_prefix(end + 1);
            if (carriageReturn) {
                if (rest.empty())
                    afterReturn = true;
                else if (rest.front() == '\n')
                    rest.remove_prefix(1);
            }
        }
        carried.append(rest);
    }
    if (!carried.empty()) {
        ++r.line;
        readLine(r, trimmed(carried));
    }
    finishSection(r);
    if (book.files.size() == filesBefore && book.errors.size() == errorsBefore)
        complain(r, "describes no data file (library, menuset, headings, menu or settings)");
}

std::string fileNameOf(const DescribedFile& file) {
    switch (file.kind) {
    case FileKind::headings:
        return file.name + ".HGS";
    case FileKind::menu:
        return file.name + ".MNU";
    case FileKind::library:
        return file.name + ".LIB";
    case FileKind::settings:
        return "VL.SET";
    default:
        return file.name;
    }
}

void finishTexts(TextBook& book) {
    std::map<std::string, std::string> seen;  // file name -> where
    std::unordered_map<std::string, DescribedFile*> libraries;
    for (DescribedFile& file : book.files) {
        const std::string name = fileNameOf(file);
        const auto [at, fresh] = seen.emplace(name, file.where);
        if (!fresh)
            book.errors.push_back(file.where + ": " + name + " is described twice (first at " + at->second +
                                  ")");
        if (file.kind == FileKind::library) libraries.emplace(file.name, &file);
    }
    for (DescribedFile& file : book.files) {
        if (file.kind != FileKind::menu || file.uses.empty()) continue;
        const auto found = libraries.find(file.uses);
        if (found == libraries.end()) {
            book.errors.push_back(file.where + ": no library " + file.uses);
            continue;
        }
        // Only the actions asked for are kept, the first entry of each.
        using Box = std::array<CountedString<76>, 5>;
        // A null pointer marks an action that is wanted and not found yet. Two items with the same
        // action share one entry.
        std::unordered_map<std::string, const Box*> byAction;
        for (const auto& [index, itemWhere] : file.itemsWithoutBox)
            byAction.emplace(itemAt(file, index).macro.str(), nullptr);
        DescribedFile& library = *found->second;
        std::vector<Box> boxes;
        // byAction points into boxes, so the vector must not reallocate. At most one box is added
        // for each action, which makes this reserve enough.
        boxes.reserve(byAction.size());
        // The search ends once every wanted action has its box, which spares reading back the rest
        // of a streamed library.
        for (std::size_t k = 0, n = itemCount(library); k < n && boxes.size() < byAction.size(); ++k) {
            const ItemRecord entry = itemAt(library, k);
            const auto wanted = byAction.find(entry.macro.str());
            if (wanted == byAction.end() || wanted->second != nullptr) continue;
            boxes.push_back(entry.referenceBox);
            wanted->second = &boxes.back();
        }
        // A second pass over the items, since several may take the box of one entry. An action
        // that was not found is reported at the item's own line.
        for (const auto& [index, itemWhere] : file.itemsWithoutBox) {
            ItemRecord item = itemAt(file, index);
            const auto entry = byAction.find(item.macro.str());
            if (entry->second == nullptr) {
                book.errors.push_back(itemWhere + ": not in " + file.uses + ": " + item.macro.str());
            } else {
                item.referenceBox = *entry->second;
                setItemAt(file, index, item);
            }
        }
    }
}

// ---- Writing ------------------------------------------------------------------

namespace {

template <std::size_t N>
std::string_view bytesOf(const CountedString<N>& field) {
    return field.view();
}

void appendNumberLine(std::string& out, std::string_view word, unsigned value) {
    out += word;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}

void appendMarked(std::string& out, std::string_view text, std::uint8_t shortcut, bool split) {
    // A "~" can only mark a character that is there. With a text of 4 characters and shortcut 6 no
    // mark is written, and the caller adds "shortcut 6" on a line of its own.
    appendField(out, text, shortcut <= text.size() ? shortcut : 0, true, split);
}

std::string colourGloss(std::uint8_t displayMode, std::uint8_t foreground, std::uint8_t background) {
    if (displayMode == 4 || displayMode == 5) {
        std::string font;
        if (displayMode == 5 && foreground < 12) font = twelveFontNames[foreground];
        // In mode 4 the even numbers alone have names: 6 is sixFontNames[3], and 7 gets no gloss.
        if (displayMode == 4 && foreground < 12 && foreground % 2 == 0) font = sixFontNames[foreground / 2];
        std::string attributes;
        if (background == 0) attributes = "no attributes";
        // One name for each bit set, so 5 gives the names of bits 0 and 2. A value of 16 or more
        // leaves the list empty, and the whole gloss is left out.
        for (int bit = 0; bit < 4 && background < 16; ++bit) {
            if ((background & (1 << bit)) == 0) continue;
            if (!attributes.empty()) attributes += ", ";
            attributes += attributeNames[bit];
        }
        if (font.empty() || attributes.empty()) return "";
        return " (" + font + "; " + attributes + ")";
    }
    if (foreground > 15 || background > 15) return "";
    return " (" + std::string(colourNames[foreground]) + " on " + std::string(colourNames[background]) + ")";
}

void appendFieldLine(std::string& out, std::string_view label, std::string_view bytes,
                     bool endsBlock = true) {
    out += label;
    out += bytes.empty() ? " =" : " = ";
    appendField(out, bytes);
    // One block per setting, so that changes to two settings merge.
    out += endsBlock ? "\n\n" : "\n";
}

// A field the programs fill with blanks to its capacity: filled, it is shown
// without the blanks (all blanks as one); otherwise lead + "|" marks it exact.
void appendPadded(std::string& out, std::string_view lead, std::string_view bytes, std::size_t capacity) {
    out += lead;
    if (bytes.empty()) return;
    // With capacity 76, 12 characters and 64 blanks are written as "> text", and the reader fills
    // them up again; 12 characters alone become ">| text", or they would come back as 76.
    if (bytes.size() == capacity) {
        const std::size_t last = bytes.find_last_not_of(' ');
        out += ' ';
        appendField(out, last == std::string_view::npos ? bytes.substr(0, 1) : bytes.substr(0, last + 1));
        return;
    }
    out += "| ";
    appendField(out, bytes);
}

}  // namespace

void appendHeadingsText(std::string& out, const std::vector<HeadingRecord>& headings) {
    int gap = headingGap(headings);
    // A gap line takes 1 to 9. Falling back to 3 loses nothing, because headings that do not fit
    // the gap get column lines.
    if (gap < 1 || gap > 9) gap = 3;
    if (gap != 3) appendNumberLine(out, "gap", unsigned(gap));
    // Works out the columns as finishSection does, and writes a column line just where the record
    // differs. With gap 3, a heading of 4 characters at column 1 puts the next at 8; one at 10
    // gets "column 10".
    int column = 1;
    for (const HeadingRecord& heading : headings) {
        const std::string_view text = bytesOf(heading.text);
        out += "heading ";
        appendMarked(out, text, heading.shortcut, false);
        out += '\n';
        if (heading.shortcut > text.size()) appendNumberLine(out, "shortcut", heading.shortcut);
        if (heading.column != column) appendNumberLine(out, "column", heading.column);
        column = heading.column + int(text.size()) + gap;
        // One block per heading, so that changes to two headings merge.
        out += '\n';
    }
}

// letter holds the heading of the last "under" line and is updated here. Reading a library starts
// at "*", so a caller that starts with '*' gets no such line for entries under "*".
void appendItemText(std::string& out, const ItemRecord& item, bool library, int& letter) {
    // A menu item's block names its heading itself, so that no block depends
    // on the one before it.
    if (!library || item.heading != letter) {
        out += "under ";
        const std::uint8_t h = item.heading;
        if ((h >= 'A' && h <= 'Y') || h == '*') {
            out += char(h);
        } else {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[h >> 4];
            out += hex[h & 15];
        }
        out += '\n';
        letter = item.heading;
    }
    const std::string_view text = bytesOf(item.text);
    out += library ? "entry " : "item ";
    appendMarked(out, text, item.shortcut, true);
    // The separator is written even beside an empty field. A "=" in either field is escaped, since
    // splitAction takes the last free one in the line.
    out += " = ";
    appendField(out, bytesOf(item.macro), 0, false, true);
    out += '\n';
    if (item.shortcut > text.size()) appendNumberLine(out, "shortcut", item.shortcut);
    // Empty lines are written too, as a bare ">", so that a rebuilt item counts as having its box
    // and needs no library.
    for (const auto& line : item.referenceBox) {
        appendPadded(out, ">", bytesOf(line), line.chars.size());
        out += '\n';
    }
    out += '\n';
}

void appendSettingsText(std::string& out, const SettingsRecord& s) {
    appendFieldLine(out, "Default Menu Set", s.defaultMenuSet.view());
    appendPadded(out, "Location of Files =", s.filesLocation.view(), s.filesLocation.chars.size());
    out += '\n';
    out += "Display Mode = " + std::to_string(s.displayMode);
    if (s.displayMode < 10) out += " (" + std::string(displayModeNames[s.displayMode]) + ")";
    out += "\n\n";
    const bool fonts = s.displayMode == 4 || s.displayMode == 5;
    for (std::size_t k = 0; k < 10; ++k) {
        out += componentNames[k + 1];
        out += fonts ? " = font " : " = ";
        out += std::to_string(s.foreground[k]);
        out += fonts ? " attributes " : " on ";
        out += std::to_string(s.background[k]);
        out += colourGloss(s.displayMode, s.foreground[k], s.background[k]);
        out += "\n\n";
    }
    for (int key = 0; key < 2; ++key) {
        const std::uint8_t letter = key == 0 ? s.menuHotkeyLetter : s.repeatHotkeyLetter;
        const std::uint8_t scan = key == 0 ? s.menuHotkeyScan : s.repeatHotkeyScan;
        out += key == 0 ? "Velmora = Alt-" : "Repeat Key = Alt-";
        // A view of one byte, encoded so that a blank or a zero byte as the letter can still be
        // read back.
        const char letterText[1] = {char(letter)};
        out += encodeField(std::string_view(letterText, 1));
        if (scan != scanCodeForCharacter(letter)) out += " scan " + std::to_string(scan);
        out += "\n\n";
    }
    for (std::size_t k = 0; k < 7; ++k) {
        appendFieldLine(out, std::string(mouseCombinationNames[k + 1]) + " command", s.mouseCommand[k].view(),
                        false);
        appendFieldLine(out, std::string(mouseCombinationNames[k + 1]) + " description",
                        s.mouseDescription[k].view());
    }
}
