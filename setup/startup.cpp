#include "setup/startup.h"

#include "setup/state.h"

#include "dos/dos.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t menuSetCapacity = 8;
constexpr std::string_view residentSignature = "TORVANEX3";

void reduceFirstDoubleBackslash(std::string& directory) {
    std::size_t at = directory.find("\\\\");
    if (at != std::string::npos) directory.erase(at, 1);
}

std::string directoryFromPath(const std::string& path) {
    std::string directory;
    if (!path.empty()) {
        directory = path + "\\";
        directory += "\\";
        reduceFirstDoubleBackslash(directory);
        reduceFirstDoubleBackslash(directory);
    }
    // A host path of any length: cutting it would put the files elsewhere.
    return directory;
}

std::string directoryFromLocation(const std::string& location) {
    std::string directory = EditString(location, editDropBlanks);
    if (!directory.empty()) {
        if (directory.size() == 1) directory += ":";
        directory += "\\";
        reduceFirstDoubleBackslash(directory);
    }
    return directory;
}

// A menu set name is only ever one file-name component inside the data
// directory, by the rule for every data file's name. Nor is it the Setup
// Utility's own set, which Delete would erase.
bool usableMenuSetName(const std::string& name) {
    return usableFileName(name) && !isOwnMenuSet(fileNameWithoutBlanks(name));
}

// The demo data an installation ships beside the program
// (BIN/../share/velmora/demo), when it holds the own menu set; else empty.
std::string installedDemoDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path demo = program.parent_path().parent_path() / "share" / "velmora" / "demo";
    if (!std::filesystem::exists(demo / "VLSET.HGS", error) ||
        !std::filesystem::exists(demo / "VLSET.MNU", error))
        return {};
    return demo.string();
}

// A directory as a shell command names it: the host's path ("." for the
// current directory).
std::string hostDirectory(const std::string& directory) {
    return directory.empty() ? std::string(".") : resolveDosPath(directory).path;
}

// VL.SET as a message names it: the current directory's by its full name.
std::string shownSettingsFile() {
    if (!settingsFile.empty() && settingsFile != "VL.SET") return displayName(settingsFile);
    return (std::filesystem::current_path() / "VL.SET").string();
}

// The own menu set is missing: nothing is written, and the user learns where
// it was looked for, where that directory came from (VLPATH or VL.SET's
// location of files), and what to set.
[[noreturn]] void reportMissingOwnMenu(const std::string& missing, const std::string& pathValue) {
    const std::string lookedIn = dataDirectory.empty()
                                     ? std::filesystem::current_path().string() + " (the current directory)"
                                     : displayName(dataDirectory);
    const bool fromSettings = pathValue.empty() && !dataDirectory.empty();
    const std::string source = fromSettings ? "The location of files in " + shownSettingsFile() : "VLPATH";
    WriteStandardOutput("\n");
    WriteStandardOutputLine("File not found: " + displayName(dataDirectory + missing));
    WriteStandardOutputLine("Unable to load the Setup Utility...");
    WriteStandardOutputLine("Looked in " + lookedIn + " for VLSET.MNU and VLSET.HGS.");
    if (const char drive = unmappedDriveOf(dataDirectory); drive != 0) {
        const std::string name = std::string(1, drive) + ":";
        WriteStandardOutputLine(source + " names drive " + name + ", which is not mapped: set VLDRIVE_" +
                                std::string(1, drive) + " to the host directory that stands for " + name);
        EndProgram(1);
    }
    if (fromSettings)
        WriteStandardOutputLine(source +
                                " names the data directory: set VLPATH to the directory that holds them "
                                "(VLPATH comes first).");
    else
        WriteStandardOutputLine("VLPATH names the data directory: set it to the directory that holds them.");
    if (const std::string demo = installedDemoDirectory(); !demo.empty())
        WriteStandardOutputLine("The installed demo data holds them; to start from a copy of it: cp -r " +
                                demo + "/. " + hostDirectory(dataDirectory));
    EndProgram(1);
}

// VL.SET cannot be made because its directory cannot be written (an
// installed demo directory, say): said as such, not as a run-time error.
[[noreturn]] void reportUnwritableDataDirectory(const std::string& directory) {
    const std::string shown =
        directory.empty() ? std::filesystem::current_path().string() : displayName(directory);
    WriteStandardOutput("\n");
    WriteStandardOutputLine("The data directory " + shown +
                            " cannot be written, so VL.SET cannot be made there.");
    WriteStandardOutputLine(
        "Copy its files to a directory of your own and name that in VLPATH, for example:");
    WriteStandardOutputLine("  cp -r " + hostDirectory(directory) + " ~/velmora && VLPATH=~/velmora vlset");
    EndProgram(1);
}

