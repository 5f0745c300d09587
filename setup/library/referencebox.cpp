#include "setup/library/library.h"

#include <array>
#include <iterator>
#include <string>

namespace {

using ReferenceLines = std::array<std::string, 5>;

constexpr LegendStyle legendStyle{.row = libraryLegendRow,
                                  .text = componentHeadings,
                                  .shortcut = componentHeadingShortcuts,
                                  .fillRow = true};
constexpr std::array legend{
    LegendPart<NoCommand>{4, "Ins-Insert Off", 3, NoCommand::none},
    LegendPart<NoCommand>{21, "Alt-D-Delete All", 5, NoCommand::none},
    LegendPart<NoCommand>{40, "Alt-P-Copy Previous", 5, NoCommand::none},
    LegendPart<NoCommand>{62, "Alt-N-Copy Next", 5, NoCommand::none},
};
constexpr int insertStateColumn = 15;  // "Off" or "On " after "Ins-Insert "

// Lines read from a file may be shorter than the box; what is typed past
// their end must land in them.
void fillLines(ReferenceLines& lines) {
    for (std::string& line : lines) line.resize(referenceLineWidth, ' ');
}

void copyLines(ReferenceLines& to, const ReferenceLines& from) {
    to = from;
    fillLines(to);
    drawEditorReferenceBox();
}

}  // namespace

void editReferenceBox() {
    LibraryEditorList& list = libraryEditor.list;
    if (list.entries.empty()) return;
    ReferenceLines& lines = list.cursor->referenceBox;
    drawLegend(legendStyle, legend);
    bool insertMode = true;
    const ReferenceLines copy = lines;
    fillLines(lines);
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
            lines = copy;
            drawEditorLegend();
            drawEditorReferenceBox();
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
            drawEditorReferenceBox();
        } else if (key.character != 0) {
            if (insertMode) {
                line.insert(at, 1, static_cast<char>(key.character));
                line.resize(referenceLineWidth);
            } else {
                line[at] = static_cast<char>(key.character);
            }
            drawEditorReferenceBox();
            if (column < referenceRight) ++column;
        } else {
            switch (key.scan) {
            case scanAltP:
                if (list.cursor != list.entries.begin())
                    copyLines(lines, std::prev(list.cursor)->referenceBox);
                break;
            case scanAltN:
                if (std::next(list.cursor) != list.entries.end())
                    copyLines(lines, std::next(list.cursor)->referenceBox);
                break;
            case scanAltD:
                for (std::string& each : lines) each.assign(referenceLineWidth, ' ');
                drawEditorReferenceBox();
                break;
            case scanIns:
                insertMode = !insertMode;
                writeInPair(insertStateColumn, legendStyle.row, legendStyle.text, insertMode ? "Off" : "On ");
                break;
            case scanDel:
                line.erase(at, 1);
                line.push_back(' ');
                drawEditorReferenceBox();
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
