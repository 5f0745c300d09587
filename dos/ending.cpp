/*
 * Ends the program by throwing ProgramEnd rather than exiting, so a catcher up the stack lets
 * destructors run first, such as RecordFile's, which discards an uncommitted new file.
 */
#include "dos/dos.h"

#include <new>
#include <string>

void EndProgram(int exitCode) { throw ProgramEnd{exitCode, {}}; }

// One statement: the error, the operation, the file and why.
static std::string runtimeErrorReport(int error, std::string_view operation, std::string_view dosName,
                                      std::string_view reason) {
    std::string report = "Runtime error " + std::to_string(error) + " at " + std::string(operation);
    const std::string name = displayName(dosName);
    if (!name.empty()) report += " " + name;
    // A host file named once is enough.
    const std::string same = " (" + name + ")";
    // With name X.MNU, the reason "too short (X.MNU)" becomes "too short"; a differing host path
    // stays.
    if (!name.empty() && reason.ends_with(same)) reason.remove_suffix(same.size());
    if (!reason.empty()) report += ": " + std::string(reason);
    return report;
}

void RuntimeError(int error, std::string_view operation, std::string_view dosName, std::string_view reason) {
    throw ProgramEnd{error, runtimeErrorReport(error, operation, dosName, reason)};
}

ProgramEnd caughtProgramEnd() {
    try {
        // Rethrows the exception being handled, so call this only inside a catch block: with none
        // active, std::terminate runs. Other exception types pass through to the caller.
        throw;
    } catch (const ProgramEnd& end) {
        return end;
    } catch (const std::bad_alloc&) {
        return {dosNoMemory, runtimeErrorReport(dosNoMemory, "allocate", "", "out of memory")};
    }
}
