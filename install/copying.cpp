// The installation proper: VL.SET onto the source disk, the COPY commands
// with their disk prompts, and the VLPATH line of AUTOEXEC.BAT.
#include <array>
#include <cctype>
#include <string>

#include "console/console.h"
#include "dos/dos.h"
#include "install/installer.h"

namespace {

struct CommonFile {
    std::string_view fileName;
    int disk;
};
constexpr std::array<CommonFile, 7> commonFiles{{
    {"VL.EXE", 1},
    {"VLSET.EXE", 1},
    {"UPDATE.DOC", 1},
    {"WVL.BAT", 1},
    {"VL.SET", 1},
    {"VLSET.MNU", 2},
    {"VLSET.HGS", 2},
}};

bool forWordPerfect5(char versionAnswer) { return versionAnswer == 'A' || versionAnswer == 'C'; }
bool forAdvanced(char menuTypeAnswer) { return menuTypeAnswer == 'A' || menuTypeAnswer == 'C'; }
bool bothOf(char answer) { return answer == 'C' || answer == 'D'; }

void addMenuSet(std::vector<CopyEntry>& list, const std::string& name, int disk) {
    list.push_back({name + ".MNU", disk});
    list.push_back({name + ".HGS", disk});
}

void writeWindowLine(int column, int row, std::string_view text) {
    WriteString(column, row, text, installerPalette.textForeground, installerPalette.textBackground);
}

std::string onSourceDrive(std::string_view fileName) {
    return std::string(1, installerAnswers.sourceDrive) + ":" + std::string(fileName);
}

// A drive letter's mapping, tested on its root; the report of an unmapped
// one is the run-time error that using it would give.
void requireMappedDrive(char drive, std::string_view operation, std::string_view dosName) {
    const HostPath root = resolveDosPath(std::string(1, drive) + ":\\");
    if (root.error != 0) RuntimeError(root.error, operation, dosName, lastHostReason());
}

// Every drive the installation will use, once the questions are answered and
// before VL.SET is written or a disk is asked for: an unmapped target would
// otherwise show only after both disks, as every copy failing.
void requireMappedDrives() {
    const InstallerAnswers& answers = installerAnswers;
    if (answers.diskAnswer == 'A') {
        const std::string_view directory = answers.targetDirectory.view();
        if (directory.size() >= 2 && directory[1] == ':')
            requireMappedDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(directory[0]))),
                               "copy to", directory);
    } else {
        requireMappedDrive(answers.targetDrive, std::string("copy to drive ") + answers.targetDrive, "");
    }
    requireMappedDrive(answers.sourceDrive, "create", onSourceDrive("VL.SET"));
    if (answers.diskAnswer == 'A')
        requireMappedDrive(answers.autoexecDrive, "create",
                           std::string(1, answers.autoexecDrive) + ":\\AUTOEXEC.BAT");
}

}  // namespace

std::string defaultMenuSetFor(char versionAnswer, char menuTypeAnswer) {
    const std::string version = forWordPerfect5(versionAnswer) ? "WP5" : "WP2";
    return version + (forAdvanced(menuTypeAnswer) ? "ADV" : "BASIC");
}

// Libraries first, then the menu sets; with both versions the 4.2 sets
// come before the 5.0 sets, advanced before basic.
std::vector<CopyEntry> buildCopyList(char versionAnswer, char menuTypeAnswer) {
    std::vector<CopyEntry> list;
    for (const CommonFile& file : commonFiles) list.push_back({std::string(file.fileName), file.disk});
    std::vector<std::string> versions;
    if (bothOf(versionAnswer)) {
        list.push_back({"WP5.LIB", 2});
        list.push_back({"WP2.LIB", 2});
        versions = {"WP2", "WP5"};
    } else {
        versions = {versionAnswer == 'A' ? "WP5" : "WP2"};
        list.push_back({versions.front() + ".LIB", 2});
    }
    const bool advanced = menuTypeAnswer == 'A' || bothOf(menuTypeAnswer);
    const bool basic = menuTypeAnswer == 'B' || bothOf(menuTypeAnswer);
    for (const std::string& version : versions) {
        if (advanced) addMenuSet(list, version + "ADV", 2);
        if (basic) addMenuSet(list, version + "BASIC", 1);
    }
    return list;
}

