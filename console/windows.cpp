// Windows: a region of the screen with a border, shown over what lies
// beneath and taken away again. Shown windows form a stack in showing order;
// taking away one that is not on top lifts the ones above it off first and
// puts them back, so every window keeps what was beneath it.
#include "console/core.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Window {
    int left, top, right, bottom;  // interior
    int outerLeft, outerTop, outerRight, outerBottom;
    int cursorTop, cursorBottom;
    int textForeground, textBackground;
    int borderStyle, borderForeground, borderBackground;
    bool shown = false;
    std::vector<Cell> beneath;  // the outer rectangle, row by row
};

std::map<int, Window> windows;
int nextWindowId = 1;
std::vector<int> shownOrder;    // bottom to top
std::vector<int> currentOrder;  // least to most recently current

std::vector<Cell> copyRectangle(const Window& w) {
    std::vector<Cell> cells;
    cells.reserve(
        static_cast<std::size_t>((w.outerRight - w.outerLeft + 1) * (w.outerBottom - w.outerTop + 1)));
    for (int row = w.outerTop; row <= w.outerBottom; ++row)
        for (int column = w.outerLeft; column <= w.outerRight; ++column) cells.push_back(cellAt(column, row));
    return cells;
}

void pasteRectangle(const Window& w, const std::vector<Cell>& cells) {
    std::size_t i = 0;
    for (int row = w.outerTop; row <= w.outerBottom; ++row)
        for (int column = w.outerLeft; column <= w.outerRight; ++column)
            if (i < cells.size()) cellAt(column, row) = cells[i++];
}

void takeCursorLines() {
    if (currentOrder.empty()) {
        screen.cursorTop = 12;
        screen.cursorBottom = 13;
        return;
    }
    const Window& w = windows.at(currentOrder.back());
    screen.cursorTop = w.cursorTop;
    screen.cursorBottom = w.cursorBottom;
}

void makeCurrent(int id) {
    std::erase(currentOrder, id);
    currentOrder.push_back(id);
    takeCursorLines();
}

void drawWindow(const Window& w) {
    const std::uint8_t textAttribute = makeAttribute(w.textForeground, w.textBackground);
    for (int row = w.top; row <= w.bottom; ++row)
        for (int column = w.left; column <= w.right; ++column) cellAt(column, row) = Cell{' ', textAttribute};
    drawFrame(w.outerLeft, w.outerTop, w.outerRight, w.outerBottom, w.borderStyle,
              makeAttribute(w.borderForeground, w.borderBackground),
              w.outerLeft<w.left, w.outerTop<w.top, w.outerRight> w.right, w.outerBottom> w.bottom);
    screen.drawn = true;
}

// Takes a shown window off the screen, wherever it is in the stack.
void liftWindow(int id) {
    auto position = std::find(shownOrder.begin(), shownOrder.end(), id);
    if (position == shownOrder.end()) return;
    const std::vector<int> above(position + 1, shownOrder.end());
    std::vector<std::vector<Cell>> aboveLooks;
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        Window& w = windows.at(*it);
        aboveLooks.insert(aboveLooks.begin(), copyRectangle(w));
        pasteRectangle(w, w.beneath);
    }
    Window& target = windows.at(id);
    pasteRectangle(target, target.beneath);
    target.beneath.clear();
    target.shown = false;
    for (std::size_t i = 0; i < above.size(); ++i) {
        Window& w = windows.at(above[i]);
        w.beneath = copyRectangle(w);
        pasteRectangle(w, aboveLooks[i]);
    }
    shownOrder.erase(std::find(shownOrder.begin(), shownOrder.end(), id));
    std::erase(currentOrder, id);
    takeCursorLines();
    screen.drawn = true;
}

}  // namespace

void resetWindows() {
    // Ids stay unique for the whole run, so an old handle never names a new window.
    windows.clear();
    shownOrder.clear();
    currentOrder.clear();
}

WindowHandle CreateWindow(int left, int top, int right, int bottom, int cursorTop, int cursorBottom,
                          int textForeground, int textBackground, int borderStyle, int borderForeground,
                          int borderBackground) {
    Window w{};
    w.left = std::clamp(left, 1, screenColumns);
    w.top = std::clamp(top, 1, screenRows);
    w.right = std::clamp(right, w.left, screenColumns);
    w.bottom = std::clamp(bottom, w.top, screenRows);
    // The border lies one cell outside, except where the interior meets the
    // edge of the screen.
    w.outerLeft = w.left > 1 ? w.left - 1 : w.left;
    w.outerTop = w.top > 1 ? w.top - 1 : w.top;
    w.outerRight = w.right < screenColumns ? w.right + 1 : w.right;
    w.outerBottom = w.bottom < screenRows ? w.bottom + 1 : w.bottom;
    w.cursorTop = cursorTop;
    w.cursorBottom = cursorBottom;
    w.textForeground = textForeground;
    w.textBackground = textBackground;
    w.borderStyle = borderStyle;
    w.borderForeground = borderForeground;
    w.borderBackground = borderBackground;
    const int id = nextWindowId++;
    windows.emplace(id, std::move(w));
    return WindowHandle{id};
}

void ShowWindow(WindowHandle window) {
    auto found = windows.find(window.id);
    if (found == windows.end()) return;
    // Showing it again starts it afresh on top.
    if (found->second.shown) liftWindow(window.id);
    Window& w = found->second;
    w.beneath = copyRectangle(w);
    w.shown = true;
    shownOrder.push_back(window.id);
    drawWindow(w);
    makeCurrent(window.id);
}

void SelectWindow(WindowHandle window) {
    auto found = windows.find(window.id);
    if (found == windows.end() || !found->second.shown) return;
    makeCurrent(window.id);
}

void HideCurrentWindow() {
    if (currentOrder.empty()) return;
    liftWindow(currentOrder.back());
}

void DestroyWindow(WindowHandle& window) {
    auto found = windows.find(window.id);
    if (found != windows.end()) {
        if (found->second.shown) liftWindow(window.id);
        windows.erase(found);
    }
    window.id = 0;
}
