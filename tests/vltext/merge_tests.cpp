// vltext merge as git's merge driver: real repositories with two branches,
// and the merge of three versions of each kind of file.
#include "tests/support/lock_holder.h"
#include "vltext_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The text with one line replaced; the line must be there.
std::string replaced(std::string text, const std::string& line, const std::string& by) {
    // Only the first occurrence is replaced. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value, and the if below keeps replace from throwing when
    // the line is missing; the text then comes back unchanged.
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) text.replace(at, line.size(), by);
    return text;
}

// A repository of its own holding WP5.LIB, with the driver set up as the
// README says; git's own and the user's configuration left out.
struct MergeRepository : ::testing::Test {
    ScratchDirectory scratch;
    fs::path repo;
    std::string baseText;

    void SetUp() override {
        repo = scratch.path / "menus";
        fs::create_directories(repo);
        fs::copy_file(demoDirectory() / "WP5.LIB", repo / "WP5.LIB");
        writeFile(repo / ".gitattributes", "*.[Ll][Ii][Bb] diff=velmora merge=velmora\n");
        ASSERT_EQ(initMergeRepository(repo).status, 0);
        // Every version in these tests is this dump with a line replaced, so the lines given to
        // replaced() must match the dump exactly, up to the line end.
        baseText = dump({(repo / "WP5.LIB").string()}).out;
    }

    Ran git(const std::string& command) const { return gitIn(repo, command); }
    // The library built from a text, as its bytes.
    Bytes built(const std::string& text, const std::string& folder) const {
        // The folder name keeps the builds of one test apart and also names the text file. The
        // result is read as WP5.LIB because the text names the library, whatever name the
        // repository tracks it under.
        const fs::path out = scratch.path / folder;
        EXPECT_EQ(build({textFile(scratch.path, folder + ".txt", text)}, out).status, 0);
        return readFile(out / "WP5.LIB");
    }
    // A commit on the branch (made from the current one when new) that
    // rebuilds WP5.LIB from the text.
    void commitOn(const std::string& branch, bool fresh, const std::string& text) {
        // A fresh branch starts from the commit checked out now, so the order of calls decides the
        // merge base.
        ASSERT_EQ(git(std::string("checkout -q ") + (fresh ? "-b " : "") + branch).status, 0);
        // The bytes are built outside the repository and then copied to the tracked name, so a
        // library with an odd name can be changed without the build having to write to that name.
        writeFile(repo / library, built(text, branch));
        ASSERT_EQ(git("commit -qam " + branch).status, 0);
    }
    // Two changes to one reference box line: a conflict once theirs is merged.
    Ran conflictingMerge() {
        // The order matters: theirs branches off before main changes, and main is checked out
        // last. Main's line is thus ours in the conflict and the other one theirs.
        commitOn("theirs", true, replaced(baseText, box, "> WordPerfect key: F6 (theirs).\n"));
        commitOn("main", false, replaced(baseText, box, "> WordPerfect key: F6 (ours).\n"));
        return git("merge theirs -m merged");
    }

    // A test that tracks the library under another name must set this before it calls commitOn or
    // conflictingMerge.
    fs::path library = "WP5.LIB";  // where the library is tracked
    const std::string box = "> WordPerfect key: F6.\n";
};

// The command the driver printed to finish the merge.
std::string adviceIn(const std::string& printed) {
    const std::string lead = "mend it, then: ";
    const std::size_t from = printed.find(lead);
    if (from == std::string::npos) return {};
    // Takes the rest of the line after the lead, which is 15 characters long: with the lead at 40
    // and the line end at 100, it takes 45 characters from 55 on. If no line end follows, substr
    // stops at the end of the string.
    return printed.substr(from + lead.size(), printed.find('\n', from) - from - lead.size());
}

// The marked text with its conflict mended: both words kept on the line.
std::string mended(const std::string& marked) {
    const std::size_t from = marked.find("<<<<<<<"), to = marked.find(">>>>>>> theirs\n");
    // A text without markers comes back as it was, so a missing conflict shows up later as wrong
    // library bytes and not as an exception here.
    if (from == std::string::npos || to == std::string::npos) return marked;
    std::string text = marked;
    // The 15 is the length of the closing marker with its line end, so the whole block goes, from
    // the first marker to the last, and one line takes its place.
    text.replace(from, to + 15 - from, "> WordPerfect key: F6 (ours, theirs).\n");
    return text;
}

