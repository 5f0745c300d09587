// Every kind of save, from one table: run once to log its file operations
// (which must keep the order durability needs), then once with each of them
// failing, once killed at each, once with the power cut at each and once
// just after it returned. After each, the next start finds every file old or
// new, each menu set's pair old/old or new/new, nothing left beside them,
// and the text tool's check clean; after the save returned, all new.
// Before the Setup Utility's state, whose record `settings` a file kind is named like.
#include "tests/vltext/vltext_support.h"

#include "tests/setup/mainloop_fixture.h"
#include "tests/support/durability.h"

#include "install/installer.h"
#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/settings/settings.h"

#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

enum class Program { setup, vltext, installer };

struct SaveKind {
    const char* name;
    Program program;
    void (*screen)();   // the Setup Utility's screen that saves
    const char* steps;  // its script; for vltext, the text to build
    // The files whose operations (and the directory flush after each) are
    // faulted, space-separated; nullptr: every operation.
    const char* faulted = nullptr;
};

void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.name; }

void menuBuilderScreen() { runMenuBuilder(); }
void libraryEditorScreen() { runLibraryEditor(); }
void headingsEditorScreen() { runHeadingsEditor(); }
void chooseDisplayModeScreen() { chooseDisplayMode(); }
void editHotkeysScreen() { editHotkeys(); }
void editMouseButtonsScreen() { editMouseButtons(); }
void chooseDefaultMenuSetScreen() { chooseDefaultMenuSet(); }
void editFilesLocationScreen() { editFilesLocation(); }
void editFontsScreen() { editFontAttributes(6, 7); }

const SaveKind saveKinds[] = {
    {"MenuBuilderDone", Program::setup, menuBuilderScreen, "<Ins> D"},
    {"LibraryEditorDone", Program::setup, libraryEditorScreen, "<Ins> New <Enter> D"},
    {"HeadingsEditorDone", Program::setup, headingsEditorScreen, "<Right> <Enter> <BS> <BS> Xy <Enter> D"},
    {"HeadingInsert", Program::setup, headingsEditorScreen, "<Ins> New <Enter>"},
    {"HeadingDelete", Program::setup, headingsEditorScreen, "<Right> <Del>"},
    {"DisplayMode", Program::setup, chooseDisplayModeScreen, "<Down> <Enter>"},
    {"Colours", Program::setup, editColorsCommand, "<Enter> <Right> <Enter> <Esc> <Esc>"},
    {"Fonts", Program::setup, editFontsScreen, "u s i d"},
    {"Hotkeys", Program::setup, editHotkeysScreen, "w <Enter>"},
    {"MouseButtons", Program::setup, editMouseButtonsScreen, "<Enter> <Down> <Enter> <Esc>"},
    {"DefaultMenuSet", Program::setup, chooseDefaultMenuSetScreen, "<End> <Enter>"},
    {"FilesLocation", Program::setup, editFilesLocationScreen, "c:\\vl <Enter>"},
    {"VltextBuildSettings", Program::vltext, nullptr, "settings"},
    {"VltextBuildHeadings", Program::vltext, nullptr, "headings"},
    {"VltextBuildMenu", Program::vltext, nullptr, "menu"},
    {"VltextBuildLibrary", Program::vltext, nullptr, "library"},
    {"VltextBuildSet", Program::vltext, nullptr, "set"},
    // What the installer writes itself; the files it copies are COPY's.
    {"Installation", Program::installer, nullptr, "A A A <Enter> <Enter> <Enter>", " VL.SET AUTOEXEC.BAT "},
};

using Snapshot = std::map<std::string, std::string>;  // "dir/NAME" -> bytes

enum class Fault { fail, kill, powerCut };

struct Saves : SetupRun, ::testing::WithParamInterface<SaveKind> {
    fs::path disk, hardDisk, texts;
    std::vector<fs::path> watched;  // the directories the save writes in

    void SetUp() override {
        SetupRun::SetUp();
        disk = root / "disk";
        hardDisk = root / "c";
        texts = root / "texts";
        for (const fs::path& directory : {disk, hardDisk, texts}) fs::create_directories(directory);
        const SaveKind& kind = GetParam();
        if (kind.program == Program::installer) {
            prepareInstallation();
        } else {
            copyOwnMenu();
            writeSettings(distinctColourSettings());
            fs::copy_file(demoDirectory() / "WP5.LIB", data / "WP5.LIB");
            // A second set, unlike the one the text tool's texts describe.
            fs::copy_file(demoDirectory() / "WP2BASIC.HGS", data / "WP5BASIC.HGS");
            fs::copy_file(demoDirectory() / "WP2BASIC.MNU", data / "WP5BASIC.MNU");
            writeMenuSet("WP5ADV", {{"File", 1, {{"Open", 1}}},
                                    {"View", 1, {}},
                                    {"Edit", 1, {{"Cut", 1}}},
                                    {"Help", 1, {{"About", 1}}}});
            watched = {data};
        }
        if (kind.program == Program::vltext) writeText(kind.steps);
    }
    void TearDown() override {
        unsetenv("VLDRIVE_A");
        unsetenv("VLDRIVE_C");
        SetupRun::TearDown();
    }

