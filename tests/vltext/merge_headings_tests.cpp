// vltext merge of a menu set whose headings changed: an item names its
// heading by letter, so a merge must follow the headings or stop. Real git
// repositories: merge, rebase and cherry-pick, each both ways round.
#include "vltext_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The letter is the heading's place in the list the item is used with: A is the first heading, B
// the second. The same item therefore needs another letter when a heading is put in before its
// own.
struct Item {
    char letter;
    const char* line;
};

// Writes the headings in the order given, which fixes their letters, and then gives every item its
// own under line, even when the item before it stands under the same heading. Nothing checks that
// a letter matches a heading, so callers must pair the lists correctly.
std::string setText(const std::vector<const char*>& headings, const std::vector<Item>& items) {
    std::string text = "menuset DOC\n\n";
    for (const char* heading : headings) text += std::string("heading ") + heading + "\n\n";
    for (const Item& item : items) text += std::string("under ") + item.letter + "\n" + item.line + "\n\n";
    return text;
}

// The letters here are A File, B Edit, C Format and D Help. No item of the base set stands under
// C, which lets a test delete Format without touching an item.
const std::vector<const char*> baseHeadings = {"~File", "~Edit", "F~ormat", "~Help"};
// The headings editor's Ins after File: the later items' letters move up.
const std::vector<const char*> withTools = {"~File", "~Tools", "~Edit", "F~ormat", "~Help"};
const Item open{'A', "item ~Open = OPEN"}, copy{'B', "item ~Copy = COPY"}, about{'D', "item ~About = ABOUT"};
// The same two items as seen with Tools in second place: Edit goes from B to C and Help from D to
// E. File stays A, so open serves both lists.
const Item copyAfterTools{'C', "item ~Copy = COPY"}, aboutAfterTools{'E', "item ~About = ABOUT"};
const char* const wordCount = "item ~Word Count = COUNT";

struct MenuSetRepository : ::testing::Test {
    ScratchDirectory scratch;
    fs::path repo;

    void SetUp() override {
        repo = scratch.path / "menus";
        fs::create_directories(repo);
        // The bracket patterns match either case, so a file tracked as doc.hgs reaches the merge
        // driver just as DOC.HGS does.
        writeFile(repo / ".gitattributes", "*.[Hh][Gg][Ss] merge=velmora\n*.[Mm][Nn][Uu] merge=velmora\n");
        // The set must be built before the repository is set up: commitOn commits with -a, which
        // takes tracked files only, so both files have to be tracked by the time SetUp ends.
        writeSet(setText(baseHeadings, {open, copy, about}));
        ASSERT_EQ(initMergeRepository(repo).status, 0);
    }
    Ran git(const std::string& command) const { return gitIn(repo, command); }
    // The text itself lies in the scratch folder outside the repository, so it never shows in git
    // status. An ASSERT returns from this helper only; the calling test runs on after a failure.
    void writeSet(const std::string& text) const {
        ASSERT_EQ(build({textFile(scratch.path, "set.txt", text)}, repo).status, 0);
    }
    // A fresh branch starts from whatever is checked out, so tests go back to main before making a
    // second one. The text must change the set, as git commit fails when there is nothing to
    // commit. The branch stays checked out afterwards.
    void commitOn(const std::string& branch, bool fresh, const std::string& text) const {
        ASSERT_EQ(git(std::string("checkout -q ") + (fresh ? "-b " : "") + branch).status, 0);
        writeSet(text);
        ASSERT_EQ(git("commit -qam " + branch).status, 0);
    }
    // The set as a text, from the work tree.
    std::string set() const { return dump({(repo / "DOC.HGS").string(), (repo / "DOC.MNU").string()}).out; }
    // Takes the text through the same build and dump as the merged files, so a comparison with
    // set() does not depend on how the dump lays out its lines.
    std::string expected(const std::string& text) const {
        const fs::path out = scratch.path / "expected";
        EXPECT_EQ(build({textFile(scratch.path, "expected.txt", text)}, out).status, 0);
        return dump({(out / "DOC.HGS").string(), (out / "DOC.MNU").string()}).out;
    }
};