// This line and the Bold On/Off line belong to different entries, so a change to one and an
// insertion before the other do not touch.
const std::string blockBox = "> WordPerfect key: Alt-F4 (or F12 on an enhanced keyboard).\n";
const std::string boldEntry = "entry Bold On/Off = |b\n";
// One filled and four empty box lines, then the blank line that parts it from the next entry. It
// is put in front of an existing entry line, so it has to end cleanly by itself.
const std::string newEntry = "entry Strikeout = STRIKE\n> Strikes out the block.\n>\n>\n>\n>\n\n";

TEST_F(MergeRepository, AnAddedEntryAndAnotherEntrysBoxMergeCleanAndByteExact) {
    const std::string added = replaced(baseText, boldEntry, newEntry + boldEntry);
    const std::string changed = replaced(baseText, blockBox, "> WordPerfect key: Alt-F4.\n");
    // The branch is made while main still holds the base library; main gets its own change only
    // afterwards, which gives the merge two sides.
    commitOn("strike", true, added);
    commitOn("main", false, changed);
    const Ran merge = git("merge -q strike -m merged");
    ASSERT_EQ(merge.status, 0) << merge.out;
    // Both changes made by hand in one text. Building it and comparing bytes checks the whole
    // merged library, not just the two places that changed.
    const std::string expected = replaced(changed, boldEntry, newEntry + boldEntry);
    EXPECT_EQ(readFile(repo / "WP5.LIB"), built(expected, "expected"));
    EXPECT_FALSE(fs::exists(repo / "WP5.LIB.vltext"));
    EXPECT_EQ(git("status --porcelain --untracked-files=no").out, "");
}

TEST_F(MergeRepository, TwoChangesToOneEntryConflictUntilTheMendedTextIsBuiltAndAdded) {
    commitOn("theirs", true, replaced(baseText, box, "> WordPerfect key: F6 (theirs).\n"));
    commitOn("main", false, replaced(baseText, box, "> WordPerfect key: F6 (ours).\n"));
    // Main is checked out, so these are the bytes of our side. A conflict must leave them in the
    // library, with the markers going only into the text beside it.
    const Bytes ours = readFile(repo / "WP5.LIB");

    const Ran merge = git("merge theirs -m merged");
    EXPECT_NE(merge.status, 0);
    EXPECT_NE(merge.out.find("WP5.LIB.vltext"), std::string::npos) << merge.out;
    EXPECT_EQ(readFile(repo / "WP5.LIB"), ours);
    const std::string marked = readFile(repo / "WP5.LIB.vltext");
    EXPECT_NE(marked.find("<<<<<<< ours\n> WordPerfect key: F6 (ours).\n=======\n"
                          "> WordPerfect key: F6 (theirs).\n>>>>>>> theirs\n"),
              std::string::npos)
        << marked;

    // Mended: both words kept on the line.
    const std::size_t from = marked.find("<<<<<<<"), to = marked.find(">>>>>>> theirs\n");
    std::string mended = marked;
    // Replaces the block from the opening marker through the closing one; 15 counts the closing
    // marker and its line end.
    mended.replace(from, to + 15 - from, "> WordPerfect key: F6 (ours, theirs).\n");
    writeFile(repo / "WP5.LIB.vltext", mended);
    // Building into the current folder writes over the tracked library, because the text names WP5
    // as its library. This is the step that turns the mended text back into bytes.
    EXPECT_EQ(
        runCommandWithErrors("cd '" + repo.string() + "' && " + bin("vltext") + " build -o . WP5.LIB.vltext")
            .status,
        0);
    // Adding the library marks the conflict resolved, and the commit then concludes the open
    // merge.
    ASSERT_EQ(git("add WP5.LIB && git commit -q --no-edit").status, 0);
    EXPECT_EQ(readFile(repo / "WP5.LIB"),
              built(replaced(baseText, box, "> WordPerfect key: F6 (ours, theirs).\n"), "mended"));
    // The line holds the commit and its parents, each 40 hex digits followed by a space or the
    // line end: 3 times 41 is 123 characters. An ordinary commit with one parent would give 82.
    EXPECT_EQ(git("rev-list --parents -n 1 HEAD").out.size(), 3 * 41u);  // two parents
    // Untracked files are left out because the mended text still lies beside the library.
    EXPECT_EQ(git("status --porcelain --untracked-files=no").out, "");
}

