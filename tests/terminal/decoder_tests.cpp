// Terminal bytes to BIOS keys and mouse states, whatever way the bytes are
// split over reads.
#include "console/terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the key table. The bytes go through expectEverySplit, and the keys, in order, must be
// everything that comes out, so a stray extra key fails the row as surely as a missing one. The
// terminal name only labels a failure.
struct Recorded {
    const char* terminal;
    std::string bytes;
    std::vector<Key> keys;
};

// Character 0 marks an extended key, which only its scan code tells apart: ext(59) prints as
// key(0,59).
Key ext(std::uint8_t scan) { return Key{0, scan}; }
// The scan half is looked up, not written out, so rows using chr depend on scanCodeForCharacter
// being right. Rows that spell out both numbers, such as Key{13, 28}, pin the scan code on their
// own.
Key chr(std::uint8_t c) { return Key{c, scanCodeForCharacter(c)}; }

// Each element of reads stands for one read, and one decoder carries an unfinished sequence from
// one element to the next. The decoder is new on every call, so held buttons and half sequences
// cannot leak between cases.
std::vector<InputEvent> decodeAll(const std::vector<std::string_view>& reads) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    for (std::string_view r : reads) decodeInput(decoder, r, events);
    // The delay passes only after the last read. A sequence cut between two reads is therefore
    // completed by the second one, and only what is still open at the very end, such as a final
    // Esc, is settled by the timeout.
    if (decoderWaiting(decoder)) decodeTimeout(decoder, events);
    // One timeout must settle everything pending. This is an EXPECT, so the events are still
    // returned and the caller's comparison also gets reported.
    EXPECT_FALSE(decoderWaiting(decoder));
    return events;
}

// Turns events into text so that a mismatch prints readable keys and coordinates. Every event ends
// in a space, which is why the expected mouse strings end in one too, and a wheel part appears
// only when the wheel is not zero.
std::string describe(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events) {
        if (e.isMouse)
            text += "mouse(" + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
                    std::to_string(e.buttons) + (e.wheel != 0 ? ",wheel" + std::to_string(e.wheel) : "") +
                    ") ";
        else
            text += "key(" + std::to_string(e.key.character) + "," + std::to_string(e.key.scan) + ") ";
    }
    return text;
}

// Wraps plain keys as events so that expected and actual values pass through the same formatter.
// It relies on a default InputEvent not being a mouse event.
std::string describe(const std::vector<Key>& keys) {
    std::vector<InputEvent> events;
    for (Key k : keys) {
        InputEvent e;
        e.key = k;
        events.push_back(e);
    }
    return describe(events);
}

// Whole, split once at every byte boundary, and one byte per read.
void expectEverySplit(const std::string& bytes, const std::string& expected, const char* what) {
    EXPECT_EQ(describe(decodeAll({bytes})), expected) << what << " whole";
    // Starting at 1 and stopping before the size keeps both halves non-empty. The three bytes of
    // an Up key are cut as 1+2 and 2+1, and a single byte is not cut at all.
    for (std::size_t k = 1; k < bytes.size(); ++k) {
        const std::string_view all(bytes);
        EXPECT_EQ(describe(decodeAll({all.substr(0, k), all.substr(k)})), expected)
            << what << " split at " << k;
    }
    // The views point into bytes, which outlives them, so nothing is copied per read.
    std::vector<std::string_view> single;
    for (std::size_t k = 0; k < bytes.size(); ++k) single.push_back(std::string_view(bytes).substr(k, 1));
    EXPECT_EQ(describe(decodeAll(single)), expected) << what << " byte by byte";
}

