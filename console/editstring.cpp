// String clean-up with the flags of the console library.
#include "console/console.h"

#include <vector>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Control characters go first, so that quotes, trimming and runs are judged on the text that
// remains. Trimming only moves begin and end; s keeps its length, so the indexes of quoted stay
// valid.
std::string EditString(std::string_view text, int flags) {
    std::string s;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Tab (9) stays, since it counts as a blank below.
        if ((flags & editDropControls) && (u == 0 || (u >= 10 && u <= 13))) continue;
        s += c;
    }

    // Characters inside quotes (quotes included) keep their blanks.
    std::vector<bool> quoted(s.size(), false);
    if (flags & editSpareQuoted) {
        // The quote that opened the stretch, 0 outside one: only the same character closes it, and
        // an unclosed one protects everything to the end.
        char open = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (open != 0) {
                quoted[i] = true;
                if (s[i] == open) open = 0;
            } else if (s[i] == '"' || s[i] == '\'') {
                open = s[i];
                quoted[i] = true;
            }
        }
    }
    auto freeBlank = [&](std::size_t i) { return isBlank(s[i]) && !quoted[i]; };

    std::size_t begin = 0, end = s.size();
    if (flags & editLeading)
        while (begin < end && freeBlank(begin)) ++begin;
    if (flags & editTrailing)
        while (end > begin && freeBlank(end - 1)) --end;

    std::string result;
    for (std::size_t i = begin; i < end; ++i) {
        if (freeBlank(i)) {
            if (flags & editDropBlanks) continue;
            if (flags & editRuns) {
                // Looks back in s, not in result: the first blank of a run, even a tab, becomes
                // one space.
                if (i > begin && freeBlank(i - 1)) continue;
                result += ' ';
                continue;
            }
        }
        char c = s[i];
        if ((flags & editLower) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // With both case flags set, upper case wins.
        if ((flags & editUpper) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        result += c;
    }
    return result;
}