// What stands at WP5.LIB.vltext already is never written to, nor through.
struct TakenName {
    const char* name;
    // The target is relative to the repository folder, so ../outside is a file in the scratch
    // folder. Null means that no link is made.
    const char* link;  // a committed symbolic link to this, or
    bool halfMended;   // a text the user left there
};

void PrintTo(const TakenName& c, std::ostream* out) { *out << c.name; }

struct TakenTextName : MergeRepository, ::testing::WithParamInterface<TakenName> {};

TEST_P(TakenTextName, TheTextGoesToAFreshNameAndNothingElseChanges) {
    const TakenName& c = GetParam();
    // One link leads to this file and another to a name that does not exist, so writing through
    // either would show: as changed contents here, or as a new file called nowhere.
    writeFile(scratch.path / "outside", "outside\n");
    if (c.link != nullptr) {
        fs::create_symlink(c.link, repo / "WP5.LIB.vltext");
        // The link is committed before the branches are made, so both sides carry it and the merge
        // itself has no reason to touch it.
        ASSERT_EQ(git("add WP5.LIB.vltext && git commit -qm link").status, 0);
    }
    const std::string before = "library WP5\n\n# half mended\n";
    // This one stays untracked, as a text left over from an earlier merge would be.
    if (c.halfMended) writeFile(repo / "WP5.LIB.vltext", before);

    const Ran merge = conflictingMerge();
    EXPECT_NE(merge.status, 0);
    EXPECT_EQ(readFile(scratch.path / "outside"), "outside\n");
    // Opening a dangling link for writing creates its target, so the absence of the file shows
    // that the link was not followed.
    EXPECT_FALSE(fs::exists(scratch.path / "nowhere"));
    if (c.halfMended) {
        EXPECT_EQ(readFile(repo / "WP5.LIB.vltext"), before);
    }
    if (c.link != nullptr) {
        // Checks that the link was not replaced by a plain file; the contents behind it were
        // checked above.
        EXPECT_TRUE(fs::is_symlink(repo / "WP5.LIB.vltext"));
    }
    EXPECT_NE(readFile(repo / "WP5.LIB.2.vltext").find("<<<<<<< ours"), std::string::npos);
    EXPECT_NE(merge.out.find("'WP5.LIB.vltext' is there already; the text goes to 'WP5.LIB.2.vltext'"),
              std::string::npos)
        << merge.out;
    // The advice has to name the fresh text. With the old name, the pasted command would build
    // whatever already stood there.
    EXPECT_EQ(adviceIn(merge.out), "vltext build -o '.' 'WP5.LIB.2.vltext' && git add -- 'WP5.LIB'");
    EXPECT_EQ(merge.out.find("unknown directive"), std::string::npos) << merge.out;
}

INSTANTIATE_TEST_SUITE_P(Merge, TakenTextName,
                         ::testing::Values(TakenName{"LinkOutOfTheTree", "../outside", false},
                                           TakenName{"DanglingLink", "../nowhere", false},
                                           TakenName{"HalfMendedText", nullptr, true}),
                         [](const ::testing::TestParamInfo<TakenName>& param) {
                             return std::string(param.param.name);
                         });

// A tracked library under any name a host allows: the text stays beside
// it in the work tree, and the printed advice, pasted into sh once the
// text is mended, builds it there and runs nothing else.
struct OddName : MergeRepository, ::testing::WithParamInterface<const char*> {};

