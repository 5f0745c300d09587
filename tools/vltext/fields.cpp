// Text fields: code page 437 bytes as readable UTF-8, and back.
#include "tools/vltext/vltext.h"

#include "console/codepage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <unordered_map>

namespace {

const std::unordered_map<char32_t, std::uint8_t>& bytesOfGlyphs() {
    static const std::unordered_map<char32_t, std::uint8_t> table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        // 0 and 0xFF show as blanks, so they are always written as \x00 and \xff.
        for (std::size_t i = 1; i < 255; ++i)
            if (cp437CodePoints[i] >= 0x80) t.emplace(cp437CodePoints[i], std::uint8_t(i));
        return t;
    }();
    return table;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char hexDigits[] = "0123456789abcdef";

}  // namespace

// Length of the escape that starts at raw[i], 0 when a backslash there is
// just a backslash (so DOS paths read as they are written).
std::size_t escapeLength(std::string_view raw, std::size_t i) {
    if (i + 1 >= raw.size() || raw[i] != '\\') return 0;
    const char c = raw[i + 1];
    if (c == '\\' || c == '~' || c == '=' || c == 's') return 2;
    if (c == 'x' && i + 3 < raw.size() && hexValue(raw[i + 2]) >= 0 && hexValue(raw[i + 3]) >= 0) return 4;
    return 0;
}

// What a byte needs in a field: bit 1 an escape or glyph anywhere (and on
// reading: a UTF-8 byte or a backslash), 2 an escape as a tilde in a field
// with a shortcut mark, 4 an escape as "=" in a field before or after " = ".
constexpr std::array<std::uint8_t, 256> byteNeeds = [] {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = b < 0x20 || b >= 0x7F || b == '\\' ? 1 : 0;
    t['~'] = 2;
    t['='] = 4;
    return t;
}();

void appendField(std::string& out, std::string_view bytes, std::size_t markAt, bool markField,
                 bool splitField) {
    const std::size_t n = bytes.size();
    if (n == 0) return;
    // Most fields need no escape at all: one append.
    const std::uint8_t mask = std::uint8_t(1 | (markField ? 2 : 0) | (splitField ? 4 : 0));
    std::uint8_t needs = 0;
    for (std::size_t i = 0; i < n; ++i) needs |= byteNeeds[std::uint8_t(bytes[i])];
    if ((needs & mask) == 0 && !(markField && markAt != 0) && bytes[0] != ' ' && bytes[n - 1] != ' ') {
        out.append(bytes);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (markField && markAt == i + 1) out += '~';
        const auto b = std::uint8_t(bytes[i]);
        const bool atEnd = i == 0 || i + 1 == n;
        if (b == ' ' && atEnd) {
            out += "\\s";
        } else if (b == 0 || b == 0xFF) {
            out += '\\';
            out += 'x';
            out += hexDigits[b >> 4];
            out += hexDigits[b & 15];
        } else if (b == '\\') {
            // A backslash is doubled only where it would start an escape.
            bool escape = markField && markAt == i + 2;
            if (!escape && i + 1 < n) {
                const auto c = std::uint8_t(bytes[i + 1]);
                escape = (c == ' ' && i + 2 == n) || c == 0 || c == 0xFF ||
                         std::string_view("\\~=sx").find(char(c)) != std::string_view::npos;
            }
            out += escape ? "\\\\" : "\\";
        } else if ((b == '~' && markField) || (b == '=' && splitField)) {
            out += '\\';
            out += char(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            out += glyphUtf8(b);
        }
    }
}

std::string encodeField(std::string_view bytes, std::size_t markAt, bool markField, bool splitField) {
    std::string out;
    appendField(out, bytes, markAt, markField, splitField);
    return out;
}

namespace {

// Whether a field is more than its bytes: a backslash, a UTF-8 byte or, where
// a mark is read, a tilde. Eight bytes at a time, as most fields are plain:
// a byte equal to b shows as a zero byte of word ^ (b times 0x01...).
bool needsDecoding(std::string_view raw, bool withMark) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    const std::uint64_t backslashes = ones * '\\', tildes = ones * (withMark ? '~' : '\\');
    std::size_t i = 0;
    for (; i + 8 <= raw.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, raw.data() + i, 8);
        if ((word & highs) != 0 || zeroByte(word ^ backslashes) != 0 || zeroByte(word ^ tildes) != 0)
            return true;
    }
    for (; i < raw.size(); ++i) {
        const auto c = std::uint8_t(raw[i]);
        if (c >= 0x80 || c == '\\' || (withMark && c == '~')) return true;
    }
    return false;
}

}  // namespace

std::string decodeField(std::string_view raw, std::string& bytes, std::size_t* markAt) {
    // Plain ASCII without escapes or marks is itself.
    if (!needsDecoding(raw, markAt != nullptr)) {
        bytes.assign(raw);
        if (markAt != nullptr) *markAt = 0;
        return {};
    }
    bytes.clear();
    bool marked = false;
    for (std::size_t i = 0; i < raw.size();) {
        const auto c = std::uint8_t(raw[i]);
        if (c == '\\') {
            const std::size_t escape = escapeLength(raw, i);
            if (escape == 4) {
                bytes += char(hexValue(raw[i + 2]) * 16 + hexValue(raw[i + 3]));
            } else if (escape == 2) {
                bytes += raw[i + 1] == 's' ? ' ' : raw[i + 1];
            } else {
                bytes += '\\';
                ++i;
                continue;
            }
            i += escape;
        } else if (c == '~' && markAt != nullptr) {
            if (marked || i + 1 == raw.size()) return "one \"~\" before the shortcut letter, please";
            marked = true;
            *markAt = bytes.size() + 1;
            ++i;
        } else if (c < 0x80) {
            bytes += char(c);
            ++i;
        } else {
            // One UTF-8 character: its code page 437 byte.
            std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            if (length == 0 || i + length > raw.size()) return "this text is not UTF-8";
            char32_t point = c & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = std::uint8_t(raw[i + k]);
                if ((next & 0xC0) != 0x80) return "this text is not UTF-8";
                point = (point << 6) | (next & 0x3F);
            }
            const auto& table = bytesOfGlyphs();
            const auto found = table.find(point);
            if (found == table.end()) {
                std::string code;
                for (int shift = 12; shift >= 0; shift -= 4) code += hexDigits[(point >> shift) & 15];
                return "U+" + code + " is no character of code page 437 (write \\xNN for a byte)";
            }
            bytes += char(found->second);
            i += length;
        }
    }
    if (markAt != nullptr && !marked) *markAt = 0;
    return {};
}

FileKind kindOfName(std::string_view fileName) {
    std::string upper;
    for (char c : fileName) upper += char(std::toupper(static_cast<unsigned char>(c)));
    const std::string_view name = upper;
    if (name.ends_with("VL.SET")) return FileKind::settings;
    if (name.ends_with(".HGS")) return FileKind::headings;
    if (name.ends_with(".MNU")) return FileKind::menu;
    if (name.ends_with(".LIB")) return FileKind::library;
    return FileKind::unknown;
}

std::string baseNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    // git hands a textconv program "XXXXXX_NAME.EXT" for a copy it made.
    if (name.size() > 8 && name.size() <= 15 && name[6] == '_') name = name.substr(7);
    std::string upper;
    for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}