    // An installation over an earlier one: what the installer writes itself
    // (VL.SET on the source disk, its copy, AUTOEXEC.BAT) changes; the
    // files it copies are the same again.
    void prepareInstallation() {
        for (const char* name : {"VL.EXE", "VLSET.EXE", "UPDATE.DOC", "WVL.BAT"})
            writeFile(disk / name, std::string("contents of ") + name + "\r\n");
        for (const char* name :
             {"VLSET.MNU", "VLSET.HGS", "WP5.LIB", "WP2.LIB", "WP5ADV.MNU", "WP5ADV.HGS", "WP2ADV.MNU",
              "WP2ADV.HGS", "WP5BASIC.MNU", "WP5BASIC.HGS", "WP2BASIC.MNU", "WP2BASIC.HGS"})
            fs::copy_file(demoDirectory() / name, disk / name);
        setenv("VLDRIVE_A", disk.c_str(), 1);
        setenv("VLDRIVE_C", hardDisk.c_str(), 1);
        watched = {hardDisk, hardDisk / "WP50", disk};
        script(GetParam().steps);
        const char* argv[] = {"vlinst", nullptr};
        runScripted([&] { runInstaller(1, argv); });
        resetProgramState();
        for (const fs::path& settingsCopy : {disk / "VL.SET", hardDisk / "WP50" / "VL.SET"})
            createSettingsFile(settingsCopy.string(), distinctColourSettings());
        writeFile(hardDisk / "AUTOEXEC.BAT", "@ECHO OFF\r\nSET VLPATH=C:\\OLD\r\n");
    }

    // The text of one kind of file, unlike the one the data directory holds.
    void writeText(std::string_view what) {
        std::string text;
        if (what == "settings") {
            fs::create_directories(root / "other");
            createSettingsFile((root / "other" / "VL.SET").string(),
                               defaultSettings(AdapterFlags{.cga = true}, "WP5BASIC"));
            text = dump({(root / "other" / "VL.SET").string()}).out;
        } else if (what == "headings") {
            text = dump({(demoDirectory() / "VLSET.HGS").string()}).out;
            text.replace(0, text.find('\n'), "headings WP5BASIC");
        } else if (what == "menu") {
            text = dump({(demoDirectory() / "WP5BASIC.MNU").string()}).out;
        } else if (what == "library") {
            text = dump({(demoDirectory() / "WP2.LIB").string()}).out;
            text.replace(0, text.find('\n'), "library WP5");
        } else {
            text =
                dump({(demoDirectory() / "WP5ADV.HGS").string(), (demoDirectory() / "WP5ADV.MNU").string()})
                    .out;
        }
        ASSERT_FALSE(text.empty()) << what;
        writeFile(texts / "new.txt", text);
    }

    Snapshot snapshot() const {
        Snapshot files;
        for (const fs::path& directory : watched) {
            if (!fs::is_directory(directory)) continue;
            for (const auto& entry : fs::directory_iterator(directory))
                if (entry.is_regular_file())
                    files[fs::relative(entry.path(), root).string()] = readBytes(entry.path());
        }
        return files;
    }
    void restore(const Snapshot& files) const {
        for (const fs::path& directory : watched) fs::remove_all(directory);
        fs::create_directories(watched.front());
        for (const auto& [name, bytes] : files) {
            fs::create_directories((root / name).parent_path());
            writeFile(root / name, bytes);
        }
    }

    // The save itself, in this process, with the log started where the
    // save begins (after the start-up of the Setup Utility).
    void runSave(std::size_t faultAt, int error) {
        const SaveKind& kind = GetParam();
        const auto startLog = [&] {
            startFileOperationLog();
            if (faultAt != 0) failFileOperationNumber(faultAt, error);
        };
        switch (kind.program) {
        case Program::setup:
            if (!runStartupOnly()) return;
            freshConsole();
            script(kind.steps);
            startLog();
            runScripted(kind.screen);
            return;
        case Program::vltext: {
            startLog();
            Capture capture;
            buildFiles({(texts / "new.txt").string()}, data.string(), capture.err);
            return;
        }
        case Program::installer: {
            script(kind.steps);
            startLog();
            const char* argv[] = {"vlinst", nullptr};
            runScripted([&] { runInstaller(1, argv); });
            return;
        }
        }
    }

