// VL.SET: one 444-byte SettingsRecord.
#include "datafiles/datafiles.h"

#include "dos/dos.h"

#include <cstring>

namespace {

// Chooses default settings for the adapters found and keeps settings as the single record, number
// 0, of a record file. Creating, loading and saving each open, use and close the file within one
// call. Creating normalises a copy of the record first; saving writes it as held, or lays chosen
// fields over what the file now contains. Apart from tryCreateSettingsFile, the file functions
// return no error: a failure ends the program.
constexpr std::size_t settingsSize = sizeof(SettingsRecord);

// Takes the record by value, so the caller's own strings stay as they were.
SettingsRecord normalised(SettingsRecord record) {
    record.defaultMenuSet.normalise();
    record.filesLocation.normalise();
    for (auto& command : record.mouseCommand) command.normalise();
    for (auto& description : record.mouseDescription) description.normalise();
    return record;
}

}  // namespace

const ColourTable& colourTableFor(std::uint8_t mode) {
    switch (static_cast<DisplayMode>(mode)) {
    case modeEgaVgaNormal:
    case modeCgaMcga:
    case modeStandardColor:
        return colourSet;
    case modeEgaVgaFont:
        return fontModeSet;
    case modeHerculesPlus:
    case modeStandardMonochrome:
    case modeLcd:
        return monochromeSet;
    case modeHerculesSixFont:
    case modeHerculesTwelveFont:
        return fontAttributeSet;
    case modeNoAdapter:
        break;
    }
    // Also reached by a byte that matches no case, as one read from a file may be.
    return noColourSet;
}

DisplayMode displayModeFor(const AdapterFlags& adapters) {
    // The first match wins: with hercules and vga both set, the result is modeHerculesPlus.
    if (adapters.hercules) return modeHerculesPlus;
    if (adapters.mda) return modeStandardMonochrome;
    if (adapters.cga || adapters.mcga) return modeCgaMcga;
    if (adapters.ega || adapters.vga) return modeEgaVgaFont;
    return modeNoAdapter;
}

SettingsRecord defaultSettings(const AdapterFlags& adapters, std::string_view defaultMenuSet) {
    SettingsRecord record;
    record.displayMode = displayModeFor(adapters);
    const ColourTable& colours = colourTableFor(record.displayMode);
    record.foreground = colours.foreground;
    record.background = colours.background;
    record.defaultMenuSet.assign(defaultMenuSet);
    record.filesLocation.assign("");
    record.menuHotkeyScan = 30;    // A
    record.repeatHotkeyScan = 19;  // R
    record.menuHotkeyLetter = 'A';
    record.repeatHotkeyLetter = 'R';
    constexpr std::string_view commands[] = {"ACTIVATE", "REPEAT", "|k", "|k"};
    constexpr std::string_view descriptions[] = {"Velmora", "The Repeat Key", "Block On/Off", "Block On/Off"};
    // Four of the seven entries have defaults; the test on k keeps 4 to 6 from reading past the
    // arrays and leaves those entries empty.
    for (std::size_t k = 0; k < 7; ++k) {
        record.mouseCommand[k].assign(k < 4 ? commands[k] : "");
        record.mouseDescription[k].assign(k < 4 ? descriptions[k] : "");
    }
    return record;
}

int tryCreateSettingsFile(std::string_view path, const SettingsRecord& record) {
    RecordFile file;
    int error = tryCreateRecordFile(file, path, settingsSize);
    if (error != dosOk) return error;
    SettingsRecord out = normalised(record);
    writeRecord(file, 0, &out);
    closeRecordFile(file);
    return dosOk;
}

void createSettingsFile(std::string_view path, const SettingsRecord& record) {
    RecordFile file;
    createRecordFile(file, path, settingsSize);
    SettingsRecord out = normalised(record);
    writeRecord(file, 0, &out);
    closeRecordFile(file);
}

void loadSettings(std::string_view path, SettingsRecord& record) {
    RecordFile file;
    openRecordFile(file, path, settingsSize, OpenMode::read);
    // Read into a local first, so that record keeps its old contents if the read ends the program
    // by an exception.
    SettingsRecord in;
    readRecord(file, 0, &in);
    closeRecordFile(file);
    record = in;
}

void saveSettings(std::string_view path, const SettingsRecord& record) {
    RecordFile file;
    openRecordFile(file, path, settingsSize, OpenMode::update);
    // As held: the bytes after a string that no screen changed stay as the
    // program that wrote the file left them.
    writeRecord(file, 0, &record);
    closeRecordFile(file);
}

// Rereads the file and copies in just the listed byte ranges, so what another program saved in
// other fields survives.
void saveSettingsFields(std::string_view path, SettingsRecord& record,
                        std::initializer_list<SettingsField> fields) {
    RecordFile file;
    openRecordFile(file, path, settingsSize, OpenMode::update);
    SettingsRecord now;
    readRecord(file, 0, &now);
    for (const SettingsField& field : fields)
        std::memcpy(reinterpret_cast<std::uint8_t*>(&now) + field.offset,
                    reinterpret_cast<const std::uint8_t*>(&record) + field.offset, field.size);
    writeRecord(file, 0, &now);
    closeRecordFile(file);
    // The caller's unlisted fields take the file's values here, after the close has succeeded.
    record = now;
}