TEST_P(OddName, TheTextStaysBesideItAndThePastedAdviceFinishesTheMerge) {
    library = GetParam();
    // Stands for drive C while the merge runs. If c:W.LIB were taken as a DOS path, its text would
    // land here and not in the work tree.
    const fs::path driveC = scratch.path / "drivec";
    fs::create_directories(driveC);
    // Only lib/WP5.LIB has a parent folder here. A backslash is an ordinary character in a POSIX
    // file name, so the name with two dots and backslashes is a plain file in the repository.
    if (library.has_parent_path()) fs::create_directories(repo / library.parent_path());
    // The double dash is needed for the name that begins with -n, which git would otherwise read
    // as an option.
    const std::string rename = "mv -- WP5.LIB " + shellQuote(library.string()) + " && git commit -qm renamed";
    // The first name is the one the library already has; git mv onto itself fails, so the rename
    // is skipped.
    ASSERT_TRUE(library == "WP5.LIB" || git(rename).status == 0);
    // Set in the test's own environment, from which git and the driver inherit it, and removed
    // straight after the merge so that later tests do not see it.
    setenv("VLDRIVE_C", driveC.c_str(), 1);
    const Ran merged = conflictingMerge();
    unsetenv("VLDRIVE_C");
    EXPECT_NE(merged.status, 0);
    const fs::path text = repo / (library.string() + ".vltext");
    ASSERT_TRUE(fs::exists(text)) << merged.out;
    EXPECT_TRUE(fs::is_empty(driveC));
    // From the repository, two steps up lead through the scratch folder to its parent. A driver
    // that took the backslashes as path separators would leave its text in one of these.
    for (const fs::path& above : {scratch.path, scratch.path.parent_path()})
        EXPECT_FALSE(fs::exists(above / "W.LIB.vltext"));

    writeFile(text, mended(readFile(text)));
    const std::string advice = adviceIn(merged.out);
    ASSERT_FALSE(advice.empty()) << merged.out;
    // The advice calls vltext by its bare name, so the folder of the built programs goes first in
    // PATH. The export holds for each command in the chain, so the git add in the advice also runs
    // without the user's configuration.
    const Ran pasted =
        runCommandWithErrors("cd '" + repo.string() + "' && export PATH='" + std::string(VL_BIN_DIR) +
                             "':\"$PATH\" GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null && " + advice);
    EXPECT_EQ(pasted.status, 0) << advice << "\n" << pasted.out;
    // One library name contains a shell command. If the advice left it unquoted, the paste would
    // run it and create this file.
    EXPECT_FALSE(fs::exists(repo / "EVIL"));
    EXPECT_FALSE(fs::exists("EVIL"));
    EXPECT_EQ(readFile(repo / library),
              built(replaced(baseText, box, "> WordPerfect key: F6 (ours, theirs).\n"), "mended"));
    // No git add is needed here, since the pasted advice has already staged the library.
    EXPECT_EQ(git("commit -q --no-edit").status, 0);
    EXPECT_EQ(git("status --porcelain --untracked-files=no").out, "");
}

// No name generator is given, so the cases are numbered: most of these strings contain characters
// that a test name may not have.
INSTANTIATE_TEST_SUITE_P(Merge, OddName,
                         ::testing::Values("WP5.LIB", "wp5.lib", "..\\..\\W.LIB", "c:W.LIB",
                                           "$(touch EVIL).LIB", "-n it's.LIB", "lib/WP5.LIB"));

// One of our editors holds the library: the driver changes nothing and
// names it and its holder; once it is let go the same merge works.
TEST_F(MergeRepository, AFileOneOfOurProgramsHoldsIsLeftAloneWithItsHolderNamed) {
    const std::string added = replaced(baseText, boldEntry, newEntry + boldEntry);
    const std::string changed = replaced(baseText, blockBox, "> WordPerfect key: Alt-F4.\n");
    commitOn("strike", true, added);
    commitOn("main", false, changed);
    {
        // Held by the test process, so the pid in the message is our own. The lock ends with this
        // block.
        LockAttempt held = tryLockFile((repo / "WP5.LIB").string());
        ASSERT_TRUE(held.taken);
        const Ran merge = git("merge -q strike -m merged");
        EXPECT_NE(merge.status, 0);
        EXPECT_NE(merge.out.find("WP5.LIB is being edited by another program (process " +
                                 std::to_string(getpid()) + ")."),
                  std::string::npos)
            << merge.out;
        EXPECT_FALSE(fs::exists(repo / "WP5.LIB.vltext"));
        EXPECT_EQ(readFile(repo / "WP5.LIB"), built(changed, "ours"));
        // The failed attempt has to be cleared away before the same merge can be started again
        // below.
        ASSERT_EQ(git("merge --abort").status, 0);
    }
    const Ran merge = git("merge -q strike -m merged");
    ASSERT_EQ(merge.status, 0) << merge.out;
    EXPECT_EQ(readFile(repo / "WP5.LIB"),
              built(replaced(changed, boldEntry, newEntry + boldEntry), "expected"));
}

