// CPU time and wake-ups of an idle full-screen program over a while
// (default 10 s): the layer demo and vlset, against dialog and whiptail
// where they are installed.
//
//   bench_terminal_idle [seconds, fractions too]
#include "bench/terminal_pty.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Runs each program on its own pseudo-terminal and prints what it costs while nothing is asked of
// it. One helper starts a program, waits for its first frame and for quiet, and types an optional
// input; it then takes the difference of two process readings around a timed wait. Start-up and
// drawing stay out of the figures because both readings come after them.
void measure(const char* name, const std::vector<std::string>& argv,
             const std::vector<std::pair<std::string, std::string>>& env, const std::string& ready,
             double seconds, const std::string& typed = "") {
    // A bare name such as "dialog" has no slash and is left to the PATH search of execvp; only a
    // path is tested here.
    if (!executable(argv[0]) && argv[0].find('/') != std::string::npos) {
        std::printf("%-28s not built\n", name);
        return;
    }
    PtyProgram program(argv, env);
    if (!program.waitFor(ready)) {
        std::printf("%-28s did not start\n", name);
        return;
    }
    program.settle(300);
    if (!typed.empty()) {
        program.type(typed);
        program.settle(100);
    }
    const ProcessCost before = processCost(program.pid);
    const std::size_t bytesBefore = program.output.size();
    // Pumping instead of sleeping keeps the terminal drained, so the program cannot block on a
    // full buffer, and it counts the bytes written meanwhile.
    program.pump(static_cast<int>(seconds * 1000));
    const ProcessCost after = processCost(program.pid);
    std::printf("%-28s CPU %7.3f ms   wake-ups %4ld voluntary, %3ld involuntary   bytes written %zu\n", name,
                after.cpuMs - before.cpuMs, after.voluntary - before.voluntary,
                after.involuntary - before.involuntary, program.output.size() - bytesBefore);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that atof reads as 0 gives the minimum of 0.1 s, a wait of 100 ms.
    const double seconds = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 10;
    std::printf("Idle for %g s after the first frame, on an 80 x 25 pseudo-terminal:\n", seconds);
    measure("vl_layer_demo", {siblingPath("bin/vl_layer_demo")}, {}, "Ready.", seconds);
    // Must outlive the vlset run, since its destructor removes the data directory.
    const DemoCopy demo;
    measure("vlset (demo data)", {siblingPath("bin/vlset")}, demo.environment(), "Setup Utility", seconds);
    // A held button makes a screen repeat its action at a human pace.
    measure("vl_layer_demo, button held", {siblingPath("bin/vl_layer_demo")}, {}, "Ready.", seconds,
            "\x1b[<0;5;20M");
    std::vector<std::string> menu = {"dialog", "--menu", "Choose", "20", "40", "12"};
    for (int i = 1; i <= 12; ++i) {
        menu.push_back(std::to_string(i));
        menu.push_back("Item " + std::to_string(i));
    }
    if (executable("/usr/bin/dialog")) measure("dialog --menu (ncurses)", menu, {}, "Item 12", seconds);
    menu[0] = "whiptail";
    if (executable("/usr/bin/whiptail")) measure("whiptail --menu (newt)", menu, {}, "Item 12", seconds);
    return 0;
}
