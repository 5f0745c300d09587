// Console layer: an 80 x 25 text screen like PC video memory, windows,
// the BIOS-style keyboard buffer and the mouse driver, over a device that
// is chosen at link time (the terminal, or the headless device for tests).
//
// Coordinates are 1-based columns 1..80 and rows 1..25, always absolute.
// Colours: foreground 0..15, background 0..7; attribute = bg * 16 + fg.
#pragma once

#include "common/adapters.h"
#include "console/codepage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int screenColumns = 80;
constexpr int screenRows = 25;

// The colours the programs name by number.
constexpr int colourBlack = 0, colourLightGrey = 7, colourWhite = 15;
// SetCursorVisible.
constexpr int cursorOff = 6, cursorOn = 7;
// Border styles of CreateWindow and DrawBox; borderBlank draws blanks over a box.
constexpr int borderSingle = 0, borderDouble = 15, borderBlank = 32;

struct Cell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t attribute = 0x07;
    // A shortcut letter, and the attribute of the text it marks: where the
    // device would show both alike it shows the letter underlined too.
    bool shortcut = false;
    std::uint8_t marked = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The program-wide "video memory" and hardware cursor.
struct ScreenModel {
    std::array<Cell, screenColumns * screenRows> cells{};
    int cursorColumn = 1;
    int cursorRow = 1;
    bool cursorVisible = true;
    int cursorTop = 12;  // cursor scan lines of the current window
    int cursorBottom = 13;
    bool drawn = false;  // something has been drawn since start-up
};
extern ScreenModel screen;

inline Cell& cellAt(int column, int row) {
    return screen.cells[static_cast<std::size_t>((row - 1) * screenColumns + (column - 1))];
}

// ---- Keys -----------------------------------------------------------------

struct Key {
    std::uint8_t character = 0;  // 0 for extended keys
    std::uint8_t scan = 0;
};

constexpr std::uint8_t keyEnter = 13, keyEsc = 27, keyTab = 9, keyBackspace = 8;
constexpr std::uint8_t scanHome = 71, scanUp = 72, scanPgUp = 73, scanLeft = 75, scanRight = 77, scanEnd = 79,
                       scanDown = 80, scanPgDn = 81, scanIns = 82, scanDel = 83;
constexpr std::uint8_t scanF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t scanAltP = 25, scanAltD = 32, scanAltN = 49;

// scanCodeForCharacter (the scan code of a printable character) comes from
// console/codepage.h.

// ---- The console support library -------------------------------------------

struct VideoState {
    int mode = 3;  // 3 colour text, 7 monochrome text
    int columns = 80;
    int rows = 25;
    int page = 0;
    int kind = 2;  // 1 monochrome, 2 colour
};

struct WindowHandle {
    int id = 0;  // 0: no window
    explicit operator bool() const { return id != 0; }
};

void InitConsole();
// Back to the state at program start: blank screen, no windows, empty
// keyboard, mouse driver not reset, whole-screen text area (for tests).
void ResetConsole();
// Puts the terminal back (idempotent); held standard output is shown after.
void ShutdownConsole();
// The same, for a report that is not about what the screen shows: the
// screen is blanked first, so none of it stays in the user's shell.
void ShutdownConsoleBlank();
// Whether there is a terminal to show the screen on: a program that needs
// one asks before it writes anything.
bool TerminalPresent();

WindowHandle CreateWindow(int left, int top, int right, int bottom, int cursorTop, int cursorBottom,
                          int textForeground, int textBackground, int borderStyle, int borderForeground,
                          int borderBackground);
void ShowWindow(WindowHandle window);
void SelectWindow(WindowHandle window);
void HideCurrentWindow();
void DestroyWindow(WindowHandle& window);

void WriteString(int column, int row, std::string_view text, int foreground, int background);
void DrawBox(int left, int top, int right, int bottom, int style, int foreground, int background);
void ClearScreen(int foreground, int background);
void MoveCursor(int column, int row);
void SetCursorVisible(int how);  // cursorOff or cursorOn

Key ReadKey();
bool PeekKey(Key& key);
void FlushKeyboard();
std::string StuffKeys(std::string_view keys);

constexpr int editDropBlanks = 1, editLeading = 2, editTrailing = 4, editRuns = 8, editSpareQuoted = 16,
              editUpper = 32, editLower = 64, editDropControls = 128;
std::string EditString(std::string_view text, int flags);

VideoState GetVideoState();
AdapterFlags AdapterPresence();
// The first word of VLADAPTER that names no adapter, as typed; empty when
// every word is an adapter name or NONE.
std::string unknownAdapterWord();

// Teletype output ("the console's text output"), confined to an area:
// CR, LF, BS and BEL are honoured, long lines wrap, the area scrolls.
void SetTextArea(int left, int top, int right, int bottom);
void WriteText(std::string_view text, int foreground = 7, int background = 0);

// What a DOS program printed on standard output / error. While the screen is
// up it is held and shown in the user's shell after the screen is left.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);
// One line of such a message, then its end: every byte of text is shown as
// its glyph, line feeds included, since a path in it may hold any byte.
void WriteStandardOutputLine(std::string_view text);
void WriteStandardErrorLine(std::string_view text);

// Ctrl-C (or SIGINT) ends the program, but only where it waits for input or
// at CheckInterrupt, so that no file is being written then: those places
// throw ProgramInterrupted, which the program turns into its end with exit
// status 130, dropping what it has not saved.
struct ProgramInterrupted {};
void CheckInterrupt();

// Thrown from a wait for input when there is no terminal to wait on or the
// terminal has gone (a hang-up): the program ends with exitStatus, its
// destructors run, the device having said why where it could.
struct TerminalGone {
    int exitStatus = 1;
};

// Called from main()'s catch (...): puts the terminal back, then prints the
// report of the end (dos/dos.h) and returns its exit code; an interrupt that
// the program did not end itself is exitInterrupted, a terminal gone its
// exit status; anything else is rethrown. The report comes after the screen is left, on the shell's own.
int programExitCode();

// A VLADAPTER word that names no adapter would make a VL.SET of colour 0
// throughout: the program says so on standard error and ends with status 2
// before it writes anything; the message starts with the program's name.
void refuseUnknownAdapter(std::string_view program);
// Only "/M" or "/m" means anything on the command line: any other word ends
// the program with "PROGRAM: unknown word" and the usage on standard error,
// exit status 2, so that a word typed wrong does not start it as if unsaid.
void refuseUnknownWords(int argc, const char* const* argv, std::string_view program, std::string_view usage);

// ---- Text painter and mouse driver ----------------------------------------

struct MouseState {
    unsigned buttonCount = 0;  // 0: no mouse, every mouse operation does nothing
    unsigned column = 1;
    unsigned row = 1;
    unsigned buttons = 0;  // 1 left, 2 right, 4 centre
    int wheel = 0;         // the wheel's turn in this status: -1 one notch up, 1 down, 0 none
};
extern MouseState mouse;  // program-wide state of the last MouseStatus

constexpr unsigned buttonLeft = 1, buttonRight = 2, buttonCentre = 4;

void WriteAt(int column, int row, int foreground, int background, std::string_view text);
// Marks length cells from (column, row), as written last, as shortcut letters
// of text in the marked colours; any later write there clears the mark.
void MarkShortcut(int column, int row, int length, int markedForeground, int markedBackground);
void MouseReset();
void MouseShow();
void MouseHide();
void MouseStatus(unsigned& column, unsigned& row, unsigned& buttons);
void MouseMoveTo(int column, int row);
void MouseWaitRelease();
int MouseHideCount();  // the driver's hide counter (0: pointer shown)