// The same held file merged in the process: exit status 1, nothing written.
TEST(MergeResult, AHeldFileIsLeftAloneWithExitStatusOne) {
    ScratchDirectory scratch;
    const fs::path library = scratch.path / "WP5.LIB", ours = scratch.path / "ours.LIB";
    fs::copy_file(demoDirectory() / "WP5.LIB", library);
    fs::copy_file(library, ours);
    // The merge runs inside the test process, so the lock is given to another process; that lets
    // the message name a pid which is not ours.
    LockHolder other({library.string()});
    const long holder = other.pid();
    Capture capture;
    // Base, theirs and the work tree name are all the same file, and ours is a copy of it. With
    // nothing to merge, only the lock on the work tree name can cause the status of 1.
    const int status =
        mergeFiles(library.string(), ours.string(), library.string(), library.string(), capture.err);
    const Printed printed = capture.finish(status);
    other.end();
    EXPECT_EQ(printed.status, 1);
    EXPECT_NE(printed.err.find("WP5.LIB is being edited by another program (process " +
                               std::to_string(holder) + ")."),
              std::string::npos)
        << printed.err;
    EXPECT_EQ(readFile(ours), readFile(library));
    EXPECT_FALSE(fs::exists(library.string() + ".vltext"));
}

// 24 headings, and each side adds one: the text merges clean, but 26
// headings are more than a heading file holds.
TEST(MergeResult, ACleanTextThatDoesNotBuildIsAConflictAndOursStays) {
    ScratchDirectory scratch;
    std::string headings;
    // Gives H11 to H34, 24 different names of equal length.
    for (int k = 1; k <= 24; ++k) headings += "heading H" + std::to_string(k + 10) + "\n\n";
    const std::string base = "headings T\n\n" + headings;
    // Ours adds its heading before the first and theirs after the last, so the insertions are far
    // apart and merge without markers. Each side alone has 25 headings and still builds; together
    // they have 26.
    const std::string texts[] = {base, "headings T\n\nheading Hxa\n\n" + headings, base + "heading Hxz\n\n"};
    const char* folders[] = {"base", "ours", "theirs"};
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(build({textFile(scratch.path, std::string(folders[k]) + ".txt", texts[k])},
                        scratch.path / folders[k])
                      .status,
                  0);
    const fs::path ours = scratch.path / "ours" / "T.HGS";
    const Bytes before = readFile(ours);
    fs::create_directories(scratch.path / "tree");
    // No file is made under this name. It only tells the merge where the text belongs and what to
    // call it.
    const fs::path where = scratch.path / "tree" / "T.HGS";

    Capture capture;
    const int status = mergeFiles((scratch.path / "base" / "T.HGS").string(), ours.string(),
                                  (scratch.path / "theirs" / "T.HGS").string(), where.string(), capture.err);
    const Printed printed = capture.finish(status);
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(readFile(ours), before);
    const std::string text = readFile(where.string() + ".vltext");
    // The text is whole and free of markers, with both new headings in it, so the conflict is
    // reported for the failed build alone.
    EXPECT_EQ(text.find("<<<<<<<"), std::string::npos);
    EXPECT_NE(text.find("heading Hxa\n"), std::string::npos);
    EXPECT_NE(text.find("heading Hxz\n"), std::string::npos);
    EXPECT_NE(printed.err.find("the merged text does not build"), std::string::npos) << printed.err;
    // The colon after the name shows that the error points into the text that was kept, where the
    // user can look it up.
    EXPECT_NE(printed.err.find(where.string() + ".vltext:"), std::string::npos) << printed.err;
    EXPECT_NE(printed.err.find("at most 25 headings"), std::string::npos) << printed.err;
}

// Three versions of one file merged in place, for each kind of file.
struct MergeCase {
    const char* name;
    const char* file;  // in the demo data, or VL.SET made here
    // The pairs are passed to replaced(), so each line must stand in the dump word for word, and
    // its first occurrence is the one changed.
    const char* oursLine;
    const char* oursBy;
    const char* theirsLine;
    const char* theirsBy;
    // When true, theirs must also be applicable on top of our changed text, since the expected
    // file is made that way.
    bool clean;
};

void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

struct ThreeVersions : ::testing::TestWithParam<MergeCase> {};

