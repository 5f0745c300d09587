/*
 * Turns the exception that ended the program into its exit code; a failed allocation first becomes
 * a ProgramEnd through RuntimeError, caught further out.
 */
#include "dos/dos.h"

#include "console/console.h"

#include <new>

int programExitCode() {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            RuntimeError(dosNoMemory, "allocate", "", "out of memory");
        }
    } catch (const ProgramEnd& end) {
        ShutdownConsole();
        return end.exitCode;
    } catch (const ProgramInterrupted&) {
        ShutdownConsole();
        return exitInterrupted;
    }
}