void takeColours(const ColourTable& table) {
    for (std::size_t i = 1; i <= 10; ++i) {
        colourPair[i].foreground = table.foreground[i - 1];
        colourPair[i].background = table.background[i - 1];
    }
}

// From the settings read: the current menu set, the colours and the data
// directory.
void takeSettings(const std::string& pathValue, bool monochromeSwitch) {
    currentMenuSet = settings.defaultMenuSet.str();
    if (currentMenuSet.size() > menuSetCapacity) currentMenuSet.resize(menuSetCapacity);
    currentMenuSet = usableMenuSetName(currentMenuSet) ? fileNameWithoutBlanks(currentMenuSet) : "WP5ADV";
    takeColours(ColourTable{settings.foreground, settings.background});
    // Mode 0 (no adapter recognised) leaves every colour byte 0: black on
    // black. Like the font modes, it gets the monochrome set for our screens.
    if (settings.displayMode == 0 || isFontAttributeMode(settings.displayMode) || monochromeSwitch) {
        takeColours(monochromeSet);
    }

    dataDirectory = directoryFromLocation(settings.filesLocation.str());
    if (!pathValue.empty()) dataDirectory = directoryFromPath(pathValue);
}

}  // namespace

bool isMenuSetName(const std::string& name) { return usableMenuSetName(name); }

void runStartupWithoutWriting() {
    InitConsole();
    refuseUnknownAdapter("vlset");
    const std::string pathValue = GetEnvironmentValue("VLPATH");
    dataDirectory = directoryFromPath(pathValue);
    settingsFile = dataDirectory + "VL.SET";
    // A missing VL.SET is not created: its defaults are held in memory.
    if (FileExists(settingsFile)) {
        loadSettings(settingsFile, settings);
    } else {
        settings = defaultSettings(AdapterPresence(), "WP5ADV");
    }
    takeSettings(pathValue, false);
}

bool isOwnMenuSet(std::string_view name) {
    constexpr std::string_view own = "VLSET";
    if (name.size() != own.size()) return false;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != own[i]) return false;
    return true;
}

void runStartup(int argc, const char* const* argv) {
    InitConsole();
    refuseUnknownWords(argc, argv, "vlset", vlsetUsage);
    refuseUnknownAdapter("vlset");

    const std::string pathValue = GetEnvironmentValue("VLPATH");
    dataDirectory = directoryFromPath(pathValue);

    settingsFile = dataDirectory + "VL.SET";
    // A missing VL.SET is written only once the own menu set is found.
    const bool creating = !FileExists(settingsFile);
    if (creating)
        settings = defaultSettings(AdapterPresence(), "WP5ADV");
    else
        loadSettings(settingsFile, settings);

    bool monochromeSwitch = argc > 1 && argv[1] != nullptr &&
                            (std::strcmp(argv[1], "/M") == 0 || std::strcmp(argv[1], "/m") == 0);
    const std::string settingsDirectory = dataDirectory;
    takeSettings(pathValue, monochromeSwitch);

    std::string missing;
    if (!FileExists(dataDirectory + "VLSET.MNU")) {
        missing = "VLSET.MNU";
    } else if (!FileExists(dataDirectory + "VLSET.HGS")) {
        missing = "VLSET.HGS";
    }
    if (!missing.empty()) reportMissingOwnMenu(missing, pathValue);
    if (creating && !directoryWritable(settingsDirectory)) reportUnwritableDataDirectory(settingsDirectory);
    // Before anything is settled or VL.SET made: without a terminal the
    // program would only write and go.
    if (!TerminalPresent()) {
        WriteStandardError("This program needs a terminal.\n");
        EndProgram(1);
    }
    // What killed runs left half done, before anything is written or edited.
    finishInterruptedRewrites(settingsDirectory);
    if (dataDirectory != settingsDirectory) finishInterruptedRewrites(dataDirectory);
    if (creating) {
        createSettingsFile(settingsFile, settings);
        loadSettings(settingsFile, settings);
    }

    ClearScreen(colourLightGrey, colourBlack);
    SetCursorVisible(cursorOff);

    residentRemoved = false;
    if (FindResident(residentSignature)) {
        unsigned segment = UnhookResident(residentSignature);
        if (segment != 0) residentRemoved = FreeProgramMemory(segment, true) == 0;
    }
}
