// C_ADAPTER: the display adapter and mode, with the colour table that suits it.
#include "setup/settings/settings.h"

#include "setup/kit/kit.h"
#include "setup/state.h"

#include <array>

namespace {

constexpr int modeCount = 9;
void drawMode(int mode, bool highlighted) {
    const ScreenComponent colours = highlighted ? componentWindowHighlighter : componentWindowInterior;
    const int row = mode + 5;
    writeInPair(48, row, colours, listLabel(displayModeNames[static_cast<std::size_t>(mode)], 29));
    writeInPair(77, row, colours, mode == settings.displayMode ? std::string{' ', checkMark, ' '} : "   ");
}

}  // namespace

std::uint8_t chooseDisplayMode() {
    WindowHandle window = createComponentWindow(48, 6, 79, 14);
    showHidden(window);
    writeInPair(52, 5, componentWindowShortcuts, " Adapter & Display Mode ");
    for (int mode = 1; mode <= modeCount; ++mode) drawMode(mode, false);
    // A stored mode without a row (0 when no adapter was recognised) starts
    // on the first one, so that only a listed mode can be accepted.
    int selection = settings.displayMode >= 1 && settings.displayMode <= modeCount ? settings.displayMode : 1;
    drawMode(selection, true);

    PointerArea area{.left = 48, .top = 6, .right = 79, .bottom = 14};
    bool accepted = false;
    for (bool done = false; !done;) {
        const PollEvent event = pollInput(&area);
        if (event.pointed) {
            drawMode(selection, false);
            selection = event.row - 5;
            drawMode(selection, true);
        }
        switch (event.kind) {
        case PollKind::idle:
        case PollKind::otherButtons:
            break;
        case PollKind::left:
        case PollKind::right:
            MouseWaitRelease();
            accepted = event.kind == PollKind::left;
            done = true;
            break;
        case PollKind::key:
            if (event.key.character == keyEnter || event.key.character == keyEsc) {
                accepted = event.key.character == keyEnter;
                done = true;
            } else if (extendedScan(event.key) == scanDown || extendedScan(event.key) == scanUp) {
                drawMode(selection, false);
                selection = extendedScan(event.key) == scanDown ? nextRow(selection, modeCount)
                                                                : previousRow(selection, modeCount);
                drawMode(selection, true);
            }
            break;
        }
    }
    if (accepted) {
        settings.displayMode = static_cast<DisplayMode>(selection);
        const ColourTable& table = colourTableFor(static_cast<DisplayMode>(selection));
        settings.foreground = table.foreground;
        settings.background = table.background;
        saveSettingsFile();
    }
    destroyHidden(window);
    return accepted ? 0 : 1;
}
