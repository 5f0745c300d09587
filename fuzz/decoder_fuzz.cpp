// Any bytes as terminal input: decoding never fails, and the same bytes cut
// into reads at any points give the same keys and mouse states as in one
// read (but for the merging of plain motions, which only one read does).
#include "console/terminal/terminal.h"
#include "fuzz/harness.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Runs of mouse states with the same buttons and no wheel as their last:
// what is left once plain motions are merged in every read.
std::vector<InputEvent> merged(const std::vector<InputEvent>& events) {
    std::vector<InputEvent> out;
    for (const InputEvent& e : events) {
        if (!out.empty() && e.isMouse && e.wheel == 0 && out.back().isMouse && out.back().wheel == 0 &&
            out.back().buttons == e.buttons)
            out.back() = e;
        else
            out.push_back(e);
    }
    return out;
}

bool same(const InputEvent& a, const InputEvent& b) {
    if (a.isMouse != b.isMouse) return false;
    if (!a.isMouse) return a.key.character == b.key.character && a.key.scan == b.key.scan;
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons && a.wheel == b.wheel;
}

std::vector<InputEvent> decodeReads(bool utf8, std::string_view bytes, const std::vector<std::size_t>& cuts) {
    InputDecoder decoder;
    decoder.utf8 = utf8;
    std::vector<InputEvent> events;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        decodeInput(decoder, bytes.substr(from, cut - from), events);
        from = cut;
    }
    decodeInput(decoder, bytes.substr(from), events);
    if (decoderWaiting(decoder)) decodeTimeout(decoder, events);
    FUZZ_CHECK(!decoderWaiting(decoder));
    return events;
}

}  // namespace

// The first byte chooses UTF-8 or Latin-1 and seeds the cut points; the rest
// is the input. The decoder gives up on a sequence longer than 256 bytes
// (where it gave up then depends on the reads), so no more are taken.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) == 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                                 std::min<std::size_t>(size - 1, 256));
    const std::vector<InputEvent> whole = merged(decodeReads(utf8, bytes, {}));
    for (const InputEvent& e : whole) {
        if (!e.isMouse) continue;
        FUZZ_CHECK(e.x >= 0 && e.x < screenColumns * 8 && e.y >= 0 && e.y < screenRows * 8);
        FUZZ_CHECK(e.wheel >= -1 && e.wheel <= 1);
    }
    // Byte by byte, then cut points from a small generator seeded by the input.
    std::uint32_t state = 2166136261u;
    for (std::size_t k = 0; k < size; ++k) state = (state ^ data[k]) * 16777619u;
    for (int round = 0; round < 4 && !bytes.empty(); ++round) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = 1; at < bytes.size(); ++at) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % (round + 1) == 0) cuts.push_back(at);
        }
        const std::vector<InputEvent> split = merged(decodeReads(utf8, bytes, cuts));
        FUZZ_CHECK(split.size() == whole.size());
        for (std::size_t k = 0; k < whole.size(); ++k) FUZZ_CHECK(same(split[k], whole[k]));
    }
    return 0;
}
