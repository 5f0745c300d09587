// Which files are copied, from which disk, in which order, and the default
// menu set written into VL.SET, for every pair of installerAnswers.
#include "install/installer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One pair of answers and what it must lead to. Only the entries after the shared start of the
// list are held here; the test puts commonFiles in front itself.
struct CopyListCase {
    char version;
    char menuType;
    const char* defaultMenuSet;
    std::vector<std::string> afterCommon;  // "NAME/disk"
};

// Heads the expected list of all sixteen pairs, so an entry added or moved here changes each case.
const std::vector<std::string> commonFiles{"VL.EXE/1", "VLSET.EXE/1", "UPDATE.DOC/1", "WVL.BAT/1",
                                           "VL.SET/1", "VLSET.MNU/2", "VLSET.HGS/2"};

const std::vector<std::string> wp5Advanced{"WP5ADV.MNU/2", "WP5ADV.HGS/2"};
const std::vector<std::string> wp5Basic{"WP5BASIC.MNU/1", "WP5BASIC.HGS/1"};
const std::vector<std::string> wp2Advanced{"WP2ADV.MNU/2", "WP2ADV.HGS/2"};
const std::vector<std::string> wp2Basic{"WP2BASIC.MNU/1", "WP2BASIC.HGS/1"};

// Keeps order and duplicates. It runs while the constants below are initialised, in order of
// definition, so each vector passed in must be defined above its use.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<std::string> lib5{"WP5.LIB/2"};
const std::vector<std::string> lib2{"WP2.LIB/2"};
// WP5 comes before WP2 here, but the menu files in the table below go the other way round.
const std::vector<std::string> bothLibraries{"WP5.LIB/2", "WP2.LIB/2"};

// Versions C and D list the same files and differ only in the default: 'D' with 'C' gives WP2ADV
// where 'C' with 'C' gives WP5ADV.
const std::vector<CopyListCase> copyListCases{
    {'A', 'A', "WP5ADV", join({lib5, wp5Advanced})},
    {'A', 'B', "WP5BASIC", join({lib5, wp5Basic})},
    {'A', 'C', "WP5ADV", join({lib5, wp5Advanced, wp5Basic})},
    {'A', 'D', "WP5BASIC", join({lib5, wp5Advanced, wp5Basic})},
    {'B', 'A', "WP2ADV", join({lib2, wp2Advanced})},
    {'B', 'B', "WP2BASIC", join({lib2, wp2Basic})},
    {'B', 'C', "WP2ADV", join({lib2, wp2Advanced, wp2Basic})},
    {'B', 'D', "WP2BASIC", join({lib2, wp2Advanced, wp2Basic})},
    {'C', 'A', "WP5ADV", join({bothLibraries, wp2Advanced, wp5Advanced})},
    {'C', 'B', "WP5BASIC", join({bothLibraries, wp2Basic, wp5Basic})},
    {'C', 'C', "WP5ADV", join({bothLibraries, wp2Advanced, wp2Basic, wp5Advanced, wp5Basic})},
    {'C', 'D', "WP5BASIC", join({bothLibraries, wp2Advanced, wp2Basic, wp5Advanced, wp5Basic})},
    {'D', 'A', "WP2ADV", join({bothLibraries, wp2Advanced, wp5Advanced})},
    {'D', 'B', "WP2BASIC", join({bothLibraries, wp2Basic, wp5Basic})},
    {'D', 'C', "WP2ADV", join({bothLibraries, wp2Advanced, wp2Basic, wp5Advanced, wp5Basic})},
    {'D', 'D', "WP2BASIC", join({bothLibraries, wp2Advanced, wp2Basic, wp5Advanced, wp5Basic})},
};

TEST(CopyList, EveryPairOfAnswers) {
    ASSERT_EQ(copyListCases.size(), 16u);
    for (const CopyListCase& c : copyListCases) {
        SCOPED_TRACE(std::string("version ") + c.version + ", menu type " + c.menuType);
        std::vector<std::string> listed;
        // Joined as in VL.SET/1, so one vector comparison checks names, disks, order and length.
        for (const CopyEntry& entry : buildCopyList(c.version, c.menuType))
            listed.push_back(entry.fileName + "/" + std::to_string(entry.disk));
        EXPECT_EQ(listed, join({commonFiles, c.afterCommon}));
        EXPECT_EQ(defaultMenuSetFor(c.version, c.menuType), c.defaultMenuSet);
    }
}

TEST(CopyList, VlpathLineMakesTheFirstDoubledBackslashSingle) {
    EXPECT_EQ(vlpathLine("C:\\WP50"), "SET VLPATH=C:\\WP50");
    EXPECT_EQ(vlpathLine("C:\\\\WP50\\\\VL"), "SET VLPATH=C:\\WP50\\\\VL");
    // Three backslashes become two: the first pair is reduced and the result is not scanned again.
    EXPECT_EQ(vlpathLine("C:\\\\\\WP50"), "SET VLPATH=C:\\\\WP50");
}

}  // namespace
