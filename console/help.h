// The F1 window of both programs: what the screen in front of the user is
// for and what each of its keys and click areas does, over the screen.
#pragma once

#include "console/console.h"

#include <string>
#include <string_view>
#include <vector>

struct HelpLine {
    std::string keys;  // key names (or a click area), in the key colours
    std::string what;
};

struct HelpColours {
    int frameForeground, frameBackground;
    int textForeground, textBackground;
    int keyForeground, keyBackground;
};

// Stand in a screen's table for a class of keys: any letter, any digit.
// A character is any key with a character code that no other row of the
// table names (the first row that matches wins).
constexpr Key anyLetterKey{0, 0xFE}, anyDigitKey{0, 0xFD}, anyCharacterKey{0, 0xFC};

inline bool isHelpKey(const Key& key) { return key.character == 0 && key.scan == scanF1; }

// The name a user reads on the keyboard: "Enter", "PgDn", "Alt-P", "L".
std::string keyName(const Key& key);

// Shows the window, waits for any key or click, takes it (a click's button
// is let go) so that it reaches nothing else, and puts the screen back as
// it was, the text cursor included.
void showHelpWindow(std::string_view purpose, const std::vector<HelpLine>& lines, const HelpColours& colours);
