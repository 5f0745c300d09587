// The heading chooser: the menu set's headings as a bar on row 4, just above
// the builder window, to pick the heading whose menu the builder shows.
#include "setup/builder/builder.h"

#include "dos/dos.h"
#include "setup/state.h"

#include <array>

namespace {

constexpr int barRow = 4;

struct HeadingChooser {
    HeadingEntryTable entries;
    int count = 0;
    int current = 1;
};

void readChooser(HeadingChooser& chooser) {
    chooser.count = loadHeadingEntries(dataDirectory + currentMenuSet + ".HGS", chooser.entries);
}

void drawHeading(const HeadingEntry& heading, ScreenComponent text, ScreenComponent shortcut) {
    writeOnRowInPair(heading.column, barRow, text, heading.text);
    if (heading.shortcut != 0 && heading.shortcut <= heading.text.size())
        writeShortcutOnRowInPair(heading.column + heading.shortcut - 1, barRow, shortcut, text,
                                 heading.text.substr(heading.shortcut - 1u, 1));
}

void drawBar(const HeadingChooser& chooser) {
    if (chooser.entries[1].text.empty()) {
        writePlain(1, barRow, "               No headings have yet been defined.", PlainColour::white);
        return;
    }
    writeInPair(1, barRow, componentHeadings, std::string(screenColumns, ' '));
    for (int i = 1; i <= maxHeadings && !chooser.entries[static_cast<std::size_t>(i)].text.empty(); ++i)
        drawHeading(chooser.entries[static_cast<std::size_t>(i)], componentHeadings,
                    componentHeadingShortcuts);
}

void mark(const HeadingChooser& chooser, bool on) {
    if (chooser.count == 0 || chooser.current < 1 || chooser.current > maxHeadings) return;
    const HeadingEntry& heading = chooser.entries[static_cast<std::size_t>(chooser.current)];
    if (on)
        drawHeading(heading, componentHeadingHighlighter, componentHeadingHighlighterShortcuts);
    else
        drawHeading(heading, componentHeadings, componentHeadingShortcuts);
}

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The heading whose text lies under the column, the last such one; else
// the current one.
int headingAt(const HeadingChooser& chooser, int column) {
    int found = chooser.current;
    for (int i = 1; i <= chooser.count; ++i) {
        const HeadingEntry& heading = chooser.entries[static_cast<std::size_t>(i)];
        if (column >= heading.column && column <= heading.column + static_cast<int>(heading.text.size()) - 1)
            found = i;
    }
    return found;
}

// The heading whose shortcut letter is the key, the last such one; else the
// current one.
int headingForLetter(const HeadingChooser& chooser, char letter) {
    int found = chooser.current;
    for (int i = 1; i <= chooser.count; ++i) {
        const HeadingEntry& heading = chooser.entries[static_cast<std::size_t>(i)];
        if (heading.shortcut == 0 || heading.shortcut > heading.text.size()) continue;
        if (upperLetter(heading.text[heading.shortcut - 1u]) == letter) found = i;
    }
    return found;
}

void moveTo(HeadingChooser& chooser, int heading) {
    mark(chooser, false);
    chooser.current = heading;
    mark(chooser, true);
}

}  // namespace

void chooseHeading(char& letter, std::string& name) {
    HeadingChooser chooser;
    readChooser(chooser);
    drawBar(chooser);
    chooser.current = letter - 64;
    mark(chooser, true);

    bool accepted = false;
    for (bool finished = false; !finished;) {
        const PollEvent event = waitForInput();

        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left: {
            const ReleaseEvent release = waitForRelease();
            if (release.row != barRow) break;
            moveTo(chooser, headingAt(chooser, release.column));
            accepted = finished = true;
            break;
        }
        case PollKind::right:
            finished = true;
            break;
        case PollKind::key: {
            const Key& key = event.key;
            if (key.character != 0) {
                const char character = static_cast<char>(upperCharacter(key));
                if (character >= 'A' && character <= 'Z') {
                    moveTo(chooser, headingForLetter(chooser, character));
                    accepted = finished = true;
                } else if (key.character == keyEnter) {
                    accepted = finished = true;
                } else if (key.character == keyEsc) {
                    finished = true;
                }
            } else if (chooser.count > 0 && key.scan == scanRight) {
                moveTo(chooser, nextInCycle(chooser.current, chooser.count));
            } else if (chooser.count > 0 && key.scan == scanLeft) {
                moveTo(chooser, previousInCycle(chooser.current, chooser.count));
            }
            break;
        }
        }
    }

    waitForRelease();
    if (accepted) {
        letter = static_cast<char>(chooser.current + 64);
        const std::size_t index = static_cast<std::size_t>(chooser.current);
        name =
            index >= 1 && index <= maxHeadings ? EditString(chooser.entries[index].text, editTrailing) : "";
    }
    blankPlainRow(barRow);
}
