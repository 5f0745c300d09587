#include <new>

#include "console/console.h"
#include "dos/dos.h"
#include "install/installer.h"

int main(int argc, char** argv) {
    try {
        runInstaller(argc, argv);
    } catch (const ProgramEnd& end) {
        ShutdownConsole();
        return end.exitCode;
    } catch (const std::bad_alloc&) {
        // Wherever memory ran out, the program ends as DOS programs did.
        try {
            RuntimeError(dosNoMemory, "allocate", "", "out of memory");
        } catch (const ProgramEnd& end) {
            ShutdownConsole();
            return end.exitCode;
        }
    }
}
