// Any bytes as VL.SET: load, save as read, create, load and save again.
#include "datafiles/datafiles.h"
#include "fuzz/harness.h"

#include <cstring>

// Takes the input through two ways of writing settings. saveSettings must replace the first record
// with the bytes as they were read and leave the rest of the file alone, while createSettingsFile
// must leave a single record with its string padding zeroed. The created file is then loaded and
// saved once more and must not change.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headlessReset();
    const std::string path = scratchFile("VL.SET");
    writeBytes(path, data, size);
    SettingsRecord record;
    try {
        loadSettings(path, record);
    } catch (const ProgramEnd& end) {
        // Too few bytes for one record is the one accepted reason for loadSettings to end the
        // program.
        FUZZ_CHECK(size < sizeof(SettingsRecord));
        FUZZ_CHECK(end.exitCode == dosDiskRead);
        return 0;
    }
    FUZZ_CHECK(size >= sizeof(SettingsRecord));
    FUZZ_CHECK(std::memcmp(&record, data, sizeof record) == 0);  // held exactly as on disk

    saveSettings(path, record);
    Bytes saved = readBytes(path);
    FUZZ_CHECK(saved.size() == size);  // record 0 only is written
    FUZZ_CHECK(std::memcmp(saved.data() + sizeof record, data + sizeof record, size - sizeof record) == 0);
    FUZZ_CHECK(std::memcmp(saved.data(), data, sizeof record) == 0);  // saved as read

    createSettingsFile(path, record);
    const Bytes created = readBytes(path);
    // Whatever followed the first record in the longer file is gone.
    FUZZ_CHECK(created.size() == sizeof record);
    const std::uint8_t* out = created.data();
    FUZZ_CHECK(std::memcmp(out, data, 21) == 0);           // colours and mode
    FUZZ_CHECK(std::memcmp(out + 76, data + 76, 4) == 0);  // hotkeys
    FUZZ_CHECK(paddedWithZeros<8>(out + 21));
    FUZZ_CHECK(paddedWithZeros<45>(out + 30));
    // The seven 16-byte strings from 80 end at 80 + 112 = 192, where the seven 36-byte ones begin.
    for (std::size_t k = 0; k < 7; ++k) {
        FUZZ_CHECK(paddedWithZeros<15>(out + 80 + 16 * k));
        FUZZ_CHECK(paddedWithZeros<35>(out + 192 + 36 * k));
    }

    SettingsRecord again;
    loadSettings(path, again);
    // The strings are compared by value, since the padding may now differ from the input's.
    FUZZ_CHECK(again.defaultMenuSet.str() == record.defaultMenuSet.str());
    FUZZ_CHECK(again.filesLocation.str() == record.filesLocation.str());
    for (std::size_t k = 0; k < 7; ++k) {
        FUZZ_CHECK(again.mouseCommand[k].str() == record.mouseCommand[k].str());
        FUZZ_CHECK(again.mouseDescription[k].str() == record.mouseDescription[k].str());
    }
    saveSettings(path, again);
    FUZZ_CHECK(readBytes(path) == created);  // a save of what create wrote changes nothing
    return 0;
}
