// Terminal input bytes to BIOS keys and mouse driver states.
#include "console/terminal/terminal.h"

#include <algorithm>
#include <optional>

namespace {

enum class Parse { complete, incomplete };

struct Step {
    Parse parse = Parse::complete;
    std::size_t used = 0;  // bytes taken when complete
};

Key extended(std::uint8_t scan) { return Key{0, scan}; }

Key character(std::uint8_t c) { return Key{c, scanCodeForCharacter(c)}; }

// A control or printable ASCII byte as the PC keyboard gives it.
std::optional<Key> keyForByte(std::uint8_t b) {
    switch (b) {
    case 0x00:
        return extended(3);  // Ctrl+2 / Ctrl+Space
    case 0x0D:
        return character(keyEnter);
    case 0x0A:
        return character(10);  // Ctrl+Enter
    case 0x1B:
        return character(keyEsc);
    case 0x09:
        return character(keyTab);
    case 0x08:
    case 0x7F:
        return Key{keyBackspace, scanCodeForCharacter(keyBackspace)};
    default:
        break;
    }
    if (b < 0x20 || (b >= 0x20 && b < 0x7F)) return character(b);
    return std::nullopt;
}

// Alt plus a typed character: letters, digits, '-' and '=' have their own
// extended keys; anything else arrives as the plain key.
std::optional<Key> altKey(std::uint8_t b) {
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
        const auto lower = static_cast<std::uint8_t>(b | 0x20);
        return extended(scanCodeForCharacter(lower));
    }
    if (b >= '1' && b <= '9') return extended(static_cast<std::uint8_t>(120 + (b - '1')));
    if (b == '0') return extended(129);
    if (b == '-') return extended(130);
    if (b == '=') return extended(131);
    return keyForByte(b);
}

std::optional<Key> keyForTilde(int number) {
    switch (number) {
    case 1:
    case 7:
        return extended(scanHome);  // 1: vt220, screen, tmux; 7: rxvt
    case 2:
        return extended(scanIns);
    case 3:
        return extended(scanDel);
    case 4:
    case 8:
        return extended(scanEnd);
    case 5:
        return extended(scanPgUp);
    case 6:
        return extended(scanPgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return extended(static_cast<std::uint8_t>(scanF1 + number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return extended(static_cast<std::uint8_t>(scanF1 + 5 + number - 17));
    case 23:
        return extended(133);  // F11
    case 24:
        return extended(134);  // F12
    default:
        return std::nullopt;
    }
}

// The final letter of CSI and SS3 cursor and function keys.
std::optional<Key> keyForFinal(char final) {
    switch (final) {
    case 'A':
    case 'a':
        return extended(scanUp);  // lower case: rxvt with Shift/Ctrl
    case 'B':
    case 'b':
        return extended(scanDown);
    case 'C':
    case 'c':
        return extended(scanRight);
    case 'D':
    case 'd':
        return extended(scanLeft);
    case 'H':
        return extended(scanHome);
    case 'F':
        return extended(scanEnd);
    case 'P':
        return extended(scanF1);
    case 'Q':
        return extended(scanF1 + 1);
    case 'R':
        return extended(scanF1 + 2);
    case 'S':
        return extended(scanF1 + 3);
    case 'Z':
        return extended(15);  // Shift+Tab
    default:
        return std::nullopt;
    }
}

// SS3 with the application keypad.
std::optional<Key> keyForKeypad(char final) {
    if (final >= 'p' && final <= 'y') return character(static_cast<std::uint8_t>('0' + (final - 'p')));
    switch (final) {
    case 'M':
        return character(keyEnter);
    case 'j':
        return character('*');
    case 'k':
        return character('+');
    case 'l':
        return character(',');
    case 'm':
        return character('-');
    case 'n':
        return character('.');
    case 'o':
        return character('/');
    case 'X':
        return character('=');
    default:
        return std::nullopt;
    }
}

std::vector<int> parameters(std::string_view text) {
    std::vector<int> values;
    int value = 0;
    bool any = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 1 << 20);
            any = true;
        } else if (c == ';' || c == ':') {
            values.push_back(any ? value : -1);
            value = 0;
            any = false;
        }
    }
    values.push_back(any ? value : -1);
    return values;
}

struct Decoding {
    InputDecoder& decoder;
    std::vector<InputEvent>& events;
    bool lastWasMotion = false;

    void key(Key k) {
        InputEvent e;
        e.key = k;
        events.push_back(e);
        lastWasMotion = false;
    }
    void key(std::optional<Key> k) {
        if (k) key(*k);
    }

