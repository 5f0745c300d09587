/*
 * Lets the user choose one of several consecutive screen rows by keyboard or mouse, one input
 * event at a time. A caller sets up a RowChoice from a rectangle, fetches an event with
 * pollRowChoice and passes it to stepRowChoice, which updates the selection and returns a RowStep
 * with the outcome. The flags in RowChoice pick the command table, and that one table both answers
 * keys and supplies the help. Selections are 1-based throughout.
 */
#include "setup/kit/kit.h"

#include <algorithm>
#include <array>

RowChoice rowChoiceOver(const ScreenRect& rect, int selection) {
    RowChoice choice;
    // Both edges belong to the rectangle: top 5 and bottom 8 give 4 rows, and a bottom one above
    // the top gives 0.
    choice.count = rect.bottom - rect.top + 1;
    choice.firstRow = rect.top;
    choice.left = rect.left;
    choice.right = rect.right;
    // A selection outside 1 to count falls back to 1: with 4 rows, both 0 and 5 become 1. An empty
    // choice also holds 1.
    choice.selection = selection >= 1 && selection <= choice.count ? selection : 1;
    choice.area = pointerAreaOver(rect);
    return choice;
}

PollEvent pollRowChoice(RowChoice& choice) {
    return pollInput(choice.followPointer ? &choice.area : nullptr);
}

RowStep moveRowChoice(RowChoice& choice, RowMove move, int row) {
    RowStep step;
    step.previousSelection = choice.selection;
    // Without rows the step keeps its default flags. The return must come before std::clamp, whose
    // behaviour is undefined when the upper bound is below the lower.
    if (choice.count <= 0) return step;
    switch (move) {
    case RowMove::next:
        choice.selection = nextInCycle(choice.selection, choice.count);
        break;
    case RowMove::previous:
        choice.selection = previousInCycle(choice.selection, choice.count);
        break;
    case RowMove::row:
        choice.selection = std::clamp(row, 1, choice.count);
        break;
    }
    // selected tells that a move was carried out, moved that it changed the row: choosing row 3
    // while on row 3 sets only the first.
    step.selected = true;
    step.moved = choice.selection != step.previousSelection;
    return step;
}