// Shift and Ctrl on a cursor or function key are expected to vanish: "\x1b[1;5A" is plain Up. Some
// literals are broken in two because a hex escape takes every hex digit after it, so "\x1b"
// followed by D or 1 must end its literal first. The bytes are built from C strings, so a row
// cannot hold a zero byte.
const std::vector<Recorded> recordedKeys = {
    // xterm (normal and application cursor keys, modifiers)
    {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(scanUp), ext(scanDown), ext(scanRight), ext(scanLeft)}},
    {"xterm", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(scanUp), ext(scanDown), ext(scanRight), ext(scanLeft)}},
    {"xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {ext(scanHome), ext(scanEnd), ext(scanHome), ext(scanEnd)}},
    {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(scanIns), ext(scanDel), ext(scanPgUp), ext(scanPgDn)}},
    {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"xterm",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"xterm",
     "\x1b[1;5A\x1b[1;2B\x1b[1;3C\x1b[1;5H\x1b[3;5~\x1b[5;2~",
     {ext(scanUp), ext(scanDown), ext(scanRight), ext(scanHome), ext(scanDel), ext(scanPgUp)}},
    {"xterm",
     "\x1b[1;2P\x1b[1;5Q\x1b[1;2R\x1b[1;3S\x1b[15;5~",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"xterm", "\x1b[27;5;13~", {chr(13)}},
    // VTE (GNOME Terminal and others)
    {"vte",
     "\x1bOH\x1bOF\x1b[1;5D\x1b[3~\x1bOP\x1b[21~",
     {ext(scanHome), ext(scanEnd), ext(scanLeft), ext(scanDel), ext(59), ext(68)}},
    // rxvt
    {"rxvt", "\x1b[7~\x1b[8~\x1b[2~\x1b[3~", {ext(scanHome), ext(scanEnd), ext(scanIns), ext(scanDel)}},
    {"rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"rxvt", "\x1b[a\x1b[b\x1bOc\x1bOd", {ext(scanUp), ext(scanDown), ext(scanRight), ext(scanLeft)}},
    {"rxvt", "\x1b[7^\x1b[3$\x1b[5@\x1b[2^", {ext(scanHome), ext(scanDel), ext(scanPgUp), ext(scanIns)}},
    {"rxvt", "\x1b\x1b[A\x1b\x1bOP\x1b\x1b[3~", {ext(scanUp), ext(59), ext(scanDel)}},
    // the Linux console
    {"linux", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"linux", "\x1b[1~\x1b[4~\x1b[17~\x1b[A", {ext(scanHome), ext(scanEnd), ext(64), ext(scanUp)}},
    // tmux and screen
    {"tmux",
     "\x1b[1~\x1b[4~\x1bOA\x1bOP\x1b[5~",
     {ext(scanHome), ext(scanEnd), ext(scanUp), ext(59), ext(scanPgUp)}},
    {"screen", "\x1b[1~\x1b[4~\x1b[A\x1b[11~", {ext(scanHome), ext(scanEnd), ext(scanUp), ext(59)}},
    // kitty
    {"kitty",
     "\x1b[H\x1b[F\x1bOP\x1bOQ\x1b[13~\x1bOS\x1b[1;5P",
     {ext(scanHome), ext(scanEnd), ext(59), ext(60), ext(61), ext(62), ext(59)}},
    {"kitty", "\x1b[97;3u\x1b[27u\x1b[13u", {ext(30), chr(27), chr(13)}},
    // plain keys
    {"any", "aZ 9\r\t", {chr('a'), chr('Z'), chr(' '), chr('9'), Key{13, 28}, Key{9, 15}}},
    {"any", "\x7f\x08", {Key{8, 14}, Key{8, 14}}},
    {"any", "\x03\x1a\x13", {Key{3, 46}, Key{26, 44}, Key{19, 31}}},
    {"any", "\x1b[Z", {ext(15)}},
    // Alt with a letter: Esc first, or the high bit
    {"any",
     "\x1bp\x1b"
     "D\x1bn",
     {ext(scanAltP), ext(scanAltD), ext(scanAltN)}},
    {"any", "\xf0\xe4", {ext(scanAltP), ext(scanAltD)}},
    {"any",
     "\x1b"
     "1\x1b-",
     {ext(120), ext(130)}},
    // typed characters that code page 437 holds, and others
    {"any", "\xc3\xa9\xc3\xbc\xe2\x96\x91\xc2\xa0", {chr(0x82), chr(0x81), chr(0xB0), chr(0xFF)}},
    {"any",
     "\xe2\x82\xac\xe2\x98\xba"
     "x",
     {chr('x')}},
    // a paste arrives as keys, without its markers
    {"any", "\x1b[200~ab\r\x1b[201~", {chr('a'), chr('b'), chr(13)}},
    // replies and keys we do not know are dropped whole
    {"any", "\x1b[?1;2c\x1b[5;10R\x1b[E\x1b[99~x", {chr('x')}},
};

}  // namespace

TEST(TerminalDecoder, RecordedKeyStreamsAtEverySplit) {
    for (const Recorded& r : recordedKeys) expectEverySplit(r.bytes, describe(r.keys), r.terminal);
}

TEST(TerminalDecoder, LoneEscIsTheEscKeyOnlyWhenTheDelayPasses) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decodeInput(decoder, "\x1b", events);
    // Esc may be the start of a longer sequence, so nothing may come out yet and the decoder must
    // say it is waiting.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(decoderWaiting(decoder));
    // The timeout settles the Esc before x arrives; without this call the two bytes would join, as
    // the second half of the test shows.
    decodeTimeout(decoder, events);
    decodeInput(decoder, "x", events);
    EXPECT_EQ(describe(events), describe({chr(27), chr('x')}));

    // Within the delay the same bytes are Alt+X.
    events.clear();
    // The same decoder is used again on purpose: the earlier timeout must leave nothing behind
    // that changes how the next Esc is read.
    decodeInput(decoder, "\x1b", events);
    decodeInput(decoder, "x", events);
    EXPECT_EQ(describe(events), describe({ext(45)}));
}

