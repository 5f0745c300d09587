// vlmkdata: writes menu sets (.HGS + .MNU) and command libraries (.LIB) from
// readable text sources, through the same writers the programs use.
//
//     vlmkdata [--only NAME]... OUTDIR SOURCE...
//
// Every library and menu set defined in the sources is written into OUTDIR
// (a host directory, created when missing, or a DOS directory such as C:\WP50);
// --only restricts that to the names given. Sources are read in order, but a
// menu set may use a library defined in any of them.
//
// Source format, one statement a line; "#" starts a comment line:
//
//     library WP5                    begins the library WP5.LIB
//     entry Bold = BOLD              description = macro name or built-in code
//     > Reference box line           up to five, under the entry or item
//
//     menuset WP5ADV                 begins the menu set WP5ADV.HGS/.MNU
//     uses WP5                       items take their reference boxes from WP5
//     gap 3                          blank columns between headings (default 3)
//     heading ~Edit                  "~" marks the shortcut letter
//     item ~Bold = BOLD              an item of the last heading
//
// The text before the last " = " is the description, the rest the action.
// Everything is checked before anything is written: lengths, shortcut letters
// unique among the headings and among the items of each heading, the bar
// ending by column 80, and items that exist in the library they use.

#include "datafiles/datafiles.h"
#include "dos/dos.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One struct serves library entries and menu items. shortcut is a position in text counted from 1;
// it stays 0 for library entries, which have no shortcut letter.
struct SourceEntry {
    std::string text;
    std::uint8_t shortcut = 0;
    std::string macro;
    // An item's empty box is filled from the menu set's library by checkAll.
    std::vector<std::string> box;
    std::string where;  // file:line, for messages
};

struct SourceHeading {
    std::string text;
    std::uint8_t shortcut = 0;
    std::vector<SourceEntry> items;
    std::string where;
};

struct SourceLibrary {
    std::string name;
    std::vector<SourceEntry> entries;
    std::string where;
};

// library stays empty without a "uses" line; checkAll then looks no item up.
struct SourceMenuSet {
    std::string name;
    std::string library;
    int gap = 3;
    std::vector<SourceHeading> headings;
    std::string where;
};

// readSource appends to both lists, checkAll checks and completes them, and writeAll then only
// reads them.
std::vector<SourceLibrary> libraries;
std::vector<SourceMenuSet> menuSets;
// Errors are counted rather than thrown, so one run reports as many as it can; main writes nothing
// unless this is still 0.
int errors = 0;

void complain(const std::string& where, const std::string& message) {
    std::cerr << where << ": " << message << "\n";
    ++errors;
}

// Dropping "\r" as well lets sources with DOS line ends read the same. Text of blanks alone gives
// "".
std::string trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "~Bold" -> "Bold", shortcut 1.
void takeShortcut(const std::string& marked, std::string& text, std::uint8_t& shortcut,
                  const std::string& where) {
    text.clear();
    shortcut = 0;
    // The position counts letters without the "~": for "E~xit" text holds one letter when the mark
    // is met, so shortcut becomes 2 and text ends as "Exit".
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == '~') {
            // A second mark would move the shortcut, and one at the end has no letter after it;
            // both are reported and left out of the text.
            if (shortcut != 0 || i + 1 >= marked.size()) {
                complain(where, "one \"~\" before the shortcut letter, please");
                continue;
            }
            shortcut = static_cast<std::uint8_t>(text.size() + 1);
        } else {
            text += marked[i];
        }
    }
}

// No dot, colon or slash passes, so a name with its extension stays a single file inside OUTDIR.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    // The parameter is unsigned because isupper and isdigit are undefined for negative char
    // values.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isupper(c) || std::isdigit(c) || c == '_' || c == '-' || c == '$';
    });
}

bool splitAction(const std::string& rest, std::string& description, std::string& macro) {
    // Searching from the end lets a description hold " = " itself: "A = B = C" gives "A = B" and
    // "C". The caller passes trimmed text, so "Bold =" has no blank after the sign and is refused.
    std::size_t at = rest.rfind(" = ");
    if (at == std::string::npos) return false;
    description = trim(rest.substr(0, at));
    macro = trim(rest.substr(at + 3));
    return true;
}

