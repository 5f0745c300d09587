// The programs' --help as a user reads it in an 80-column terminal: nothing
// past column 79, the descriptions of a block of options or variables in one
// column, a paragraph apart from the block before it; and what vlset says
// for a --preview without its NAME.
#include "tests/support/shell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string program(const char* name) { return std::string(VL_BIN_DIR) + "/" + name; }

// Where the description of an entry ("  NAME  description") starts, or
// npos for a line that is no entry.
std::size_t descriptionColumn(const std::string& line) {
    if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') return std::string::npos;
    const std::size_t gap = line.find("  ", 2);
    return gap == std::string::npos ? std::string::npos : line.find_first_not_of(' ', gap);
}

TEST(HelpTexts, StayWithinColumn79WithEachBlockAligned) {
    for (const char* name : {"vlset", "vlinst", "vltext"}) {
        SCOPED_TRACE(name);
        const Ran help = runCommand(program(name) + " --help");
        ASSERT_EQ(help.status, 0);
        std::istringstream lines(help.out);
        std::size_t column = std::string::npos;  // of the block's entries
        bool indented = false;                   // the line before was
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 79u) << line;
            if (line.empty()) {
                column = std::string::npos;
                indented = false;
                continue;
            }
            if (line[0] != ' ') {
                EXPECT_FALSE(indented) << "a paragraph runs into the block above:\n" << line;
                column = std::string::npos;
                indented = false;
                continue;
            }
            indented = true;
            const std::size_t entry = descriptionColumn(line);
            if (entry != std::string::npos) {
                if (column == std::string::npos) column = entry;
                EXPECT_EQ(entry, column) << line;
            } else if (line.rfind("   ", 0) == 0 && column != std::string::npos) {
                EXPECT_EQ(line.find_first_not_of(' '), column) << "a continued description:\n" << line;
            } else if (column != std::string::npos) {
                ADD_FAILURE() << "an entry without a description:\n" << line;
            }
        }
    }
}

TEST(HelpTexts, APreviewWithoutItsNameSaysSo) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--preview", "vlset: missing NAME\n"},
        {"--preview WP5ADV WP2ADV", "vlset: --preview takes one NAME\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ran ran = runCommand(program("vlset") + " " + c.arguments + " 2>&1 </dev/null");
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.out, std::string(c.message) + "Usage: vlset [/M]\n       vlset --preview NAME\n");
    }
}

}  // namespace
