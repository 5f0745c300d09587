// How a screen program ends: the DOS layer says with what code and report,
// the console puts the terminal back before the report is printed.
#include "console/console.h"
#include "dos/dos.h"

int programExitCode() {
    try {
        const ProgramEnd end = caughtProgramEnd();
        if (end.report.empty()) {
            ShutdownConsole();
        } else {
            // Off the screen first: nothing a session showed belongs to the report.
            ShutdownConsoleBlank();
            WriteStandardOutputLine(end.report);
        }
        return end.exitCode;
    } catch (const ProgramInterrupted&) {
        ShutdownConsole();
        return exitInterrupted;
    } catch (const TerminalGone& gone) {
        ShutdownConsole();
        return gone.exitStatus;
    }
}

void refuseUnknownAdapter(std::string_view program) {
    const std::string word = unknownAdapterWord();
    if (word.empty()) return;
    WriteStandardError(
        std::string(program) + ": VLADAPTER: \"" + word +
        "\" is not a display adapter; use VGA, EGA, CGA, MCGA, MDA or HERCULES, comma separated, "
        "or NONE\n");
    EndProgram(2);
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