void writeSettingsFile() {
    const std::string path = onSourceDrive("VL.SET");
    WindowHandle window = createInstallerWindow(16, 10, 64, 11);
    const SettingsRecord record =
        defaultSettings(AdapterPresence(),
                        defaultMenuSetFor(installerAnswers.versionAnswer, installerAnswers.menuTypeAnswer));
    for (;;) {
        const int error = tryCreateSettingsFile(path, record);
        if (error == dosOk) break;
        if (error != dosWriteProtected) RuntimeError(error, "create", path, lastHostReason());
        // Any key tries again once the disk is writable; Esc gets out, as at
        // every other prompt.
        ShowWindow(window);
        writeWindowLine(16, 10, " Remove the write-protect tab from this disk     ");
        writeWindowLine(16, 11, " before continuing.  Press any key when ready... ");
        const Key key = ReadKey();
        HideCurrentWindow();
        if (key.character == keyEsc) {
            DestroyWindow(window);
            cancelInstallation();
        }
    }
    DestroyWindow(window);
}

void promptForDisk(int disk, std::string_view fileName) {
    const std::string path = onSourceDrive(fileName);
    if (FileExists(path)) return;
    WindowHandle window =
        disk == 1 ? createInstallerWindow(23, 10, 57, 11) : createInstallerWindow(21, 10, 60, 11);
    Key key;
    do {
        ShowWindow(window);
        if (disk == 1) {
            writeWindowLine(24, 10, "Place the PROGRAM DISK in drive A");
            writeWindowLine(24, 11, "and press any key to continue.");
        } else {
            writeWindowLine(22, 10, "Place the MENUS & LIBRARIES DISK in");
            writeWindowLine(22, 11, "drive A and press any key to continue.");
        }
        key = ReadKey();
        HideCurrentWindow();
    } while (!FileExists(path) && key.character != keyEsc);
    DestroyWindow(window);
    if (key.character == keyEsc) cancelInstallation();
}

std::string vlpathLine(std::string_view directory) {
    std::string line = "SET VLPATH=" + std::string(directory);
    const std::size_t doubled = line.find("\\\\");
    if (doubled != std::string::npos) line.erase(doubled, 1);
    return line;
}

// The user's start-up file goes through the safe rewrite, and lines longer
// than 80 characters are carried over whole: cutting them would change what
// the machine runs at start. What follows a Ctrl-Z stays as it was, after it.
void updateAutoexec() {
    const std::string path = std::string(1, installerAnswers.autoexecDrive) + ":\\AUTOEXEC.BAT";
    std::vector<std::string> lines{vlpathLine(installerAnswers.targetDirectory.view())};
    TextFile old;
    if (FileExists(path)) {
        old = readTextFile(path);
        for (std::string& line : old.lines)
            if (line.find("VLPATH=") == std::string::npos) lines.push_back(std::move(line));
    }
    writeTextLines(path, lines, old.afterEnd);
}

void installFiles() {
    requireMappedDrives();
    writeSettingsFile();
    SetTextArea(1, 1, 80, 23);
    std::vector<std::string> failures, copied;
    // Ctrl-C comes at a disk prompt or between two files, where no file is
    // half copied; the user learns what did arrive.
    try {
        for (const CopyEntry& entry :
             buildCopyList(installerAnswers.versionAnswer, installerAnswers.menuTypeAnswer)) {
            CheckInterrupt();
            clearRows(1, 4);
            MoveCursor(1, 1);
            WriteText("Copying " + entry.fileName + "...\r\n");
            promptForDisk(entry.disk, entry.fileName);
            std::string command = "COPY " + onSourceDrive(entry.fileName) + " ";
            if (installerAnswers.diskAnswer == 'A')
                command += installerAnswers.targetDirectory.str();
            else
                command += std::string(1, installerAnswers.targetDrive) + ":";
            if (command.size() > 80) command.resize(80);
            // The interpreter's words are wiped by the next file at once, so a
            // failure is kept for the end instead of being passed off as success.
            std::string printed;
            if (RunCommand(command, printed) != 0)
                failures.push_back(entry.fileName + ": " + printed.substr(0, printed.find('\r')));
            else
                copied.push_back(entry.fileName);
            WriteText(printed);
        }
    } catch (const ProgramInterrupted&) {
        reportInterruptedCopying(copied);
    }
    // A Ctrl-C during the last copy, too, leaves AUTOEXEC.BAT as it was.
    CheckInterrupt();
    // A VLPATH naming an incomplete directory helps nobody: AUTOEXEC.BAT is
    // changed only when every file arrived.
    if (!failures.empty()) reportCopyFailures(failures);
    if (installerAnswers.diskAnswer == 'A') updateAutoexec();
}