TEST_P(ThreeVersions, MergeAsTheirLinesDo) {
    const MergeCase& c = GetParam();
    ScratchDirectory scratch;
    const fs::path original = scratch.path / c.file;
    if (std::string(c.file) == "VL.SET") {
        // Made from fixed defaults, so the setting lines named in the cases are known in advance.
        createSettingsFile(original.string(), defaultSettings(AdapterFlags{.vga = true}, "WP5ADV"));
    } else {
        fs::copy_file(demoDirectory() / c.file, original);
    }
    const std::string baseText = dump({original.string()}).out;
    const std::string ourText = replaced(baseText, c.oursLine, c.oursBy);
    const std::string theirText = replaced(baseText, c.theirsLine, c.theirsBy);
    for (const char* version : {"ours", "theirs"}) {
        const fs::path folder = scratch.path / version;
        // Both versions keep the original file name, as the build takes it from the text; separate
        // folders stop one from overwriting the other.
        ASSERT_EQ(build({textFile(scratch.path, std::string(version) + ".txt",
                                  std::string(version) == "ours" ? ourText : theirText)},
                        folder)
                      .status,
                  0);
    }
    const fs::path ours = scratch.path / "ours" / c.file;
    const Bytes oursBefore = readFile(ours);
    const fs::path where = scratch.path / "tree" / c.file;
    fs::create_directories(where.parent_path());

    Capture capture;
    // The result is written over ours, as git expects of a merge driver, while a conflict text
    // goes beside the last name.
    const int status = mergeFiles(original.string(), ours.string(),
                                  (scratch.path / "theirs" / c.file).string(), where.string(), capture.err);
    const Printed printed = capture.finish(status);
    if (c.clean) {
        ASSERT_EQ(printed.status, 0) << printed.err;
        // Their change is made on top of our text, so both have to survive. This works only for
        // the clean cases: in the others our change has already replaced the line that theirs
        // looks for.
        const std::string both = replaced(ourText, c.theirsLine, c.theirsBy);
        ASSERT_EQ(build({textFile(scratch.path, "both.txt", both)}, scratch.path / "both").status, 0);
        EXPECT_EQ(readFile(ours), readFile(scratch.path / "both" / c.file));
        EXPECT_FALSE(fs::exists(where.string() + ".vltext"));
    } else {
        EXPECT_EQ(printed.status, 1);
        EXPECT_EQ(readFile(ours), oursBefore);
        EXPECT_NE(readFile(where.string() + ".vltext").find("<<<<<<< ours"), std::string::npos);
        EXPECT_NE(printed.err.find(where.string() + ".vltext"), std::string::npos) << printed.err;
    }
}

// In ItemsOfNeighbouringHeadings our side puts five empty box lines and a new item after the
// Library Editor line, so whatever followed that line in the dump now follows Extra. Their change
// is to the first item under the next letter. The last two cases change the same line on both
// sides and must conflict.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ThreeVersions,
    ::testing::Values(
        MergeCase{"TwoHeadingsRenamed", "WP5ADV.HGS", "heading ~File\n", "heading ~Files\n",
                  "heading ~Edit\n", "heading ~Change\n", true},
        MergeCase{"ItemsOfNeighbouringHeadings", "VLSET.MNU", "item ~Library Editor = B_LIBRARY\n",
                  "item ~Library Editor = B_LIBRARY\n>\n>\n>\n>\n>\n\nunder B\nitem ~Extra = B_EXTRA\n",
                  "item ~Default Menu Set = C_DEFAULT\n", "item ~Default Set = C_DEFAULT\n", true},
        MergeCase{"AnItemMovedToAnotherHeading", "VLSET.MNU", "under A\nitem ~New Menu Set = A_NEW\n",
                  "under C\nitem ~New Menu Set = A_NEW\n", "item ~Delete Menu Set = A_DELETE\n",
                  "item ~Erase Menu Set = A_DELETE\n", true},
        MergeCase{"TwoNeighbouringSettings", "VL.SET", "Velmora = Alt-A\n", "Velmora = Alt-V\n",
                  "Repeat Key = Alt-R\n", "Repeat Key = Alt-E\n", true},
        MergeCase{"TwoMouseButtons", "VL.SET", "Left command = ACTIVATE\nLeft description = Velmora\n",
                  "Left command = REPEAT\nLeft description = The Repeat Key\n", "Right command = REPEAT\n",
                  "Right command =\n", true},
        MergeCase{"OneSettingTwice", "VL.SET", "Velmora = Alt-A\n", "Velmora = Alt-V\n", "Velmora = Alt-A\n",
                  "Velmora = Alt-W\n", false},
        MergeCase{"OneHeadingTwice", "WP5ADV.HGS", "heading ~File\n", "heading ~Files\n", "heading ~File\n",
                  "heading F~ile\n", false}),
    [](const ::testing::TestParamInfo<MergeCase>& param) { return std::string(param.param.name); });

}  // namespace
