/*
 * Turns the command line into one call of the function that does the work, and its result into the
 * exit status. main calls run inside a catch-all, so an exception also ends in an exit code. run
 * answers information requests first, then compares the first argument with the command names and
 * checks the number of arguments before it hands them on. The streams are passed along as
 * parameters, so the called functions write their messages where run tells them to.
 */
#include "common/information.h"
#include "console/codepage.h"
#include "dos/dos.h"
#include "tools/vltext/vltext.h"

#include <string>
#include <vector>

namespace {

// The defaults named here for build and check are set in run, so a change to either belongs in
// both places.
constexpr std::string_view help =
    "Usage: vltext dump FILE...\n"
    "       vltext build [-o DIR] TEXTFILE...\n"
    "       vltext check [DIR]\n"
    "       vltext merge BASE OURS THEIRS [PATH]\n"
    "       vltext edit FILE...\n"
    "\n"
    "Menu sets, libraries and VL.SET as readable text, and back, byte for byte.\n"
    "\n"
    "  dump         write the text of each FILE (.HGS, .MNU, .LIB or VL.SET) to\n"
    "               standard output; a menu set's two files named together give\n"
    "               one text\n"
    "  build        write the files the texts describe into DIR (default: the\n"
    "               current directory); any error in a text writes nothing at all\n"
    "  check        list the problems of the data files of DIR (default: VLPATH,\n"
    "               else the current directory); exit status 1 when there is any\n"
    "  merge        git's merge driver, set up as \"vltext merge %O %A %B %P\":\n"
    "               merges the three versions as text; a clean result is written\n"
    "               into OURS (exit status 0), a conflict leaves OURS as it was\n"
    "               and writes the text with conflict markers to a new file,\n"
    "               PATH.vltext or the next free name (exit status 1)\n"
    "  edit         the text of each FILE (a menu set named by either of its\n"
    "               files) in $VISUAL, else $EDITOR, else vi; when the editor ends\n"
    "               with status 0, the changed text is built back into the files;\n"
    "               a text that does not build writes nothing and is kept beside\n"
    "               the first FILE as FILE.vltext (exit status 1)\n"
    "\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Environment:\n"
    "  VLPATH       the directory that check reads when none is named\n"
    "  VLDRIVE_<X>  the host directory that stands for DOS drive X:\n"
    "  VISUAL       the editor that edit starts, else EDITOR, else vi (its words\n"
    "               split as git splits core.editor; no shell)\n"
    "\n"
    "As git's textconv or merge driver, vltext must be on PATH (or be named by\n"
    "its full path). The text language is described in vltext(1).\n";

// Returns the status so that run can write "return usage()". It is 2 because merge uses 1 for a
// conflict left to the user.
int usage() {
    std::fputs(
        "vltext: dump FILE..., build [-o DIR] TEXTFILE..., check [DIR], merge BASE OURS THEIRS "
        "[PATH] or edit FILE...; see vltext --help\n",
        stderr);
    return 2;
}

int run(int argc, char** argv) {
    if (answerInformationRequest(argc, argv, "vltext", help)) return 0;
    // Has to come before the next two lines: with argc 1, argv[1] is null and argv + 2 lies beyond
    // argv + argc. With argc 2 the range is merely empty.
    if (argc < 2) return usage();
    const std::string command = argv[1];
    std::vector<std::string> arguments(argv + 2, argv + argc);
    if (command == "dump") {
        if (arguments.empty()) return usage();
        return dumpFiles(arguments, stdout, stderr);
    }
    if (command == "build") {
        std::string directory = ".";
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // The bound keeps ++i inside the vector, and ++i also stops the directory from being
            // read as a text. "build a -o out b" gives directory "out" and texts a and b; of
            // several -o the last one counts.
            if (arguments[i] == "-o" && i + 1 < arguments.size())
                directory = arguments[++i];
            else
                texts.push_back(arguments[i]);
        }
        if (texts.empty()) return usage();
        return buildFiles(texts, directory, stderr);
    }
    if (command == "check") {
        if (arguments.size() > 1) return usage();
        const std::string named = arguments.empty() ? GetEnvironmentValue("VLPATH") : arguments[0];
        // An empty name becomes "." whether it came from VLPATH or from the argument, so check ""
        // reads the current directory without looking at VLPATH.
        return checkDirectory(named.empty() ? std::string(".") : named, stdout, stderr);
    }
    if (command == "merge") {
        if (arguments.size() < 3 || arguments.size() > 4) return usage();
        // Without PATH the empty string is passed, and mergeFiles then takes OURS as the target,
        // for the file's kind as well as its name.
        return mergeFiles(arguments[0], arguments[1], arguments[2], arguments.size() == 4 ? arguments[3] : "",
                          stderr);
    }
    if (command == "edit") {
        if (arguments.empty()) return usage();
        return editFiles(arguments, stderr);
    }
    // Reached by a first argument that matches no command exactly; "Dump" ends here too.
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Catching everything here makes the stack unwind, so destructors on the way, such as
        // those closing merge's files, run before the process ends.
        return run(argc, argv);
    } catch (...) {
        // Takes no argument, so it must be called inside the handler, while the exception is still
        // the current one.
        const ProgramEnd end = caughtProgramEnd();
        if (!end.report.empty()) std::fputs((printableLine(end.report) + "\n").c_str(), stdout);
        return end.exitCode;
    }
}