    // One report in terminal coordinates: code is the xterm button code;
    // release is SGR's final 'm' (a legacy report says release by code 3).
    // Held buttons come only from presses and releases: rxvt-unicode and
    // older st put the last button pressed into every motion report, held
    // or not (32 after a left click, 97 after a wheel notch).
    void mouse(int code, int column, int row, bool release, bool legacy) {
        const bool motion = (code & 32) != 0;
        const bool wheelRange = (code & 64) != 0 && (code & 128) == 0;
        const bool furtherButton = (code & 128) != 0;  // buttons 8 to 11: nothing here
        const int field = code & 3;
        const unsigned bit = field == 0   ? buttonLeft
                             : field == 1 ? buttonCentre
                             : field == 2 ? buttonRight
                                          : 0;
        unsigned& held = decoder.buttons;
        int wheel = 0;
        if (motion) {
            // Only a motion that names no button at all says something: any
            // release was lost, nothing is held.
            if (field == 3 && !wheelRange && !furtherButton) held = 0;
        } else if (wheelRange || furtherButton) {
            // Notches up and down; sideways turns, releases and further
            // buttons mean nothing here.
            if (!wheelRange || release || field >= 2) return;
            wheel = field == 0 ? -1 : 1;
        } else if (release) {
            held &= ~bit;
        } else if (legacy && field == 3) {
            held = 0;  // the legacy release names no button
        } else {
            held |= bit;
        }
        InputEvent e;
        e.isMouse = true;
        e.x = (std::clamp(column, 1, screenColumns) - 1) * 8;
        e.y = (std::clamp(row, 1, screenRows) - 1) * 8;
        e.buttons = held;
        e.wheel = wheel;
        const bool plainMotion = motion && !events.empty() && events.back().isMouse && lastWasMotion &&
                                 events.back().buttons == held;
        if (plainMotion)
            events.back() = e;
        else
            events.push_back(e);
        lastWasMotion = motion;
    }