TEST(TerminalDecoder, EscBeforeAKeyAtTheDelay) {
    struct Case {
        std::string before;  // bytes before the delay passes
        std::string after;   // bytes after it
        std::vector<Key> keys;
    };
    // What the timeout makes of an open sequence depends on its length. "\x1b[" alone is taken as
    // Alt with [, which gives just the [ key, while the longer "\x1b[1;5" falls apart into Esc and
    // each character typed. For the lone lead byte, 0xC3 without its high bit is 0x43, the letter
    // C, whose Alt key has scan code 46.
    const std::vector<Case> cases = {
        {"\x1b\x1b", "", {chr(27), chr(27)}},  // Esc pressed twice
        {"\x1b\x1b", "[A", {chr(27), chr(27), chr('['), chr('A')}},
        {"\x1b[", "A", {chr('['), chr('A')}},        // Alt+[ then A
        {"\x1b", "\x1b[A", {chr(27), ext(scanUp)}},  // Esc never swallows the next key
        {"\x1b[1;5", "", {chr(27), chr('['), chr('1'), chr(';'), chr('5')}},
        {"\xc3", "a", {ext(46), chr('a')}},  // a lone lead byte is Meta (0x80 | 'C')
    };
    for (const Case& c : cases) {
        InputDecoder decoder;
        std::vector<InputEvent> events;
        decodeInput(decoder, c.before, events);
        // Here the delay passes between the two parts, unlike in decodeAll, where it can pass only
        // at the end.
        decodeTimeout(decoder, events);
        decodeInput(decoder, c.after, events);
        // The second part may itself leave something open, so it gets its own timeout before the
        // comparison.
        if (decoderWaiting(decoder)) decodeTimeout(decoder, events);
        // The label shows the first part as decoded events, which keeps raw escape bytes out of
        // the test output.
        EXPECT_EQ(describe(events), describe(c.keys)) << "before " << describe(decodeAll({c.before}));
    }
}

