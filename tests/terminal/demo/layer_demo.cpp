// A small program on the console layer for the terminal tests and
// benchmarks: a list with a highlight bar, the last key and mouse state.
//
//   vl_layer_demo [--no-draw] [--print TEXT] [--stderr TEXT] [--crash] [--hang LOG] [--glyphs]
//   (--crash: abort at the first key; --hang: stop asking for input at the
//   first key, noting "hanging" in LOG and a line for each signal outlived)
//
// Up/Down or the mouse move the bar, Q ends (the final screen keeps
// "Demo ended." above the cursor), Ctrl+C ends it with status 130 and
// "Demo interrupted.", Ctrl+Z suspends it.
#include "console/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr int listTop = 5, listLeft = 30, listWidth = 20, listRows = 12;

void drawItem(int index, bool highlighted) {
    std::string text = " Item " + std::to_string(index + 1);
    text.resize(listWidth, ' ');
    WriteAt(listLeft, listTop + index, highlighted ? 0 : 15, highlighted ? 7 : 1, text);
}

// A line for the tests, which read the file instead of waiting blind.
void noteLine(const std::string& path, const char* line) {
    if (std::FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}

void showStatus(const std::string& text, int row) {
    std::string line = text;
    line.resize(screenColumns, ' ');
    WriteAt(1, row, 14, 1, line);
}

}  // namespace

int main(int argc, char** argv) {
    bool draw = true, crash = false, glyphs = false;
    std::string hangLog;
    std::string printed;  // standard output, held while the screen is up
    std::string stray;    // written straight to fd 2 once the screen is up
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-draw") == 0)
            draw = false;
        else if (std::strcmp(argv[i], "--crash") == 0)
            crash = true;
        else if (std::strcmp(argv[i], "--hang") == 0 && i + 1 < argc)
            hangLog = argv[++i];
        else if (std::strcmp(argv[i], "--glyphs") == 0)
            glyphs = true;
        else if (std::strcmp(argv[i], "--print") == 0 && i + 1 < argc)
            printed = std::string(argv[++i]) + "\n";
        else if (std::strcmp(argv[i], "--stderr") == 0 && i + 1 < argc)
            stray = std::string(argv[++i]) + "\n";
    }
    InitConsole();
    if (!draw) {
        WriteStandardOutput(printed);
        ShutdownConsole();
        return 0;
    }
    MouseReset();
    ClearScreen(15, 1);
    WriteAt(1, 1, 0, 7, "                         Velmora console layer demo                             ");
    if (glyphs) {
        // Every code page 437 character, 32 to a row.
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            WriteString(9 + 2 * (c % 32), 5 + c / 32, std::string_view(&ch, 1), 11, 1);
        }
    }
    int current = 0;
    if (!glyphs)
        for (int i = 0; i < listRows; ++i) drawItem(i, i == current);
    showStatus(" Up/Down or mouse: move   Q: quit", 25);
    showStatus(" Ready.", 23);
    SetCursorVisible(6);
    MouseShow();

    unsigned column = 1, row = 1, buttons = 0;
    try {
        for (;;) {
            MouseStatus(column, row, buttons);
            if (!printed.empty()) WriteStandardOutput(printed);
            if (!stray.empty()) std::fputs(stray.c_str(), stderr);
            printed.clear();
            stray.clear();
            std::string mouseText = " Mouse: column " + std::to_string(column) + " row " +
                                    std::to_string(row) + " buttons " + std::to_string(buttons);
            showStatus(mouseText, 24);
            if (buttons == buttonLeft) {
                const int index = static_cast<int>(row) - listTop;
                if (index >= 0 && index < listRows && static_cast<int>(column) >= listLeft &&
                    static_cast<int>(column) < listLeft + listWidth && index != current) {
                    drawItem(current, false);
                    current = index;
                    drawItem(current, true);
                }
                continue;
            }
            Key key;
            if (buttons != 0 || !PeekKey(key)) continue;
            key = ReadKey();
            if (crash) std::abort();
            if (!hangLog.empty()) {  // busy for ever, asking for no input
                noteLine(hangLog, "hanging");
                for (;;) {
                    pause();
                    noteLine(hangLog, "signal outlived");
                }
            }
            showStatus(" Key: char " + std::to_string(key.character) + " scan " + std::to_string(key.scan),
                       23);
            int next = current;
            if (key.character == 0 && key.scan == scanUp)
                next = (current + listRows - 1) % listRows;
            else if (key.character == 0 && key.scan == scanDown)
                next = (current + 1) % listRows;
            else if (key.character == 'q' || key.character == 'Q')
                break;
            if (next != current) {
                drawItem(current, false);
                current = next;
                drawItem(current, true);
            }
        }
    } catch (const ProgramInterrupted&) {
        ClearScreen(7, 0);
        WriteString(1, 1, "Demo interrupted.", 7, 0);
        MoveCursor(1, 2);
        ShutdownConsole();
        return 130;
    }
    ClearScreen(7, 0);
    WriteString(1, 1, "Demo ended.", 7, 0);
    MoveCursor(1, 2);
    ShutdownConsole();
    return 0;
}