namespace {

enum class RowCommand { none, accept, cancel, next, previous, select };
constexpr std::array keysWithEnter{
    LegendPart<RowCommand>{0, "", 0, {0, scanUp}, RowCommand::previous},
    LegendPart<RowCommand>{0, "", 0, {0, scanDown}, RowCommand::next},
    LegendPart<RowCommand>{0, "", 0, {keyEnter, 0}, RowCommand::accept},
    LegendPart<RowCommand>{0, "", 0, {keyEsc, 0}, RowCommand::cancel},
};
constexpr std::array keysWithoutEnter{
    LegendPart<RowCommand>{0, "", 0, {0, scanUp}, RowCommand::previous},
    LegendPart<RowCommand>{0, "", 0, {0, scanDown}, RowCommand::next},
    LegendPart<RowCommand>{0, "", 0, {keyEsc, 0}, RowCommand::cancel},
};
// The rows are the choice's own: stepRowChoice finds them.
constexpr std::array rowAccepts{ClickArea<RowCommand>{{0, 0, 0, 0}, "a row", RowCommand::accept}};
constexpr std::array rowHelp{
    CommandHelp<RowCommand>{RowCommand::previous, "the row above (from the first, the last)"},
    CommandHelp<RowCommand>{RowCommand::next, "the row below (from the last, the first)"},
    CommandHelp<RowCommand>{RowCommand::accept, "accept the highlighted row"},
    CommandHelp<RowCommand>{RowCommand::cancel, "cancel"},
};
constexpr std::array rowSelects{ClickArea<RowCommand>{{0, 0, 0, 0}, "a row", RowCommand::select}};
constexpr std::array rowSelectHelp{
    CommandHelp<RowCommand>{RowCommand::previous, "the row above (from the first, the last)"},
    CommandHelp<RowCommand>{RowCommand::next, "the row below (from the last, the first)"},
    CommandHelp<RowCommand>{RowCommand::select, "highlight it"},
    CommandHelp<RowCommand>{RowCommand::accept, "accept the highlighted row"},
    CommandHelp<RowCommand>{RowCommand::cancel, "cancel"},
};

// The key arrays differ in length, 4 parts against 3, and so in type, which is why both arms of
// the conditional are made spans. The spans refer to constant arrays that outlive the returned
// table.
CommandTable<RowCommand> rowTable(const RowChoice& choice) {
    return CommandTable<RowCommand>{
        .purpose = choice.purpose,
        .legend = {},
        .parts = choice.enterAccepts ? std::span<const LegendPart<RowCommand>>(keysWithEnter)
                                     : std::span<const LegendPart<RowCommand>>(keysWithoutEnter),
        .areas = choice.clickAccepts ? std::span<const ClickArea<RowCommand>>(rowAccepts)
                                     : std::span<const ClickArea<RowCommand>>(rowSelects),
        .rightButton = RowCommand::cancel,
        .help = choice.clickAccepts ? std::span<const CommandHelp<RowCommand>>(rowHelp)
                                    : std::span<const CommandHelp<RowCommand>>(rowSelectHelp),
    };
}

// The 1-based row at a screen position, or 0 off the rows.
int rowAt(const RowChoice& choice, int column, int row) {
    if (column < choice.left || column > choice.right) return 0;
    // With firstRow 5, screen row 7 is index 3, and row 4 is index 0.
    const int index = row - choice.firstRow + 1;
    return index >= 1 && index <= choice.count ? index : 0;
}

// A move within one event, measured from the selection before the event.
void take(RowChoice& choice, RowStep& step, RowMove move, int row) {
    // Only selected is copied, because the inner step measures from the selection after a pointer
    // move. If the pointer takes 2 to 3 and Up then takes 3 to 2, moved ends false.
    step.selected = moveRowChoice(choice, move, row).selected;
    step.moved = choice.selection != step.previousSelection;
}

}  // namespace

TableHelp rowChoiceHelp(const RowChoice& choice) {
    TableHelp help = tableHelp(rowTable(choice));
    appendHelp(help, choice.screenHelp);
    return help;
}

RowStep stepRowChoice(RowChoice& choice, const PollEvent& event) {
    RowStep step;
    step.previousSelection = choice.selection;
    // The pointer is handled before the event's kind, so an idle event can move the selection, and
    // an arrow key moves on from the row pointed at.
    if (choice.followPointer && event.pointed) {
        if (const int row = rowAt(choice, event.column, event.row); row != 0)
            take(choice, step, RowMove::row, row);
    }
    switch (event.kind) {
    case PollKind::idle:
    case PollKind::otherButtons:
        break;
    case PollKind::left: {
        // The place where the button came up is what counts here, and the caller gets it in the
        // step.
        const ReleaseEvent release = waitForRelease();
        step.column = release.column;
        step.row = release.row;
        if (choice.clickAccepts) {
            step.outcome = RowOutcome::accepted;
        } else if (const int row = rowAt(choice, release.column, release.row); row != 0) {
            take(choice, step, RowMove::row, row);
        } else {
            step.outcome = RowOutcome::click;
        }
        break;
    }
    case PollKind::right:
        waitForRelease();
        step.outcome = RowOutcome::cancelled;
        break;
    case PollKind::key:
        if (isHelpKey(event.key)) {
            showTableHelp(rowChoiceHelp(choice));
            break;
        }
        switch (commandForKey(rowTable(choice), event.key)) {
        case RowCommand::none:
        // No key in either array gives select, so it shares the path that hands the key back to
        // the caller.
        case RowCommand::select:
            step.outcome = RowOutcome::key;
            break;
        case RowCommand::accept:
            step.outcome = RowOutcome::accepted;
            break;
        case RowCommand::cancel:
            step.outcome = RowOutcome::cancelled;
            break;
        case RowCommand::next:
            take(choice, step, RowMove::next, 0);
            break;
        case RowCommand::previous:
            take(choice, step, RowMove::previous, 0);
            break;
        }
        break;
    }
    return step;
}