TEST(TerminalDecoder, MouseReportsAtEverySplit) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string events;
    };
    // Builds the older report form, where code, column and row are each one byte with 32 added:
    // x10(0, 10, 5) ends in bytes 32, 42 and 37. Code 3 is a release that does not say which
    // button.
    const auto x10 = [](int code, int column, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
               static_cast<char>(32 + row);
    };
    // Positions are pixels of 8 by 8 cells counted from zero, so column 10, row 5 becomes (10-1)*8
    // = 72 and (5-1)*8 = 32. Column 200, row 100 is held to the last cell, 632,192. Buttons add up
    // as 1 left, 2 right, 4 centre: right then centre gives 2, then 6, and releasing right leaves
    // 4. In the code, 16 is a modifier to be ignored, so 80 is still the wheel code 64.
    const std::vector<Case> cases = {
        {"press and release in one read", "\x1b[<0;10;5M\x1b[<0;10;5m", "mouse(72,32,1) mouse(72,32,0) "},
        {"right and centre", "\x1b[<2;1;1M\x1b[<1;80;25M\x1b[<2;1;1m\x1b[<1;80;25m",
         "mouse(0,0,2) mouse(632,192,6) mouse(0,0,4) mouse(632,192,0) "},
        {"a drag keeps press and release", "\x1b[<0;1;1M\x1b[<32;3;1M\x1b[<0;3;1m",
         "mouse(0,0,1) mouse(16,0,1) mouse(16,0,0) "},
        {"wheel up and down are notches, not buttons", "\x1b[<64;5;5M\x1b[<65;5;5M",
         "mouse(32,32,0,wheel-1) mouse(32,32,0,wheel1) "},
        {"a notch while a button is held keeps it held", "\x1b[<0;1;1M\x1b[<65;1;1M\x1b[<0;1;1m",
         "mouse(0,0,1) mouse(0,0,1,wheel1) mouse(0,0,0) "},
        {"with Ctrl, still a notch; sideways turns are nothing", "\x1b[<80;2;1M\x1b[<66;2;1M\x1b[<67;2;1M",
         "mouse(8,0,0,wheel-1) "},
        {"a motion after a notch does not swallow it", "\x1b[<65;1;1M\x1b[<35;2;1M",
         "mouse(0,0,0,wheel1) mouse(8,0,0) "},
        {"clamped to the screen", "\x1b[<0;200;100M", "mouse(632,192,1) "},
        {"modifier bits", "\x1b[<16;4;4M\x1b[<16;4;4m", "mouse(24,24,1) mouse(24,24,0) "},
        {"X10 press and release", x10(0, 10, 5) + x10(3, 10, 5), "mouse(72,32,1) mouse(72,32,0) "},
        {"X10 right, motion, release", x10(2, 1, 1) + x10(34, 2, 2) + x10(3, 2, 2),
         "mouse(0,0,2) mouse(8,8,2) mouse(8,8,0) "},
        {"keys between reports", "\x1b[<0;1;1Ma\x1b[<0;1;1m", "mouse(0,0,1) key(97,30) mouse(0,0,0) "},
        {"Esc just before a report", "\x1b\x1b[<0;2;1M\x1b[<0;2;1m", "key(27,1) mouse(8,0,1) mouse(8,0,0) "},
    };
    for (const Case& c : cases) expectEverySplit(c.bytes, c.events, c.what);
}

