// The keys a manual page's table names for one screen: the first cells of
// the tables in the section that starts with ".SS title", split at ", ",
// without the click rows and without a parenthesised remark.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

inline std::set<std::string> manTableKeys(const std::filesystem::path& page, const std::string& title) {
    std::ifstream in(page, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> keys;
    const std::size_t start = text.find("\n.SS " + title + "\n");
    if (start == std::string::npos) return keys;
    std::size_t end = text.find("\n.S", start + 1);
    if (end == std::string::npos) end = text.size();
    std::istringstream lines(text.substr(start, end - start));
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == ".TS") inTable = true;
        if (line == ".TE") inTable = false;
        const std::size_t tab = line.find("\tT{");
        if (!inTable || tab == std::string::npos) continue;
        std::string cell = line.substr(0, tab);
        if (const std::size_t remark = cell.find(" ("); remark != std::string::npos) cell.resize(remark);
        if (cell.starts_with("click") || cell == "right button") continue;
        for (std::size_t from = 0;;) {
            const std::size_t comma = cell.find(", ", from);
            keys.insert(cell.substr(from, comma - from));
            if (comma == std::string::npos) break;
            from = comma + 2;
        }
    }
    return keys;
}
