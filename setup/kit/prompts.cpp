/*
 * Waits for the user's answer to a message or a yes/no question that the caller has already put on
 * the screen. Both functions loop over the mouse and keyboard state and return only once they have
 * an answer.
 */
#include "setup/kit/kit.h"

void waitForMessage(bool discardKey) {
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        Key key;
        if (mouse.buttons != 0 || PeekKey(key)) break;
    }
    // The key was only peeked at, so without discardKey it stays queued and a pressed button is
    // still down for the caller to read.
    if (!discardKey) return;
    FlushKeyboard();
    MouseWaitRelease();
}

bool askYesNo(int row, int yesColumn, int noColumn) {
    for (;;) {
        PollEvent event = pollInput();
        if (event.kind == PollKind::idle) continue;
        // Only the first key counts; what was typed ahead goes.
        FlushKeyboard();
        switch (event.kind) {
        case PollKind::left:
            MouseWaitRelease();
            // The position is compared after the wait, so the click counts where the button came
            // up. A click on neither column keeps the question open.
            if (static_cast<int>(mouse.row) == row && static_cast<int>(mouse.column) == yesColumn)
                return true;
            if (static_cast<int>(mouse.row) == row && static_cast<int>(mouse.column) == noColumn)
                return false;
            break;
        case PollKind::right:
            MouseWaitRelease();
            return false;
        case PollKind::key:
            if (upperCharacter(event.key) == 'Y') return true;
            if (upperCharacter(event.key) == 'N' || event.key.character == keyEsc) return false;
            break;
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        }
    }
}