// Mouse reports as each terminal sends them, with the reports that follow
// each kind: a held button comes only from a press and goes with its
// release; a motion report names a button as held only while it is down
// (rxvt-unicode and st up to 0.8.2 carry the last button pressed in every
// motion report), and a motion in the wheel range is never a notch.
TEST(TerminalDecoder, RealTerminalsMouseReportsAndWhatFollowsThem) {
    struct Case {
        const char* terminal;
        const char* what;
        std::string bytes;
        std::string events;
    };
    const auto legacy = [](int code, int column, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
               static_cast<char>(32 + row);
    };
    // Adding 32 to a code marks a motion. Thus 35 is a motion with no button, 32 one naming the
    // left button, and 97 is 65+32, a motion that must not count as another notch. After a
    // release, 32 must give buttons 0; during a drag the same code must give 1, so the decoder has
    // to remember presses and cannot trust the code alone.
    const std::vector<Case> cases = {
        {"xterm", "click, then motion", "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<35;6;3M",
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) "},
        {"xterm", "drag, release, motion", "\x1b[<0;5;3M\x1b[<32;6;3M\x1b[<0;6;3m\x1b[<35;7;3M",
         "mouse(32,16,1) mouse(40,16,1) mouse(40,16,0) mouse(48,16,0) "},
        {"xterm", "right click, then motion", "\x1b[<2;5;3M\x1b[<2;5;3m\x1b[<35;6;3M",
         "mouse(32,16,2) mouse(32,16,0) mouse(40,16,0) "},
        {"xterm", "wheel down and up, then motion", "\x1b[<65;5;3M\x1b[<64;5;3M\x1b[<35;6;3M",
         "mouse(32,16,0,wheel1) mouse(32,16,0,wheel-1) mouse(40,16,0) "},
        {"xterm", "legacy click, then motion", legacy(0, 5, 3) + legacy(3, 5, 3) + legacy(35, 6, 3),
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) "},
        {"xterm", "legacy drag and wheel",
         legacy(0, 5, 3) + legacy(32, 6, 3) + legacy(3, 6, 3) + legacy(64, 6, 3),
         "mouse(32,16,1) mouse(40,16,1) mouse(40,16,0) mouse(40,16,0,wheel-1) "},
        {"rxvt-unicode", "motion before any press", "\x1b[<31;5;3M", "mouse(32,16,0) "},
        {"rxvt-unicode", "click, then motion carrying the left button",
         "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<32;6;3M", "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) "},
        {"rxvt-unicode", "right click, then motion carrying the right button",
         "\x1b[<2;5;3M\x1b[<2;5;3m\x1b[<34;6;3M", "mouse(32,16,2) mouse(32,16,0) mouse(40,16,0) "},
        {"rxvt-unicode", "wheel down, then motion carrying it", "\x1b[<65;5;3M\x1b[<97;6;3M",
         "mouse(32,16,0,wheel1) mouse(40,16,0) "},
        {"rxvt-unicode", "wheel up, then motion carrying it", "\x1b[<64;5;3M\x1b[<96;6;3M",
         "mouse(32,16,0,wheel-1) mouse(40,16,0) "},
        {"rxvt-unicode", "drag, release, motion", "\x1b[<0;5;3M\x1b[<32;6;3M\x1b[<0;6;3m\x1b[<32;7;3M",
         "mouse(32,16,1) mouse(40,16,1) mouse(40,16,0) mouse(48,16,0) "},
        {"rxvt-unicode", "legacy click, then motion carrying the left button",
         legacy(0, 5, 3) + legacy(3, 5, 3) + legacy(32, 6, 3),
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) "},
        {"rxvt-unicode", "legacy wheel down, then motion carrying it", legacy(65, 5, 3) + legacy(97, 6, 3),
         "mouse(32,16,0,wheel1) mouse(40,16,0) "},
        {"st", "click, motion, wheel, motion",
         "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<35;6;3M\x1b[<64;6;3M\x1b[<35;7;3M",
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) mouse(40,16,0,wheel-1) mouse(48,16,0) "},
        {"st", "drag with the right button", "\x1b[<2;5;3M\x1b[<34;6;3M\x1b[<2;6;3m",
         "mouse(32,16,2) mouse(40,16,2) mouse(40,16,0) "},
        {"st", "legacy drag, release, motion",
         legacy(0, 5, 3) + legacy(32, 6, 3) + legacy(3, 6, 3) + legacy(35, 7, 3),
         "mouse(32,16,1) mouse(40,16,1) mouse(40,16,0) mouse(48,16,0) "},
        {"mlterm", "click, motion, drag",
         "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<35;6;3M\x1b[<0;6;3M\x1b[<32;7;3M\x1b[<0;7;3m",
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) mouse(40,16,1) mouse(48,16,1) mouse(48,16,0) "},
        {"mlterm", "middle drag, then a notch", "\x1b[<1;5;3M\x1b[<33;6;3M\x1b[<1;6;3m\x1b[<65;6;3M",
         "mouse(32,16,4) mouse(40,16,4) mouse(40,16,0) mouse(40,16,0,wheel1) "},
        {"mlterm", "legacy right click, then motion", legacy(2, 5, 3) + legacy(3, 5, 3) + legacy(35, 6, 3),
         "mouse(32,16,2) mouse(32,16,0) mouse(40,16,0) "},
        {"tmux in xterm", "the outer reports passed on", "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<35;6;3M\x1b[<65;6;3M",
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) mouse(40,16,0,wheel1) "},
        {"tmux in rxvt-unicode", "the outer reports passed on",
         "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<32;6;3M\x1b[<65;6;3M\x1b[<97;7;3M",
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) mouse(40,16,0,wheel1) mouse(48,16,0) "},
        {"GNU screen 4.7 and later in xterm", "the outer reports passed on",
         "\x1b[<2;5;3M\x1b[<2;5;3m\x1b[<35;6;3M\x1b[<64;6;3M",
         "mouse(32,16,2) mouse(32,16,0) mouse(40,16,0) mouse(40,16,0,wheel-1) "},
        {"GNU screen before 4.7 in rxvt-unicode", "legacy only: right click, then motion carrying it",
         legacy(2, 5, 3) + legacy(3, 5, 3) + legacy(34, 6, 3),
         "mouse(32,16,2) mouse(32,16,0) mouse(40,16,0) "},
        {"VTE", "click, motion, drag", "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<35;6;3M\x1b[<0;6;3M\x1b[<32;7;3M",
         "mouse(32,16,1) mouse(32,16,0) mouse(40,16,0) mouse(40,16,1) mouse(48,16,1) "},
        {"VTE", "a middle release without its press", "\x1b[<1;5;3m\x1b[<35;6;3M",
         "mouse(32,16,0) mouse(40,16,0) "},
        {"kitty", "sideways wheel is nothing", "\x1b[<66;5;3M\x1b[<67;5;3M\x1b[<35;6;3M", "mouse(40,16,0) "},
        {"alacritty", "each notch sent twice", "\x1b[<65;5;3M\x1b[<65;5;3M",
         "mouse(32,16,0,wheel1) mouse(32,16,0,wheel1) "},
        {"any", "a motion naming no button lets go of one whose release was lost",
         "\x1b[<0;5;3M\x1b[<35;6;3M", "mouse(32,16,1) mouse(40,16,0) "},
    };
    // The joined label is a temporary that lives until the call returns, so the pointer stays
    // valid for as long as expectEverySplit uses it.
    for (const Case& c : cases)
        expectEverySplit(c.bytes, c.events, (std::string(c.terminal) + ": " + c.what).c_str());
}