    // A CSI sequence starting at s[0] == ESC, s[1] == '['.
    Step csi(std::string_view s) {
        if (s.size() < 3) return {Parse::incomplete};
        if (s[2] == '[') {  // Linux console F1-F5
            if (s.size() < 4) return {Parse::incomplete};
            if (s[3] >= 'A' && s[3] <= 'E') key(extended(static_cast<std::uint8_t>(scanF1 + (s[3] - 'A'))));
            return {Parse::complete, 4};
        }
        if (s[2] == 'M') {  // X10 mouse: three raw bytes
            if (s.size() < 6) return {Parse::incomplete};
            const int code = static_cast<std::uint8_t>(s[3]) - 32;
            mouse(code, static_cast<std::uint8_t>(s[4]) - 32, static_cast<std::uint8_t>(s[5]) - 32, false,
                  true);
            return {Parse::complete, 6};
        }
        std::size_t i = 2;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x30 && c <= 0x3F) {
                ++i;
                continue;
            }
            if (c == '$' || (c >= 0x40 && c <= 0x7E)) break;  // '$': rxvt with Shift
            if (c >= 0x20 && c <= 0x2F) {
                ++i;
                continue;
            }
            // Not a sequence after all: the Esc stands alone.
            key(character(keyEsc));
            return {Parse::complete, 1};
        }
        if (i >= s.size()) return {Parse::incomplete};
        const char final = s[i];
        const std::string_view body = s.substr(2, i - 2);
        const std::size_t used = i + 1;
        // Intermediate bytes other than '$' mean replies we never ask for.
        if (body.find_first_of(" !\"#%&'()*+,-./") != std::string_view::npos) return {Parse::complete, used};
        if (!body.empty() && body[0] == '<') {  // SGR mouse
            if (final != 'M' && final != 'm') return {Parse::complete, used};
            const std::vector<int> p = parameters(body.substr(1));
            if (p.size() >= 3 && p[0] >= 0) mouse(p[0], p[1], p[2], final == 'm', false);
            return {Parse::complete, used};
        }
        if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '='))
            return {Parse::complete, used};
        const std::vector<int> p = parameters(body);
        switch (final) {
        case '~':
        case '^':
        case '$':
        case '@':  // '^' '@' '$': rxvt with modifiers
            if (p[0] == 200 || p[0] == 201) return {Parse::complete, used};  // paste markers
            if (p[0] == 27 && p.size() >= 3) {                               // xterm modifyOtherKeys
                key(keyForByte(static_cast<std::uint8_t>(std::clamp(p[2], 0, 255))));
                return {Parse::complete, used};
            }
            key(keyForTilde(p[0]));
            return {Parse::complete, used};
        case 'u': {  // kitty / fixterms: code ; modifiers
            const int code = p[0];
            const int modifiers = p.size() >= 2 && p[1] > 0 ? p[1] - 1 : 0;
            if (code < 0 || code > 127) return {Parse::complete, used};
            if ((modifiers & 2) != 0)
                key(altKey(static_cast<std::uint8_t>(code)));
            else if ((modifiers & 4) != 0 && code >= 'a' && code <= 'z')
                key(keyForByte(static_cast<std::uint8_t>(code & 0x1F)));
            else
                key(keyForByte(static_cast<std::uint8_t>(code)));
            return {Parse::complete, used};
        }
        case 'R':
            // Cursor position reports look like this too; F3 has first parameter 1 or none.
            if (p[0] <= 1) key(keyForFinal(final));
            return {Parse::complete, used};
        default:
            key(keyForFinal(final));
            return {Parse::complete, used};
        }
    }

    // An SS3 sequence starting at s[0] == ESC, s[1] == 'O'.
    Step ss3(std::string_view s) {
        std::size_t i = 2;
        while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;  // old modifier forms
        if (i >= s.size()) return {Parse::incomplete};
        const char final = s[i];
        if (auto k = keyForFinal(final); k && final != 'Z')
            key(k);
        else
            key(keyForKeypad(final));
        return {Parse::complete, i + 1};
    }

    // A UTF-8 sequence or an 8-bit meta character at s[0] >= 0x80.
    Step high(std::string_view s, bool final) {
        const auto b = static_cast<std::uint8_t>(s[0]);
        if (!decoder.utf8) {
            const int latin = cp437FromCodePoint(b);
            if (latin >= 0)
                key(character(static_cast<std::uint8_t>(latin)));
            else if ((b & 0x7F) >= 0x20 && (b & 0x7F) < 0x7F)
                key(altKey(static_cast<std::uint8_t>(b & 0x7F)));
            return {Parse::complete, 1};
        }
        std::size_t length = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (b >= 0xF8) length = 0;
        bool valid = length != 0;
        char32_t codePoint = length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if (k >= s.size()) {
                if (!final) return {Parse::incomplete};
                valid = false;
                break;
            }
            const auto c = static_cast<std::uint8_t>(s[k]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (c & 0x3F);
        }
        if (!valid) {
            // Meta sets the high bit on terminals that do not send Esc.
            const auto plain = static_cast<std::uint8_t>(b & 0x7F);
            if (plain >= 0x20 && plain < 0x7F) key(altKey(plain));
            return {Parse::complete, 1};
        }
        const int c = cp437FromCodePoint(codePoint);
        if (c >= 0) key(character(static_cast<std::uint8_t>(c)));
        return {Parse::complete, length};
    }

    // An Esc sequence, or Alt with a key, starting at s[0] == ESC.
    Step escape(std::string_view s, bool final) {
        if (s.size() < 2) {
            if (!final) return {Parse::incomplete};
            key(character(keyEsc));
            return {Parse::complete, 1};
        }
        const char next = s[1];
        if (next == '[' || next == 'O') {
            const Step step = next == '[' ? csi(s) : ss3(s);
            if (step.parse == Parse::complete || !final) return step;
            // At the Esc delay, Esc with '[' or 'O' alone is Alt with it.
            if (s.size() == 2) {
                key(altKey(static_cast<std::uint8_t>(next)));
                return {Parse::complete, 2};
            }
            key(character(keyEsc));
            return {Parse::complete, 1};
        }
        if (next == '\x1b') {
            // Esc before a sequence is that key with Alt; before a lone Esc,
            // two presses of Esc.
            if (s.size() < 3) {
                if (!final) return {Parse::incomplete};
                key(character(keyEsc));
                return {Parse::complete, 1};
            }
            if (s[2] == '[' && s.size() < 4 && !final) return {Parse::incomplete};
            // A mouse report right after Esc is no Alt key: the Esc stands alone.
            const bool mouseReport = s[2] == '[' && s.size() >= 4 && (s[3] == '<' || s[3] == 'M');
            if ((s[2] == '[' || s[2] == 'O') && !mouseReport) {
                const Step step = escape(s.substr(1), final);
                if (step.parse == Parse::incomplete) return step;
                return {Parse::complete, step.used + 1};
            }
            key(character(keyEsc));
            return {Parse::complete, 1};
        }
        const auto b = static_cast<std::uint8_t>(next);
        if (b >= 0x80) {  // Alt with a UTF-8 character: the character
            const Step step = high(s.substr(1), final);
            if (step.parse == Parse::incomplete) return step;
            return {Parse::complete, step.used + 1};
        }
        key(altKey(b));
        return {Parse::complete, 2};
    }

    void run(bool final) {
        std::string& p = decoder.pending;
        std::size_t at = 0;
        while (at < p.size()) {
            const std::string_view s = std::string_view(p).substr(at);
            const auto b = static_cast<std::uint8_t>(s[0]);
            Step step;
            if (b == 0x1B)
                step = escape(s, final);
            else if (b >= 0x80)
                step = high(s, final);
            else {
                key(keyForByte(b));
                step = {Parse::complete, 1};
            }
            if (step.parse == Parse::incomplete) break;
            at += step.used;
        }
        p.erase(0, at);
        // Garbage that never completes is not kept for ever.
        if (p.size() > 256) p.clear();
    }
};

}  // namespace

void decodeInput(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& events) {
    decoder.pending.append(bytes);
    Decoding{decoder, events}.run(false);
}

bool decoderWaiting(const InputDecoder& decoder) { return !decoder.pending.empty(); }

void decodeTimeout(InputDecoder& decoder, std::vector<InputEvent>& events) {
    Decoding{decoder, events}.run(true);
}
