/*
 * Starts the Setup Utility from its command line. Requests for information are answered first,
 * then --preview is checked and run, and otherwise the main sequence takes over and does not
 * return. Anything thrown on the way becomes the exit status.
 */
#include "common/information.h"
#include "console/console.h"
#include "setup/preview/preview.h"
#include "setup/mainloop.h"
#include "setup/startup.h"

#include <cstdio>
#include <string>
#include <string_view>

constexpr std::string_view helpAfterUsage =
    "\n"
    "The Velmora Setup Utility: edits the menu sets, command libraries and\n"
    "settings (VL.SET) in the data directory named by VLPATH.\n"
    "\n"
    "  /M               monochrome colours\n"
    "  --preview NAME   shows the menu set NAME as the resident menu program pops\n"
    "                   it up, in the colours of VL.SET, and ends when it is left\n"
    "                   (Esc); nothing is written\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Environment:\n"
    "  VLPATH           the data directory, a host path or a DOS path (C:\\WP50)\n"
    "  VLDRIVE_<X>      the host directory that stands for DOS drive X:\n"
    "  VLADAPTER        the adapters a new VL.SET is made for: VGA, EGA, CGA, MCGA,\n"
    "                   MDA, HERCULES (comma separated) or NONE\n"
    "  NO_COLOR         show the screen without colours, as a monochrome adapter\n"
    "  VLPALETTE        TERMINAL: the terminal's own 16 colours, not VGA ones\n"
    "  TERM, ESCDELAY   the terminal, and how long (ms) to wait after Esc\n"
    "  XDG_RUNTIME_DIR  holds the resident program's socket TORVANEX3 (else\n"
    "                   /tmp/vl-UID)\n"
    "\n"
    "The Debian package installs the demo data in /usr/share/velmora/demo; start\n"
    "on a copy: cp -r /usr/share/velmora/demo ~/menus && VLPATH=~/menus vlset\n"
    "\n"
    "Ctrl-Z suspends, Ctrl-C ends without saving (exit status 130). The screens,\n"
    "keys and files are described in vlset(1).\n";

int main(int argc, char** argv) {
    const std::string help = std::string(vlsetUsage) + std::string(helpAfterUsage);
    // Answered before either sequence starts, so a request for information does not go through the
    // start-up of the editor.
    if (answerInformationRequest(argc, argv, "vlset", help)) return 0;
    try {
        // --preview is recognised only as the first argument.
        if (argc > 1 && std::string_view(argv[1]) == "--preview") {
            // Three arguments are the program, --preview and NAME. Two mean that NAME is missing,
            // more than three that something follows it; both print the usage to stderr and end
            // with status 2.
            if (argc != 3) {
                std::fputs(argc == 2 ? "vlset: missing NAME\n" : "vlset: --preview takes one NAME\n", stderr);
                std::fputs(std::string(vlsetUsage).c_str(), stderr);
                return 2;
            }
            runPreviewSequence(argc, argv);
        }
        runMainSequence(argc, argv);
    } catch (...) {
        // Called inside the handler, while the exception is still the current one.
        return programExitCode();
    }
}