// Can be called for several sources in turn. The section is local, so each source must open its
// own library or menu set before other statements.
void readSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        complain(path, "cannot read");
        return;
    }
    enum { none, inLibrary, inMenuSet } section = none;
    // Points into an items or entries vector, where a push_back may move the elements. It is
    // therefore set anew after each push there, and cleared when a library, menu set or heading
    // begins, so that box lines cannot land under the wrong entry.
    SourceEntry* lastEntry = nullptr;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = path + ":" + std::to_string(number);
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        if (text[0] == '>') {
            if (lastEntry == nullptr) {
                complain(where, "a reference box line belongs under an entry or item");
                continue;
            }
            std::string boxLine = text.substr(1);
            // Only one blank after ">" is dropped, so a deeper indent survives: ">   x" gives "
            // x". A ">" alone adds an empty box line.
            if (!boxLine.empty() && boxLine[0] == ' ') boxLine.erase(0, 1);
            while (!boxLine.empty() && (boxLine.back() == ' ' || boxLine.back() == '\r')) boxLine.pop_back();
            lastEntry->box.push_back(boxLine);
            continue;
        }
        // Only a blank ends the first word, not a tab. Without one the whole line is the word and
        // rest is empty, so a missing name is caught later by checkAll.
        std::size_t space = text.find(' ');
        std::string word = text.substr(0, space);
        std::string rest = space == std::string::npos ? "" : trim(text.substr(space + 1));

        if (word == "library") {
            section = inLibrary;
            lastEntry = nullptr;
            libraries.push_back({rest, {}, where});
        } else if (word == "menuset") {
            section = inMenuSet;
            lastEntry = nullptr;
            // The values follow the order of the fields in SourceMenuSet: a field added there must
            // be added here too.
            menuSets.push_back({rest, "", 3, {}, where});
        } else if (word == "uses" && section == inMenuSet) {
            menuSets.back().library = rest;
        } else if (word == "gap" && section == inMenuSet) {
            // atoi gives 0 for text that does not start with a number, and checkAll refuses 0 as a
            // gap.
            menuSets.back().gap = std::atoi(rest.c_str());
        } else if (word == "heading" && section == inMenuSet) {
            SourceHeading heading;
            heading.where = where;
            takeShortcut(rest, heading.text, heading.shortcut, where);
            menuSets.back().headings.push_back(heading);
            lastEntry = nullptr;
        } else if ((word == "item" && section == inMenuSet) || (word == "entry" && section == inLibrary)) {
            SourceEntry entry;
            entry.where = where;
            std::string description;
            if (!splitAction(rest, description, entry.macro)) {
                complain(where, "description = action, please");
                continue;
            }
            if (word == "item") {
                // back() is valid here because section becomes inMenuSet only after a push into
                // menuSets; the headings have no such guarantee and are tested.
                if (menuSets.back().headings.empty()) {
                    complain(where, "an item needs a heading above it");
                    continue;
                }
                takeShortcut(description, entry.text, entry.shortcut, where);
                auto& items = menuSets.back().headings.back().items;
                items.push_back(entry);
                lastEntry = &items.back();
            } else {
                // Library descriptions do not go through takeShortcut, so a "~" in one stays an
                // ordinary character.
                entry.text = description;
                auto& entries = libraries.back().entries;
                entries.push_back(entry);
                lastEntry = &entries.back();
            }
        } else {
            // Known words in the wrong section end up here too, such as "item" under a library.
            complain(where, "unknown statement \"" + word + "\"");
        }
    }
}

// Reports every broken limit of one entry or item and changes nothing.
void checkEntry(const SourceEntry& entry, bool inLibrary) {
    // nodeFor puts a blank before the text and pads to 39, so 35 characters still leave three
    // blanks behind them.
    if (entry.text.empty() || entry.text.size() > 35)
        complain(entry.where, "description of 1 to 35 characters, please");
    // readSource has trimmed the description, but removing the "~" can bare a blank: "~ Bold"
    // becomes " Bold".
    if (entry.text != trim(entry.text)) complain(entry.where, "description with blanks at an end");
    if (entry.macro.empty() || entry.macro.size() > 14)
        complain(entry.where, "action of 1 to 14 characters, please");
    // Actions that start with "|" are exempt from the name rule. For an empty action, index 0
    // reads the string's closing null, so it gets this message as well.
    if (inLibrary && entry.macro[0] != '|' && !validName(entry.macro))
        complain(entry.where, "macro name of up to 8 upper-case characters, please: " + entry.macro);
    if (entry.box.size() > 5) complain(entry.where, "at most five reference box lines");
    for (const std::string& line : entry.box) {
        if (line.size() > 76) complain(entry.where, "reference box line longer than 76 characters");
    }
}

