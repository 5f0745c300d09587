// Bytes and time of frames: a one-row highlight move in a list, and the
// time from start to the first complete frame with its size; the layer
// demo and vlset against dialog (ncurses) and whiptail (newt).
//
//   bench_terminal_frames [runs, default 5]
#include "bench/terminal_pty.h"
#include "console/terminal/terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void putText(ScreenModel& model, int column, int row, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
        model.cells[static_cast<std::size_t>((row - 1) * screenColumns + column - 1) + i] =
            Cell{static_cast<std::uint8_t>(text[i]), attribute};
}

// A list of 12 items, the bar black on grey: 20 columns as in the demo, or
// 10 as dialog and whiptail draw theirs.
void drawList(ScreenModel& model, int current, std::size_t width) {
    for (int i = 0; i < 12; ++i) {
        std::string text = " Item " + std::to_string(i + 1);
        text.resize(width, ' ');
        putText(model, 30, 5 + i, text, i == current ? 0x70 : 0x1F);
    }
}

void rendererFigures() {
    std::printf("Renderer, one-row highlight move in a 12-item list:\n");
    const std::pair<const char*, ColourDepth> depths[] = {{"16 colours", ColourDepth::sixteen},
                                                          {"8 colours", ColourDepth::eight},
                                                          {"256 colours", ColourDepth::palette256},
                                                          {"24-bit", ColourDepth::direct},
                                                          {"no colours", ColourDepth::none}};
    for (std::size_t width : {std::size_t{20}, std::size_t{10}}) {
        for (const auto& [name, depth] : depths) {
            TerminalCapabilities caps;
            caps.colours = depth;
            ScreenModel model;
            for (Cell& c : model.cells) c = Cell{' ', 0x1F};
            model.cursorVisible = false;
            drawList(model, 0, width);
            TerminalShadow shadow;
            const std::size_t first = renderFrame(shadow, model, caps).size();
            drawList(model, 1, width);
            const std::string move = renderFrame(shadow, model, caps);
            std::printf(
                "  bar of %2zu columns, %-11s %4zu bytes for %zu changed cells (first frame %zu bytes)\n",
                width, name, move.size(), 2 * width, first);
        }
    }
}

struct Program {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
    std::string ready;  // text of the first frame's last part
    // Keys that bring up the list whose highlight Down then moves: vlset's
    // bar opens a pull-down on its first Down.
    int downsFirst = 0;
};

std::vector<Program> programs(const DemoCopy& demo) {
    std::vector<Program> list;
    list.push_back({"vl_layer_demo", {siblingPath("bin/vl_layer_demo")}, {}, "Q: quit"});
    list.push_back({"vlset (demo data)", {siblingPath("bin/vlset")}, demo.environment(), "Setup Utility", 1});
    std::vector<std::string> menu = {"dialog", "--menu", "Choose", "20", "40", "12"};
    for (int i = 1; i <= 12; ++i) {
        menu.push_back(std::to_string(i));
        menu.push_back("Item " + std::to_string(i));
    }
    if (executable("/usr/bin/dialog")) list.push_back({"dialog --menu (ncurses)", menu, {}, "Item 12"});
    menu[0] = "whiptail";
    if (executable("/usr/bin/whiptail")) list.push_back({"whiptail --menu (newt)", menu, {}, "Item 12"});
    return list;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void programFigures(int runs) {
    std::printf("\nOn an 80 x 25 pseudo-terminal (TERM=xterm-256color), median of %d runs:\n", runs);
    std::printf("  %-26s %16s %14s %22s\n", "program", "first frame ms", "bytes", "Down key: bytes sent");
    const DemoCopy demo;
    for (const Program& p : programs(demo)) {
        if (p.argv[0].find('/') != std::string::npos && !executable(p.argv[0])) {
            std::printf("  %-26s not built\n", p.name);
            continue;
        }
        std::vector<double> times, sizes, moves;
        for (int run = 0; run < runs; ++run) {
            PtyProgram program(p.argv, p.env);
            if (!program.waitFor(p.ready)) break;
            // The frame is complete at the last byte before the program goes quiet.
            program.settle(300);
            times.push_back(
                std::chrono::duration<double, std::milli>(program.lastByte - program.started).count());
            sizes.push_back(static_cast<double>(program.output.size()));
            // Down as the terminal sends it in the cursor key mode the program chose.
            const std::string down =
                program.output.find("\x1b[?1h") != std::string::npos ? "\x1bOB" : "\x1b[B";
            for (int k = 0; k < p.downsFirst; ++k) {
                program.type(down);
                program.settle(300);
            }
            const std::size_t before = program.output.size();
            program.type(down);
            program.settle(300);
            moves.push_back(static_cast<double>(program.output.size() - before));
        }
        if (times.empty()) {
            std::printf("  %-26s did not start\n", p.name);
            continue;
        }
        std::printf("  %-26s %16.1f %14.0f %22.0f\n", p.name, median(times), median(sizes), median(moves));
    }
    std::printf(
        "  (the demo's Down also rewrites its status row with the key; vlset's moves the\n"
        "   highlight in the pull-down its first Down opened; dialog and whiptail move a bar\n"
        "   of 10 columns)\n");
}

}  // namespace

int main(int argc, char** argv) {
    rendererFigures();
    programFigures(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    return 0;
}