    // What the next start does first: settle the directories.
    void nextStart() {
        resetProgramState();
        if (GetParam().program == Program::installer) {
            for (const fs::path& directory : watched) finishInterruptedRewrites(directory.string());
        } else {
            EXPECT_TRUE(runStartupOnly()) << headlessStandardOutput();
        }
    }

    std::string checkProblems() const {
        std::string problems;
        for (const fs::path& directory : watched) {
            const Printed printed = check(directory);
            // A directory of no data file (the installer's root, AUTOEXEC.BAT
            // alone) had nothing to check, which is no problem here.
            const bool nothing =
                printed.out.empty() && printed.err.find("nothing to check") != std::string::npos;
            if (printed.status != 0 && !nothing) problems += printed.out + printed.err;
        }
        return problems;
    }
};

// Each file old or new, a set's two files both old or both new, no other file.
void expectOldOrNew(const Snapshot& now, const Snapshot& old, const Snapshot& renewed, bool allNew) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : old) names.insert(name);
    for (const auto& [name, bytes] : renewed) names.insert(name);
    const auto state = [](const Snapshot& files, const std::string& name) {
        const auto found = files.find(name);
        return found == files.end() ? std::string("(none)") : found->second;
    };
    std::map<std::string, char> setFiles;  // "dir/SET" -> 'o' or 'n' of the first file seen
    for (const std::string& name : names) {
        const std::string is = state(now, name), was = state(old, name), becomes = state(renewed, name);
        if (allNew) {
            EXPECT_EQ(is == becomes, true) << name << " is not new after the save returned";
            continue;
        }
        EXPECT_TRUE(is == was || is == becomes) << name << " is neither old nor new";
        if (was == becomes || !(name.ends_with(".MNU") || name.ends_with(".HGS"))) continue;
        const char side = is == was ? 'o' : 'n';
        const std::string set = name.substr(0, name.size() - 4);
        if (const auto other = setFiles.find(set); other != setFiles.end())
            EXPECT_EQ(other->second, side) << set << ": one file of the set is old, the other new";
        else
            setFiles[set] = side;
    }
    for (const auto& [name, bytes] : now) EXPECT_EQ(names.count(name), 1u) << name << " was left behind";
}

// Whether the row faults the k-th operation of its log (k past the log: the
// power cut after the save returned).
bool faulted(const SaveKind& kind, const std::vector<LoggedFileOperation>& log, std::size_t k) {
    if (kind.faulted == nullptr || k > log.size()) return true;
    const auto named = [&](std::size_t at) {
        return std::string_view(kind.faulted).find(" " + log[at - 1].file + " ") != std::string_view::npos;
    };
    return named(k) || (k > 1 && log[k - 1].operation == FileOperation::flushDirectory && named(k - 1));
}

const char* faultName(Fault fault) {
    return fault == Fault::fail ? "failing" : fault == Fault::kill ? "killed" : "power cut";
}

}  // namespace

TEST_P(Saves, OldOrNewAfterAFaultAtEveryOperation) {
    const Snapshot old = snapshot();
    // A save that changes something, keeping the order of operations.
    runSave(0, dosOk);
    const std::vector<LoggedFileOperation> log = fileOperationLog();
    clearFileFailures();
    const Snapshot renewed = snapshot();
    ASSERT_TRUE(renewed != old) << "the save changed nothing";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(orderProblems(log), "") << describeLog(log);
    nextStart();
    EXPECT_TRUE(snapshot() == renewed) << "the next start changed what the save wrote";
    EXPECT_EQ(checkProblems(), "");

    for (Fault fault : {Fault::fail, Fault::kill, Fault::powerCut}) {
        const std::size_t last = log.size() + (fault == Fault::powerCut ? 1 : 0);
        for (std::size_t k = 1; k <= last; ++k) {
            if (!faulted(GetParam(), log, k)) continue;
            SCOPED_TRACE(
                std::string(faultName(fault)) + " at operation " + std::to_string(k) + " of " +
                std::to_string(log.size()) +
                (k <= log.size() ? ": " + testing::PrintToString(log[k - 1]) : ": after the save returned"));
            restore(old);
            resetProgramState();
            const int error = fault == Fault::fail   ? dosDiskWrite
                              : fault == Fault::kill ? plantedKill
                                                     : plantedPowerCut;
            const int status = statusOfChild([&] {
                runSave(k <= log.size() ? k : 0, error);
                if (k > log.size()) cutPower();
            });
            if (fault != Fault::fail) {
                EXPECT_TRUE(killedBySigkill(status)) << "the fault was never reached";
            }
            nextStart();
            expectOldOrNew(snapshot(), old, renewed, k > log.size());
            EXPECT_EQ(checkProblems(), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Saves, ::testing::ValuesIn(saveKinds),
                         [](const ::testing::TestParamInfo<SaveKind>& row) { return row.param.name; });
