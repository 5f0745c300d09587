/*
 * Reports a lone left or right button straight from the stored mouse state, leaving the area
 * unrecorded, and otherwise defers to pollInput.
 */
#include "setup/kit/kit.h"

PollEvent pollInputKeepingPress(PointerArea* area) {
    if (mouse.buttonCount == 0 || (mouse.buttons != buttonLeft && mouse.buttons != buttonRight))
        return pollInput(area);
    PollEvent event;
    event.kind = mouse.buttons == buttonLeft ? PollKind::left : PollKind::right;
    event.column = static_cast<int>(mouse.column);
    event.row = static_cast<int>(mouse.row);
    return event;
}
