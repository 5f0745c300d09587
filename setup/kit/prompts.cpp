#include "setup/kit/kit.h"

#include "dos/dos.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

void waitForMessage(bool discardKey) {
    for (;;) {
        MouseStatus(mouse.column, mouse.row, mouse.buttons);
        Key key;
        if (mouse.buttons != 0 || PeekKey(key)) break;
    }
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

void settleMenuSet(std::string_view directory, std::string_view menuSet) {
    const std::vector<std::string> halfReplaced = finishInterruptedRewrites(directory);
    const auto sameName = [&](const std::string& name) {
        return std::equal(name.begin(), name.end(), menuSet.begin(), menuSet.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
    };
    if (std::none_of(halfReplaced.begin(), halfReplaced.end(), sameName)) return;
    const std::string text =
        std::string(menuSet) + " is half replaced, to be finished when its directory can be written.";
    const int left = std::max(2, 40 - static_cast<int>(text.size()) / 2 - 1);
    WindowHandle window =
        createComponentWindow(left, 13, std::min(79, left + static_cast<int>(text.size()) + 1), 13);
    showHidden(window);
    writeInPair(left + 1, 13, componentWindowShortcuts, text);
    waitForMessage(true);
    destroyHidden(window);
}