// The pointer leads into libraries and holds only while nothing is added there, so call this after
// all sources are read. Names must match in case.
const SourceLibrary* findLibrary(const std::string& name) {
    for (const SourceLibrary& library : libraries) {
        if (library.name == name) return &library;
    }
    return nullptr;
}

// Must run between the last readSource and writeAll. It not only checks but also copies reference
// boxes into the items, which is why the menu sets are not const here.
void checkAll() {
    std::set<std::string> names;
    for (const SourceLibrary& library : libraries) {
        if (!validName(library.name))
            complain(library.where, "library name of up to 8 upper-case characters");
        // The extension is part of the key, so a library and a menu set may share a name while two
        // of one kind clash.
        if (!names.insert(library.name + ".LIB").second) complain(library.where, "library defined twice");
        std::set<std::string> macros;
        for (const SourceEntry& entry : library.entries) {
            checkEntry(entry, true);
            if (!macros.insert(entry.macro).second)
                complain(entry.where, "action used twice: " + entry.macro);
        }
    }
    for (SourceMenuSet& set : menuSets) {
        if (!validName(set.name)) complain(set.where, "menu set name of up to 8 upper-case characters");
        if (!names.insert(set.name + ".HGS").second) complain(set.where, "menu set defined twice");
        if (set.gap < 1 || set.gap > 9) complain(set.where, "gap of 1 to 9, please");
        // writeAll marks the items with 'A' plus the heading's index, so 25 headings use the
        // letters A to Y.
        if (set.headings.empty() || set.headings.size() > 25) complain(set.where, "1 to 25 headings, please");
        const SourceLibrary* library = nullptr;
        if (!set.library.empty()) {
            library = findLibrary(set.library);
            if (library == nullptr) complain(set.where, "no library " + set.library);
        }
        // Letters are compared in upper case, so "~Edit" and "~exit" clash.
        std::set<int> headingLetters;
        int column = 1;
        for (SourceHeading& heading : set.headings) {
            if (heading.text.empty() || heading.text.size() > 15)
                complain(heading.where, "heading of 1 to 15 characters, please");
            // The test for 0 has to come first: position 0 minus 1u wraps to a huge index in the
            // branch below.
            if (heading.shortcut == 0)
                complain(heading.where, "heading without a shortcut letter");
            else if (!headingLetters
                          .insert(
                              std::toupper(static_cast<unsigned char>(heading.text[heading.shortcut - 1u])))
                          .second)
                complain(heading.where, "shortcut letter taken by another heading");
            // The heading's last column counts, without the gap after it. With a gap of 3, "Edit"
            // fills columns 1 to 4 and the next heading starts at 1 + 4 + 3 = 8.
            if (column + static_cast<int>(heading.text.size()) - 1 > 80)
                complain(heading.where, "bar ends beyond column 80");
            column += static_cast<int>(heading.text.size()) + set.gap;
            if (heading.items.size() > 20) complain(heading.where, "more than 20 items under one heading");
            std::set<int> itemLetters;
            for (SourceEntry& item : heading.items) {
                checkEntry(item, false);
                if (item.shortcut == 0)
                    complain(item.where, "item without a shortcut letter");
                else if (!itemLetters
                              .insert(std::toupper(static_cast<unsigned char>(item.text[item.shortcut - 1u])))
                              .second)
                    complain(item.where, "shortcut letter taken by another item of this heading");
                // Box lines written under the item win, and such an item is not looked up in the
                // library at all.
                if (library != nullptr && item.box.empty()) {
                    // Entries are matched by action, not by description; actions are unique within
                    // a library that passed the checks above.
                    auto found = std::find_if(library->entries.begin(), library->entries.end(),
                                              [&](const SourceEntry& e) { return e.macro == item.macro; });
                    if (found == library->entries.end())
                        complain(item.where, "not in " + set.library + ": " + item.macro);
                    else
                        item.box = found->box;
                }
            }
        }
    }
}

