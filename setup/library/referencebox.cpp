#include "setup/library/library.h"

#include <array>
#include <string>

namespace {

using ReferenceLines = std::array<std::string, 5>;

constexpr std::array legend{
    LegendPart<NoCommand>{4, "Ins-Insert Off", 3, {}, NoCommand::none},
    LegendPart<NoCommand>{21, "Alt-D-Delete All", 5, {}, NoCommand::none},
    LegendPart<NoCommand>{40, "Alt-P-Copy Previous", 5, {}, NoCommand::none},
    LegendPart<NoCommand>{62, "Alt-N-Copy Next", 5, {}, NoCommand::none},
};
constexpr int insertStateColumn = 15;  // "Off" or "On " after "Ins-Insert "

// Lines read from a file may be shorter than the box; what is typed past
// their end must land in them.
ReferenceLines linesOf(const LibraryEntry& entry) {
    ReferenceLines lines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        lines[k] = entry.referenceBox[k].str();
        lines[k].resize(referenceLineWidth, ' ');
    }
    return lines;
}

// The lines as edited into the entry, and shown.
void storeLines(LibraryEntry& entry, const ReferenceLines& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k) entry.referenceBox[k].assign(lines[k]);
    drawEditorReferenceBox();
}

void copyLines(LibraryEntry& entry, ReferenceLines& to, const LibraryEntry* from) {
    if (from == nullptr) return;
    to = linesOf(*from);
    storeLines(entry, to);
}

}  // namespace

void editReferenceBox() {
    LibraryList& list = libraryEditor.list;
    LibraryEntry* found = libraryCursorEntry(list);
    if (found == nullptr) return;
    LibraryEntry& entry = *found;
    drawLegend(libraryLegendStyle, legend);
    bool insertMode = true;
    const std::array<CountedString<76>, 5> copy = entry.referenceBox;
    ReferenceLines lines = linesOf(entry);
    for (std::size_t k = 0; k < lines.size(); ++k) entry.referenceBox[k].assign(lines[k]);
    int column = referenceLeft, row = referenceTop;
    SetCursorVisible(cursorOn);
    for (;;) {
        MoveCursor(column, row);
        const PollEvent event = pollInput();
        if (event.kind == PollKind::left) {
            // No wait for the release: a held button drags the cursor.
            if (event.column >= referenceLeft && event.column <= referenceRight &&
                event.row >= referenceTop && event.row <= referenceBottom) {
                column = event.column;
                row = event.row;
            }
            continue;
        }
        if (event.kind != PollKind::key) continue;

        const Key key = event.key;
        std::string& line = lines[static_cast<std::size_t>(row - referenceTop)];
        const std::size_t at = static_cast<std::size_t>(column - referenceLeft);
        if (key.character == keyEnter) {
            if (row == referenceBottom) break;
            column = referenceLeft;
            ++row;
        } else if (key.character == keyEsc) {
            entry.referenceBox = copy;
            drawEditorLegend();
            drawEditorReferenceBox();  // the lines as they were
            SetCursorVisible(cursorOff);
            return;
        } else if (key.character == keyBackspace) {
            line[at] = ' ';
            if (column > referenceLeft) {
                --column;
                line[at - 1] = ' ';
            } else if (row > referenceTop) {
                column = referenceRight;
                --row;
            }
            storeLines(entry, lines);
        } else if (key.character != 0) {
            if (insertMode) {
                line.insert(at, 1, static_cast<char>(key.character));
                line.resize(referenceLineWidth);
            } else {
                line[at] = static_cast<char>(key.character);
            }
            storeLines(entry, lines);
            if (column < referenceRight) ++column;
        } else {
            switch (key.scan) {
            case scanAltP:
                copyLines(entry, lines, libraryEntryAt(list, list.window.cursor - 1));
                break;
            case scanAltN:
                copyLines(entry, lines, libraryEntryAt(list, list.window.cursor + 1));
                break;
            case scanAltD:
                for (std::string& each : lines) each.assign(referenceLineWidth, ' ');
                storeLines(entry, lines);
                break;
            case scanIns:
                insertMode = !insertMode;
                writeInPair(insertStateColumn, libraryLegendStyle.row, libraryLegendStyle.text,
                            insertMode ? "Off" : "On ");
                break;
            case scanDel:
                line.erase(at, 1);
                line.push_back(' ');
                storeLines(entry, lines);
                break;
            case scanUp:
                if (row > referenceTop) --row;
                break;
            case scanDown:
                if (row < referenceBottom) ++row;
                break;
            case scanLeft:
                if (column > referenceLeft) --column;
                break;
            case scanRight:
                if (column < referenceRight) ++column;
                break;
            default:
                break;
            }
        }
    }
    SetCursorVisible(cursorOff);
    drawEditorLegend();
}