// Every character of two bytes in UTF-8 (U+0080 to U+07FF: "é", "ü",
// Greek, Cyrillic) is its code page 437 key when code page 437 holds it,
// and no key at all when it does not.
TEST(TerminalDecoder, EveryTwoByteCharacterIsItsCodePageKeyOrNone) {
    int typed = 0;
    for (char32_t codePoint = 0x80; codePoint < 0x800; ++codePoint) {
        // Builds the two UTF-8 bytes by hand: for U+00E9 the upper bits give 0xC0|3 = 0xC3 and the
        // lower six give 0x80|0x29 = 0xA9.
        const std::string bytes{static_cast<char>(0xC0 | (codePoint >> 6)),
                                static_cast<char>(0x80 | (codePoint & 0x3F))};
        // A negative result means code page 437 has no such character, and then no key at all is
        // expected.
        const int c = cp437FromCodePoint(codePoint);
        const std::vector<Key> expected =
            c < 0 ? std::vector<Key>{} : std::vector<Key>{chr(static_cast<std::uint8_t>(c))};
        typed += c < 0 ? 0 : 1;
        EXPECT_EQ(describe(decodeAll({bytes})), describe(expected))
            << "U+" << std::hex << unsigned(codePoint);
    }
    // The expected keys come from cp437FromCodePoint itself, so a lookup that refused everything
    // would pass the loop unnoticed. The count catches that.
    EXPECT_GT(typed, 60);  // the accented Latin letters, the Greek ones, the signs
    // Fixed codes for capital sigma, small sigma and sharp s check the lookup against values that
    // do not come from it.
    EXPECT_EQ(describe(decodeAll({"\xce\xa3\xcf\x83\xc3\x9f"})), describe({chr(0xE4), chr(0xE5), chr(0xE1)}));
}

