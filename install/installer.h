// The Installation Utility.
#pragma once

#include "console/console.h"
#include "console/help.h"

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/datafiles.h"

// The whole installation: questions, settings file, copying, AUTOEXEC.BAT.
// Ends only through EndProgram. argv[1] may be "/M".
[[noreturn]] void runInstaller(int argc, const char* const* argv);

// ---- Program-wide answers ------------------------------------------------------

constexpr std::string_view defaultTargetDirectory = "C:\\WP50";
constexpr int directoryFieldWidth = 57;

struct InstallerAnswers {
    char versionAnswer = 0;             // 'A'..'D'
    char menuTypeAnswer = 0;            // 'A'..'D'
    char diskAnswer = 0;                // 'A' hard disk, 'B' floppy
    CountedString<57> targetDirectory;  // without blanks
    char targetDrive = 'B';
    char sourceDrive = 'A';
    char autoexecDrive = 'C';
};
extern InstallerAnswers installerAnswers;

// ---- Palettes --------------------------------------------------------------------

struct InstallerPalette {
    int titleForeground, titleBackground;    // row 25
    int ruleForeground, ruleBackground;      // row 24
    int textForeground, textBackground;      // questions, labels
    int optionForeground, optionBackground;  // option texts, defaults, directory field
    int borderForeground, borderBackground;
    int helpForeground, helpBackground;  // help texts, final message
};
constexpr InstallerPalette colourPalette{15, 0, 1, 0, 15, 1, 13, 1, 15, 1, 13, 0};
constexpr InstallerPalette monochromePalette{15, 0, 7, 0, 7, 0, 15, 0, 7, 0, 15, 0};
extern InstallerPalette installerPalette;

// The answers and the palette as before the installer starts.
void resetInstallerState();

// The title line of row 25.
std::string installerTitle();
// A window in the palette's text and border colours, not yet shown.
WindowHandle createInstallerWindow(int left, int top, int right, int bottom);

// The command line's one form, for --help and for a word it does not know.
constexpr std::string_view vlinstUsage = "Usage: vlinst [/M]\n";

// ---- Questions and endings -------------------------------------------------------

// A one-key question: the letters that answer it and the answer Enter gives.
struct Question {
    std::string_view purpose;  // the first line of its F1 window
    std::string_view answers;
    char enterDefault = 0;
};
// What F1 shows at a question, and the names of the keys it takes.
struct QuestionHelp {
    std::string_view manSection;  // the .SS title in vlinst.1
    std::string_view purpose;
    std::vector<HelpLine> lines;
    std::vector<std::string> keys;
};
QuestionHelp questionHelp(const Question& question);
// Every question's, in the order they are asked (the directory's last).
std::vector<QuestionHelp> everyQuestionHelp();

void clearRows(int first, int last);
[[noreturn]] void cancelInstallation();
[[noreturn]] void reportSuccess();
// Instead of the success message when some copies failed: one line per
// failed file ("NAME: what the interpreter said"), for a hard disk the word
// that AUTOEXEC.BAT was not changed, exit code 1.
[[noreturn]] void reportCopyFailures(const std::vector<std::string>& failures);
// Ctrl-C during the copying: the files that did arrive, that AUTOEXEC.BAT
// was not changed, status 130.
[[noreturn]] void reportInterruptedCopying(const std::vector<std::string>& copied);

// ---- Copying and configuring -------------------------------------------------------

struct CopyEntry {
    std::string fileName;  // capacity 12
    int disk = 1;          // 1 PROGRAM DISK, 2 MENUS & LIBRARIES DISK
};

std::vector<CopyEntry> buildCopyList(char versionAnswer, char menuTypeAnswer);
std::string defaultMenuSetFor(char versionAnswer, char menuTypeAnswer);

// Returns when every file was copied and AUTOEXEC.BAT updated; ends the
// program at Esc on a disk or write-protect prompt and, leaving AUTOEXEC.BAT
// alone, when some copies failed.
void installFiles();
void writeSettingsFile();
void promptForDisk(int disk, std::string_view fileName);
void updateAutoexec();
// "SET VLPATH=" + the directory, with the first doubled backslash made single.
std::string vlpathLine(std::string_view directory);
