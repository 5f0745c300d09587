#include "common/information.h"
#include "dos/dos.h"
#include "install/installer.h"

constexpr std::string_view help =
    "Usage: vlinst [/M]\n"
    "\n"
    "The Velmora Installation Utility: asks a few questions, writes VL.SET,\n"
    "copies the product's files from the distribution disks and sets VLPATH\n"
    "in AUTOEXEC.BAT.\n"
    "\n"
    "  /M         the monochrome palette\n"
    "  --help     this text\n"
    "  --version  the version\n";

int main(int argc, char** argv) {
    if (answerInformationRequest(argc, argv, "vlinst", help)) return 0;
    try {
        runInstaller(argc, argv);
    } catch (...) {
        return programExitCode();
    }
}
