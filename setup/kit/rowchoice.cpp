#include "setup/kit/kit.h"

#include <algorithm>

RowChoice rowChoiceOver(const ScreenRect& rect, int selection) {
    RowChoice choice;
    choice.count = rect.bottom - rect.top + 1;
    choice.firstRow = rect.top;
    choice.left = rect.left;
    choice.right = rect.right;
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
    step.selected = true;
    step.moved = choice.selection != step.previousSelection;
    return step;
}

namespace {

// The 1-based row at a screen position, or 0 off the rows.
int rowAt(const RowChoice& choice, int column, int row) {
    if (column < choice.left || column > choice.right) return 0;
    const int index = row - choice.firstRow + 1;
    return index >= 1 && index <= choice.count ? index : 0;
}

// A move within one event, measured from the selection before the event.
void take(RowChoice& choice, RowStep& step, RowMove move, int row) {
    step.selected = moveRowChoice(choice, move, row).selected;
    step.moved = choice.selection != step.previousSelection;
}

}  // namespace

RowStep stepRowChoice(RowChoice& choice, const PollEvent& event) {
    RowStep step;
    step.previousSelection = choice.selection;
    if (choice.followPointer && event.pointed) {
        if (const int row = rowAt(choice, event.column, event.row); row != 0)
            take(choice, step, RowMove::row, row);
    }
    switch (event.kind) {
    case PollKind::idle:
    case PollKind::otherButtons:
        break;
    case PollKind::left: {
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
        if (event.key.character == keyEnter && choice.enterAccepts) {
            step.outcome = RowOutcome::accepted;
        } else if (event.key.character == keyEsc) {
            step.outcome = RowOutcome::cancelled;
        } else if (extendedScan(event.key) == scanDown) {
            take(choice, step, RowMove::next, 0);
        } else if (extendedScan(event.key) == scanUp) {
            take(choice, step, RowMove::previous, 0);
        } else {
            step.outcome = RowOutcome::key;
        }
        break;
    }
    return step;
}