// One branch inserts Tools after File, the other adds Word Count under Help.
struct Combination {
    const char* name;
    // For a merge or cherry-pick this is the branch that receives the change; for a rebase it is
    // the branch whose commit is replayed.
    const char* checkout;
    const char* command;  // run on the branch checked out
};

void PrintTo(const Combination& c, std::ostream* out) { *out << c.name; }

struct HeadingInsertedItemAdded : MenuSetRepository, ::testing::WithParamInterface<Combination> {};

TEST_P(HeadingInsertedItemAdded, TheItemStaysUnderItsHeading) {
    const Combination& c = GetParam();
    commitOn("tools", true, setText(withTools, {open, copyAfterTools, aboutAfterTools}));
    // Without this step count would start from tools and the two branches would not diverge.
    ASSERT_EQ(git("checkout -q main").status, 0);
    commitOn("count", true, setText(baseHeadings, {open, copy, about, {'D', wordCount}}));
    ASSERT_EQ(git(std::string("checkout -q ") + c.checkout).status, 0);
    const Ran ran = git(c.command);
    ASSERT_EQ(ran.status, 0) << ran.out;
    // Word Count was added under D, which was Help on its own branch. With Tools merged in, D is
    // Format, so the item has to come out under E; keeping the letter would move it without any
    // conflict.
    EXPECT_EQ(set(), expected(setText(withTools, {open, copyAfterTools, aboutAfterTools, {'E', wordCount}})));
    // Untracked files are listed here too, so a conflict text left behind would also fail the
    // test.
    EXPECT_EQ(git("status --porcelain").out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Git, HeadingInsertedItemAdded,
    ::testing::Values(Combination{"MergeTheItemIntoTheHeading", "tools", "merge -q count -m merged"},
                      Combination{"MergeTheHeadingIntoTheItem", "count", "merge -q tools -m merged"},
                      Combination{"RebaseTheHeadingOntoTheItem", "tools", "rebase -q count"},
                      Combination{"RebaseTheItemOntoTheHeading", "count", "rebase -q tools"},
                      Combination{"PickTheItemOntoTheHeading", "tools", "cherry-pick count"},
                      Combination{"PickTheHeadingOntoTheItem", "count", "cherry-pick tools"}),
    [](const ::testing::TestParamInfo<Combination>& param) { return std::string(param.param.name); });

// One branch deletes Format (it has no items), the other adds one under it.
TEST_F(MenuSetRepository, AnItemAddedUnderAHeadingTheOtherSideDeletedIsAConflict) {
    // Both rounds share one repository, so the second needs branch names of its own: checkout -b
    // refuses a name that exists.
    for (const bool deletingFirst : {true, false}) {
        SCOPED_TRACE(deletingFirst ? "into the deletion" : "into the item");
        ASSERT_EQ(git("checkout -q main").status, 0);
        // Without Format, Help moves up from D to C, and About goes with it. On the other branch C
        // still means Format, so the two menus use one letter for two headings.
        commitOn(deletingFirst ? "drop" : "drop2", true,
                 setText({"~File", "~Edit", "~Help"}, {open, copy, {'C', "item ~About = ABOUT"}}));
        ASSERT_EQ(git("checkout -q main").status, 0);
        commitOn(deletingFirst ? "styles" : "styles2", true,
                 setText(baseHeadings, {open, copy, about, {'C', "item ~Styles = STYLES"}}));
        const std::string into = deletingFirst ? "drop" : "styles2",
                          from = deletingFirst ? "styles" : "drop2";
        ASSERT_EQ(git("checkout -q " + into).status, 0);
        // The menu of the branch merged into; the stopped merge must leave these bytes in the work
        // tree.
        const Bytes before = readFile(repo / "DOC.MNU");
        const Ran merge = git("merge " + from + " -m merged");
        EXPECT_NE(merge.status, 0) << merge.out;
        EXPECT_EQ(readFile(repo / "DOC.MNU"), before);
        const std::string text = readFile(repo / "DOC.MNU.vltext");
        EXPECT_NE(text.find("heading \"F~ormat\" of this item is not among the merged headings"),
                  std::string::npos)
            << text;
        // Format has no place among the merged headings, so no letter can be given. The question
        // mark leaves the choice to whoever mends the text.
        EXPECT_NE(text.find("under ?\nitem ~Styles = STYLES\n"), std::string::npos) << text;
        ASSERT_EQ(git("merge --abort").status, 0);
        // The text is untracked, so merge --abort does not remove it. Left there, it would be in
        // the way of the next round's text of the same name.
        fs::remove(repo / "DOC.MNU.vltext");
    }
}

// The headings change on both sides, the menu on one: git takes that menu as
// it is, so a heading merge that moves its items must stop.
TEST_F(MenuSetRepository, AHeadingMergeThatWouldMoveTheItemsOfTheMenuGitTakesIsAConflict) {
    // About is dropped on main itself, before the branches part. The view branch then leaves the
    // menu as main has it, so only tools changes it and git takes that version without calling the
    // driver for the menu.
    commitOn("main", false, setText(baseHeadings, {open, copy}));  // nothing under Format or Help
    commitOn("tools", true, setText(withTools, {open, copyAfterTools, {'E', wordCount}}));
    ASSERT_EQ(git("checkout -q main").status, 0);
    // The merged headings would be File, Tools, Edit, Format, View, Help, or A to F. The menu from
    // tools has Word Count under E, meaning Help, but E would now be View and Help would be F.
    commitOn("view", true, setText({"~File", "~Edit", "F~ormat", "~View", "~Help"}, {open, copy}));
    // Run both ways round because the menu git takes is ours in the first round and theirs in the
    // second; the heading merge has to notice either.
    for (const auto& [into, from] : {std::pair{"tools", "view"}, std::pair{"view", "tools"}}) {
        SCOPED_TRACE(into);
        ASSERT_EQ(git(std::string("checkout -q ") + into).status, 0);
        const Ran merge = git(std::string("merge ") + from + " -m merged");
        EXPECT_NE(merge.status, 0) << merge.out;
        EXPECT_NE(merge.out.find("under other headings"), std::string::npos) << merge.out;
        EXPECT_TRUE(fs::exists(repo / "DOC.HGS.vltext"));
        ASSERT_EQ(git("merge --abort").status, 0);
        fs::remove(repo / "DOC.HGS.vltext");
    }
}

// The programs find a set's files without regard to case; so does the merge.
TEST_F(MenuSetRepository, AHeadingFileSpeltInAnotherCaseIsFollowedToo) {
    // Only the heading file is renamed; the menu stays DOC.MNU, so the two names of the set differ
    // in case.
    ASSERT_EQ(git("mv DOC.HGS doc.hgs && git commit -qm lower").status, 0);
    // The text still says DOC. Since commit -a takes tracked files only, the new headings reach
    // the branch only if the build wrote them into doc.hgs and not into a new DOC.HGS.
    commitOn("tools", true, setText(withTools, {open, copyAfterTools, aboutAfterTools}));
    ASSERT_TRUE(fs::exists(repo / "doc.hgs"));
    ASSERT_EQ(git("checkout -q main").status, 0);
    commitOn("count", true, setText(baseHeadings, {open, copy, about, {'D', wordCount}}));
    const Ran merge = git("merge -q tools -m merged");
    ASSERT_EQ(merge.status, 0) << merge.out;
    // Dumped by hand, as set() asks for DOC.HGS by that exact spelling.
    const std::string merged = dump({(repo / "doc.hgs").string(), (repo / "DOC.MNU").string()}).out;
    const std::string expectedSet =
        expected(setText(withTools, {open, copyAfterTools, aboutAfterTools, {'E', wordCount}}));
    EXPECT_EQ(merged, expectedSet);
}

// The menu is held by one of our editors: the merge leaves it, and once it
// is let go, git checkout -m merges it again from the stopped merge's state.
TEST_F(MenuSetRepository, AHeldMenuIsMergedAgainOnceItIsLetGo) {
    commitOn("tools", true, setText(withTools, {open, copyAfterTools, aboutAfterTools}));
    ASSERT_EQ(git("checkout -q main").status, 0);
    commitOn("count", true, setText(baseHeadings, {open, copy, about, {'D', wordCount}}));
    ASSERT_EQ(git("checkout -q tools").status, 0);
    {
        // The test process takes the lock itself, so the message must carry its own pid. The lock
        // lasts until the end of this block, and the second merge has to come after it.
        LockAttempt held = tryLockFile((repo / "DOC.MNU").string());
        ASSERT_TRUE(held.taken);
        const Ran merge = git("merge count -m merged");
        EXPECT_NE(merge.status, 0);
        EXPECT_NE(merge.out.find("DOC.MNU is being edited by another program (process " +
                                 std::to_string(getpid()) + ")."),
                  std::string::npos)
            << merge.out;
        EXPECT_NE(merge.out.find("merge it again: git checkout -m -- 'DOC.MNU'"), std::string::npos)
            << merge.out;
        // The menu was not merged at all, so there is no text to mend; the advice is to run the
        // merge again.
        EXPECT_FALSE(fs::exists(repo / "DOC.MNU.vltext"));
    }
    // This rebuilds the merge from the three versions git keeps in the index for an unmerged file,
    // so the stopped merge must not be aborted or committed first.
    const Ran again = git("checkout -m -- DOC.MNU");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(set(), expected(setText(withTools, {open, copyAfterTools, aboutAfterTools, {'E', wordCount}})));
    // The merge is still open after the checkout. Adding the menu marks it resolved, and the
    // commit then finishes the merge with the message git prepared.
    EXPECT_EQ(git("add DOC.MNU && git commit -q --no-edit").status, 0);
}

// Three copies of a menu outside any repository: nothing says what their
// letters mean, so even a clean text is a conflict.
TEST(MenuMergeOutsideGit, WithoutTheHeadingsAMenuMergeIsAConflict) {
    ScratchDirectory scratch;
    const fs::path demo = demoDirectory() / "VLSET.MNU";
    std::string text = dump({demo.string()}).out;
    const std::string line = "item ~Library Editor = B_LIBRARY\n";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "item ~Library = B_LIBRARY\n");
    ASSERT_EQ(build({textFile(scratch.path, "theirs.txt", text)}, scratch.path / "theirs").status, 0);
    // Base and ours are the same bytes and only theirs has a change, so the lines cannot conflict.
    // The status of 1 can come only from the unknown headings.
    fs::copy_file(demo, scratch.path / "base");
    fs::copy_file(demo, scratch.path / "ours");
    // The plain name theirs is already taken by the folder the build wrote into.
    fs::copy_file(scratch.path / "theirs" / "VLSET.MNU", scratch.path / "theirs.mnu.copy");
    // The ceiling stops git from looking for a repository above the scratch folder, so the result
    // does not depend on where the temporary folder lies. The last argument is the name the file
    // would have in a work tree; no such file exists here, yet the text is written beside that
    // name.
    const Ran merge = runCommandWithErrors("cd '" + scratch.path.string() + "' && GIT_CEILING_DIRECTORIES='" +
                                           scratch.path.parent_path().string() + "' " + bin("vltext") +
                                           " merge base ours theirs.mnu.copy VLSET.MNU");
    EXPECT_EQ(merge.status, 1) << merge.out;
    EXPECT_NE(merge.out.find("git's state does not say which headings the three versions have"),
              std::string::npos)
        << merge.out;
    EXPECT_EQ(readFile(scratch.path / "ours"), readFile(demo));
    EXPECT_NE(readFile(scratch.path / "VLSET.MNU.vltext").find("item ~Library = B_LIBRARY"),
              std::string::npos);
}

}  // namespace
