/*
 * Answers an information request such as --help with exit status 0, or else hands the command line
 * to the installer and turns whatever exception comes out of it into the process's exit status.
 */
#include "common/information.h"
#include "console/console.h"
#include "install/installer.h"

// Starts with a newline because vlinstUsage already ends its own line, so a blank line separates
// the two.
constexpr std::string_view helpAfterUsage =
    "\n"
    "The Velmora Installation Utility: asks a few questions, writes VL.SET,\n"
    "copies the product's files from the distribution disks and sets VLPATH\n"
    "in AUTOEXEC.BAT.\n"
    "\n"
    "  /M               the monochrome palette\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Environment:\n"
    "  VLDRIVE_<X>      the host directory that stands for DOS drive X:; every\n"
    "                   drive the answers name must be mapped, e.g.\n"
    "                   VLDRIVE_A=~/disks/a (a link re-pointed at each disk) and\n"
    "                   VLDRIVE_C=~/dosc\n"
    "  VLADAPTER        the adapters the new VL.SET is made for: VGA, EGA, CGA,\n"
    "                   MCGA, MDA, HERCULES (comma separated) or NONE\n"
    "  NO_COLOR         show the screen without colours\n"
    "  VLPALETTE        TERMINAL: the terminal's own 16 colours, not VGA ones\n"
    "  TERM, ESCDELAY   the terminal, and how long (ms) to wait after Esc\n"
    "\n"
    "Ctrl-Z suspends, Ctrl-C ends (exit status 130). A worked example is in\n"
    "vlinst(1).\n";

int main(int argc, char** argv) {
    const std::string help = std::string(vlinstUsage) + std::string(helpAfterUsage);
    if (answerInformationRequest(argc, argv, "vlinst", help)) return 0;
    try {
        // Never returns normally, so main needs no return after the try block.
        runInstaller(argc, argv);
    } catch (...) {
        // Catching everything here also guarantees that the stack is unwound and destructors run
        // before the exit; C++ doesn't promise that for an uncaught exception.
        return programExitCode();
    }
}
