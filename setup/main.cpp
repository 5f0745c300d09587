#include "common/information.h"
#include "dos/dos.h"
#include "setup/state.h"

constexpr std::string_view helpAfterUsage =
    "\n"
    "The Velmora Setup Utility: edits the menu sets, command libraries and\n"
    "settings (VL.SET) in the data directory named by VLPATH.\n"
    "\n"
    "  /M         monochrome colours\n"
    "  --help     this text\n"
    "  --version  the version\n";

int main(int argc, char** argv) {
    const std::string help = std::string(vlsetUsage) + std::string(helpAfterUsage);
    if (answerInformationRequest(argc, argv, "vlset", help)) return 0;
    try {
        runMainSequence(argc, argv);
    } catch (...) {
        return programExitCode();
    }
}
