#include "dos/dos.h"

#include "console/console.h"

#include <new>
#include <string>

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

void refuseUnknownWords(int argc, const char* const* argv, std::string_view program, std::string_view usage) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string_view word = argv[i];
        if (word == "/M" || word == "/m") continue;
        std::string shown;
        for (const char c : word) shown += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
        WriteStandardError(std::string(program) + ": unknown word \"" + shown + "\"\n" + std::string(usage));
        EndProgram(2);
    }
}
