#include "console/console.h"
#include "dos/dos.h"
#include "setup/state.h"

int main(int argc, char** argv) {
    try {
        runMainSequence(argc, argv);
    } catch (const ProgramEnd& end) {
        ShutdownConsole();
        return end.exitCode;
    }
}
