#include "setup/kit/kit.h"

#include <cctype>

PollEvent pollInput(PointerArea* area, bool readKeyUnderOtherButtons) {
    const unsigned columnBefore = mouse.column, rowBefore = mouse.row;
    MouseStatus(mouse.column, mouse.row, mouse.buttons);
    PollEvent event;
    event.column = static_cast<int>(mouse.column);
    event.row = static_cast<int>(mouse.row);
    if (area != nullptr && event.column >= area->left && event.column <= area->right &&
        event.row >= area->top && event.row <= area->bottom &&
        (!area->recorded || event.column != area->column || event.row != area->row ||
         mouse.buttons == buttonLeft)) {
        // A press acts where the pointer is, also when a key or the wheel
        // moved the highlight away from it since it last moved.
        area->recorded = true;
        area->column = event.column;
        area->row = event.row;
        event.pointed = true;
    }
    switch (mouse.buttons) {
    case 0: {
        if (mouse.wheel != 0) {
            event.kind = PollKind::key;
            event.key = Key{0, mouse.wheel < 0 ? scanUp : scanDown};
            event.wheel = true;
            return event;
        }
        // A move this status did not bring (a list that opens under the
        // resting pointer) is drawn first: PeekKey waits for input when the
        // status took none, and the highlight would follow only the next key.
        if (event.pointed && mouse.column == columnBefore && mouse.row == rowBefore) return event;
        Key waiting;
        if (!PeekKey(waiting)) return event;
        event.kind = PollKind::key;
        event.key = ReadKey();
        return event;
    }
    case buttonLeft:
        event.kind = PollKind::left;
        return event;
    case buttonRight:
        event.kind = PollKind::right;
        return event;
    default:
        event.kind = PollKind::otherButtons;
        if (readKeyUnderOtherButtons) {
            event.kind = PollKind::key;
            event.key = ReadKey();
        }
        return event;
    }
}

PollEvent waitForInput(PointerArea* area, bool readKeyUnderOtherButtons) {
    for (;;) {
        PollEvent event = pollInput(area, readKeyUnderOtherButtons);
        if (event.kind != PollKind::idle) return event;
    }
}

ReleaseEvent waitForRelease() {
    MouseWaitRelease();
    return ReleaseEvent{static_cast<int>(mouse.column), static_cast<int>(mouse.row)};
}

bool buttonDown() { return mouse.buttons != 0; }

std::uint8_t upperCharacter(const Key& key) { return static_cast<std::uint8_t>(std::toupper(key.character)); }
