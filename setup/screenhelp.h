// Every screen's command table as its F1 window shows it, with the section
// of the manual page that lists the same keys.
#pragma once

#include "setup/kit/kit.h"

#include <string_view>
#include <vector>

struct ScreenHelp {
    std::string_view manSection;  // the .SS title in vlset.1
    TableHelp help;
};

std::vector<ScreenHelp> everyScreenHelp();

// These are kept beside their screens.
TableHelp barHelp();
TableHelp newMenuSetHelp();
TableHelp deleteMenuSetHelp();