TEST(TerminalDecoder, OutsideUtf8TypedCharactersAreLatin1) {
    InputDecoder decoder;
    // This must be set before any bytes go in. With the default setting a high byte such as 0xE4
    // on its own is read as Alt with a letter; here it is a typed character.
    decoder.utf8 = false;
    std::vector<InputEvent> events;
    decodeInput(decoder, "\xe9\xfc\xa0\x80", events);  // e acute, u umlaut, no-break space, no character
    EXPECT_EQ(describe(events), describe({chr(0x82), chr(0x81), chr(0xFF)}));
}

TEST(TerminalDecoder, PlainMotionsInOneReadMergeButPressesAndReleasesStay) {
    // Three motions in one read leave only the last position: (3-1)*8 = 16 and (2-1)*8 = 8.
    EXPECT_EQ(describe(decodeAll({"\x1b[<35;1;1M\x1b[<35;2;1M\x1b[<35;3;2M"})), "mouse(16,8,0) ");
    // Merging must not cross a press or release. The first motion stays because a press follows
    // it, and only the last two, after the release, become one at (4-1)*8 = 24.
    EXPECT_EQ(describe(decodeAll({"\x1b[<35;1;1M\x1b[<0;2;1M\x1b[<0;2;1m\x1b[<35;3;1M\x1b[<35;4;1M"})),
              "mouse(0,0,0) mouse(8,0,1) mouse(8,0,0) mouse(24,0,0) ");
}

// Alt with every letter, in either case and in each form a terminal sends
// (Esc first, the high bit set, kitty's code and modifiers): the extended
// key of the letter's key.
TEST(Decoder, AltWithEveryLetterIsTheExtendedKeyOfThatLetter) {
    // Indexed by letter from A to Z and written out instead of looked up, so the test does not
    // lean on scanCodeForCharacter. X is entry 23, 0x2D, the same 45 expected for Alt+X above.
    constexpr std::uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) {
        for (const char letter : {static_cast<char>('a' + i), static_cast<char>('A' + i)}) {
            SCOPED_TRACE(std::string("Alt-") + letter);
            const std::vector<Key> expected = {Key{0, scans[i]}};
            // Some of these pairs also begin longer sequences: Esc O starts the application cursor
            // keys. They come out as Alt with the letter only because decodeAll lets the delay
            // pass at the end.
            EXPECT_EQ(describe(decodeAll({std::string("\x1b") + letter})), describe(expected));
            // The cast to unsigned char keeps the value in one byte before the high bit is set: a,
            // 0x61, becomes 0xE1. Many of these bytes could also start a UTF-8 character, so they
            // too may need the timeout.
            const std::string meta(1, static_cast<char>(static_cast<unsigned char>(letter) | 0x80));
            EXPECT_EQ(describe(decodeAll({meta})), describe(expected));
            // The letter is sent as its decimal code with modifier 3 for Alt, so a becomes
            // "\x1b[97;3u". Capitals send their own code, 65 for A, and must reach the same key.
            const std::string kitty = "\x1b[" + std::to_string(static_cast<int>(letter)) + ";3u";
            EXPECT_EQ(describe(decodeAll({kitty})), describe(expected));
        }
    }
}
