// The Setup Utility's start-up: the command line, the data directory,
// VL.SET and the colours, and what a menu set's name may be.
#pragma once

#include <string>
#include <string_view>

// The Setup Utility's own menu set (VLSET, in any spelling), which is never
// the current one.
bool isOwnMenuSet(std::string_view name);

// The command line's one form, for --help and for a word it does not know.
constexpr std::string_view vlsetUsage =
    "Usage: vlset [/M]\n"
    "       vlset --preview NAME\n";

// Start-up; ends the program itself on failure. argv[1] may be "/M"; any
// other word ends it with the usage on standard error and exit status 2.
void runStartup(int argc, const char* const* argv);
// The start-up of a run that only looks: the data directory, VL.SET (its
// defaults in memory when it is missing), the colours; nothing is written,
// the screen is not touched and a resident copy is left alone.
void runStartupWithoutWriting();
// A name that can be a menu set's: 1 to 8 characters, inside the data
// directory, not the Setup Utility's own.
bool isMenuSetName(const std::string& name);