// Expects an entry that passed checkEntry. heading is '*' for library entries, or the letter of
// the item's heading.
ItemNode nodeFor(const SourceEntry& entry, std::uint8_t heading) {
    ItemNode node;
    // "Bold" becomes " Bold" and 34 blanks. The shortcut still counts from the text, so position 1
    // is index 1 here, behind the blank.
    node.displayText = " " + entry.text;
    node.displayText.resize(39, ' ');
    node.macro = entry.macro;
    node.shortcut = entry.shortcut;
    node.heading = heading;
    for (std::size_t i = 0; i < entry.box.size() && i < 5; ++i) node.referenceBox[i] = entry.box[i];
    return node;
}

// An empty list selects everything. One name can select a library and a menu set together.
bool wanted(const std::vector<std::string>& only, const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}

void writeAll(const std::string& directory, const std::vector<std::string>& only) {
    std::string prefix = directory;
    // "out" becomes "out/", while an empty directory stays empty so that the names remain
    // relative.
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
    for (const SourceLibrary& library : libraries) {
        if (!wanted(only, library.name)) continue;
        ItemList items;
        for (const SourceEntry& entry : library.entries) items.push_back(nodeFor(entry, '*'));
        writeLibraryFile(prefix + library.name + ".LIB", items);
    }
    for (const SourceMenuSet& set : menuSets) {
        if (!wanted(only, set.name)) continue;
        std::vector<HeadingRecord> headings;
        ItemList items;
        // The columns are worked out again exactly as in checkAll; change both together, or its
        // check of column 80 no longer fits what is written.
        int column = 1;
        for (std::size_t h = 0; h < set.headings.size(); ++h) {
            const SourceHeading& heading = set.headings[h];
            HeadingRecord record;
            record.text.assign(heading.text);
            record.column = static_cast<std::uint8_t>(column);
            record.shortcut = heading.shortcut;
            headings.push_back(record);
            column += static_cast<int>(heading.text.size()) + set.gap;
            for (const SourceEntry& item : heading.items) {
                // The items of all headings go into one flat list in heading order, and only this
                // letter tells which heading an item belongs to.
                items.push_back(nodeFor(item, static_cast<std::uint8_t>('A' + h)));
            }
        }
        writeHeadings(prefix + set.name + ".HGS", headings);
        writeMenuFile(prefix + set.name + ".MNU", items);
    }
}

}  // namespace

// Exit status is 2 for wrong usage, 1 for errors in the sources or names, and 0 when all is
// written. A failed write passes on its own nonzero status.
int main(int argc, char** argv) {
    std::vector<std::string> only;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--only" && i + 1 < argc)
            only.push_back(argv[++i]);
        else
            arguments.push_back(argument);
    }
    if (arguments.size() < 2) {
        std::cerr << "usage: vlmkdata [--only NAME]... OUTDIR SOURCE...\n";
        return 2;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) readSource(arguments[i]);
    checkAll();
    // This waits until all sources are read, since any of them may define the name. Sources are
    // checked in full even when --only leaves parts out.
    for (const std::string& name : only) {
        bool known = findLibrary(name) != nullptr ||
                     std::any_of(menuSets.begin(), menuSets.end(),
                                 [&](const SourceMenuSet& s) { return s.name == name; });
        if (!known) complain("--only", "nothing named " + name);
    }
    if (errors != 0) return 1;

    const std::string& directory = arguments[0];
    // A colon in second place means a DOS directory such as C:\WP50, which must not be created on
    // the host under that literal name.
    bool dosDrive = directory.size() >= 2 && directory[1] == ':';
    if (!dosDrive) {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
    }
    try {
        writeAll(directory, only);
    } catch (const ProgramEnd& end) {
        std::cerr << "vlmkdata: writing into " << directory << " failed\n";
        // A program end with status 0 still means the writing broke off here, so it is turned into
        // 1.
        return end.exitCode == 0 ? 1 : end.exitCode;
    }
    return 0;
}
