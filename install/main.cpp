#include "console/console.h"
#include "dos/dos.h"
#include "install/installer.h"

int main(int argc, char** argv) {
    try {
        runInstaller(argc, argv);
    } catch (const ProgramEnd& end) {
        ShutdownConsole();
        return end.exitCode;
    }
}
