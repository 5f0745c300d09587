/*
 * Turns a screen's command table into the rows of its help window and shows them. Commands arrive
 * as plain integers, so one function serves the tables of different command types. Help for a
 * field or a choice is built the same way and can be joined to a screen's own with appendHelp.
 */
#include "setup/kit/kit.h"
#include "setup/state.h"

#include <algorithm>

TableHelp tableHelpFrom(std::string_view purpose, const std::vector<std::pair<int, std::string_view>>& help,
                        const std::vector<std::pair<int, Key>>& keys,
                        const std::vector<std::pair<int, std::string>>& clicks, bool legendClicks) {
    // purpose is kept as a view, so its text has to outlive the result; the help lines are copied.
    TableHelp result{.purpose = purpose};
    const auto helped = [&](int command) {
        return std::any_of(help.begin(), help.end(), [&](const auto& line) { return line.first == command; });
    };
    std::vector<int> unhelped;
    const auto check = [&](int command) {
        // Command 0 stands for no command and needs no help. A command is counted once however
        // many keys and clicks give it: two keys and a click on one unhelped command add 1.
        if (command != 0 && !helped(command) &&
            std::find(unhelped.begin(), unhelped.end(), command) == unhelped.end())
            unhelped.push_back(command);
    };
    for (const auto& [command, key] : keys) {
        result.keys.push_back(keyName(key));
        check(command);
    }
    for (const auto& [command, name] : clicks) check(command);
    result.commandsWithoutHelp = static_cast<int>(unhelped.size());

    for (const auto& [command, text] : help) {
        std::vector<std::string> named;
        std::string names;
        for (const auto& [keyCommand, key] : keys) {
            const std::string name = keyName(key);
            // Keys that share a name are listed once, so a command with two such keys does not
            // read "Enter, Enter".
            if (keyCommand != command || std::find(named.begin(), named.end(), name) != named.end()) continue;
            named.push_back(name);
            names += (names.empty() ? "" : ", ") + name;
        }
        // A command reached only by clicks gets no key row, just its click rows below. One with
        // neither keys nor clicks gets no row.
        if (!names.empty()) result.lines.push_back(HelpLine{names, std::string(text)});
        for (const auto& [clickCommand, name] : clicks)
            if (clickCommand == command) result.lines.push_back(HelpLine{name, std::string(text)});
    }
    if (legendClicks) result.lines.push_back(HelpLine{"click the legend", "what the part's key does"});
    return result;
}

HelpColours screenHelpColours() {
    const ColourPair& frame = colourPair[componentWindowFrame];
    const ColourPair& interior = colourPair[componentWindowInterior];
    const ColourPair& keys = colourPair[componentWindowShortcuts];
    return HelpColours{frame.foreground,    frame.background, interior.foreground,
                       interior.background, keys.foreground,  keys.background};
}

void showTableHelp(const TableHelp& help) { showHelpWindow(help.purpose, help.lines, screenHelpColours()); }

void appendHelp(TableHelp& help, const TableHelp& more) {
    help.lines.insert(help.lines.end(), more.lines.begin(), more.lines.end());
    help.keys.insert(help.keys.end(), more.keys.begin(), more.keys.end());
    // The counts are added without comparing commands, since the commands themselves are no longer
    // known here. The purpose of help stays.
    help.commandsWithoutHelp += more.commandsWithoutHelp;
}

TableHelp fieldHelp(std::string_view purpose, const FieldEditor& field) {
    TableHelp help{.purpose = purpose, .lines = fieldHelpLines(field)};
    for (const FieldKey& key : fieldKeys) help.keys.push_back(keyName(key.key));
    return help;
}
