// Any bytes as a heading file: read, write back, read again.
#include "datafiles/datafiles.h"
#include "fuzz/harness.h"

// Feeds the input through both heading readers and demands that they agree, then checks the bytes
// the writer makes and reads those back. A record is 18 bytes: a counted string of up to 15
// characters in bytes 0 to 15, then bytes 16 and 17, which must survive unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headlessReset();
    const std::string path = scratchFile("FUZZ.HGS");
    writeBytes(path, data, size);
    std::vector<HeadingRecord> headings = readHeadings(path);
    // A partial record at the end is dropped: 40 bytes give two headings.
    FUZZ_CHECK(headings.size() == size / 18);
    std::vector<HeadingEntry> entries = readHeadingEntries(path);
    FUZZ_CHECK(entries.size() == headings.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        FUZZ_CHECK(entries[k].text.size() <= 15);
        FUZZ_CHECK(entries[k].text.find_first_of(" \t") == std::string::npos);
        FUZZ_CHECK(entries[k].column == headings[k].column);
        FUZZ_CHECK(entries[k].shortcut == headings[k].shortcut);
    }
    (void)headingGap(headings);

    writeHeadings(path, headings);
    Bytes written = readBytes(path);
    FUZZ_CHECK(written.size() == 18 * headings.size());
    for (std::size_t k = 0; k < headings.size(); ++k) {
        const std::uint8_t* record = written.data() + 18 * k;
        FUZZ_CHECK(paddedWithZeros<15>(record));
        FUZZ_CHECK(record[16] == data[18 * k + 16] && record[17] == data[18 * k + 17]);
    }
    std::vector<HeadingRecord> again = readHeadings(path);
    FUZZ_CHECK(again.size() == headings.size());
    // Compared as strings, because the write zeroed whatever followed each text in the input.
    for (std::size_t k = 0; k < again.size(); ++k) FUZZ_CHECK(again[k].text.str() == headings[k].text.str());
    return 0;
}
