/*
 * Holds the kit's small dialogues: waiting for a key or button, asking yes or no, and telling that
 * a menu set is half replaced. They poll in a loop and use up the input that answered them, except
 * where waitForMessage is told to leave it. askYesNo draws nothing itself: the caller has the
 * question on screen and passes the places of its Y and N.
 */
#include "setup/kit/kit.h"

#include "dos/dos.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

void waitForMessage(bool discardKey) {
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        Key key;
        if (mouse.buttons != 0 || PeekKey(key)) break;
    }
    // PeekKey has not taken the key, so it is still there for the caller to read.
    if (!discardKey) return;
    FlushKeyboard();
    // A button still held would otherwise count as a press at the next poll.
    MouseWaitRelease();
}

namespace {

enum class YesNoCommand { none, yes, no };
constexpr std::array yesNoKeys{
    LegendPart<YesNoCommand>{0, "", 0, {'Y', 0}, YesNoCommand::yes},
    LegendPart<YesNoCommand>{0, "", 0, {'N', 0}, YesNoCommand::no},
    LegendPart<YesNoCommand>{0, "", 0, {keyEsc, 0}, YesNoCommand::no},
};
// The Y and the N stand where the question puts them.
constexpr std::array yesNoAreas{
    ClickArea<YesNoCommand>{{0, 0, 0, 0}, "the Y", YesNoCommand::yes},
    ClickArea<YesNoCommand>{{0, 0, 0, 0}, "the N", YesNoCommand::no},
};
constexpr std::array yesNoHelpLines{
    CommandHelp<YesNoCommand>{YesNoCommand::yes, "yes"},
    CommandHelp<YesNoCommand>{YesNoCommand::no, "no"},
};

CommandTable<YesNoCommand> yesNoTable(std::string_view purpose) {
    return CommandTable<YesNoCommand>{.purpose = purpose,
                                      .legend = {},
                                      .parts = yesNoKeys,
                                      .areas = yesNoAreas,
                                      .rightButton = YesNoCommand::no,
                                      .help = yesNoHelpLines};
}

}  // namespace

TableHelp yesNoHelp(std::string_view purpose) { return tableHelp(yesNoTable(purpose)); }

bool askYesNo(int row, int yesColumn, int noColumn, std::string_view purpose) {
    const CommandTable<YesNoCommand> table = yesNoTable(purpose);
    for (;;) {
        // The key is already out of the buffer when pollInput returns it, so the flush below
        // cannot lose it.
        PollEvent event = pollInput();
        if (event.kind == PollKind::idle) continue;
        // Only the first key counts; what was typed ahead goes.
        FlushKeyboard();
        YesNoCommand command = YesNoCommand::none;
        switch (event.kind) {
        case PollKind::left: {
            const ReleaseEvent release = waitForRelease();
            // Where the button comes up decides, not where it went down; a release anywhere else
            // gives no command and the loop goes on.
            if (release.row == row && release.column == yesColumn) command = YesNoCommand::yes;
            if (release.row == row && release.column == noColumn) command = YesNoCommand::no;
            break;
        }
        case PollKind::right:
            waitForRelease();
            command = table.rightButton;
            break;
        case PollKind::key:
            // An empty purpose means there is no help to show. The key goes through the table
            // either way.
            if (isHelpKey(event.key) && !purpose.empty()) showCommandHelp(table);
            command = commandForKey(table, event.key);
            break;
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        }
        switch (command) {
        case YesNoCommand::none:
            break;
        case YesNoCommand::yes:
            return true;
        case YesNoCommand::no:
            return false;
        }
    }
}

void settleMenuSet(std::string_view directory, std::string_view menuSet) {
    const std::vector<std::string> halfReplaced = finishInterruptedRewrites(directory);
    const auto sameName = [&](const std::string& name) {
        // The form with both ends also compares lengths, so a name that merely begins like the
        // other does not match.
        return std::equal(name.begin(), name.end(), menuSet.begin(), menuSet.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
    };
    // Other sets left half replaced in the directory are passed over without a message.
    if (std::none_of(halfReplaced.begin(), halfReplaced.end(), sameName)) return;
    const std::string text =
        std::string(menuSet) + " is half replaced, to be finished when its directory can be written.";
    // Centres the window with one column to spare on each side of the text: 72 characters give
    // left 3 and right 76, with the text in columns 4 to 75.
    const int left = std::max(2, 40 - static_cast<int>(text.size()) / 2 - 1);
    WindowHandle window =
        createComponentWindow(left, 13, std::min(79, left + static_cast<int>(text.size()) + 1), 13);
    showHidden(window);
    writeInPair(left + 1, 13, componentWindowShortcuts, text);
    // Uses up the key or click, so that it does not act on the screen underneath.
    waitForMessage(true);
    destroyHidden(window);
}
