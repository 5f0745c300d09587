// A build into files that an open editor holds changes nothing and names
// the holder; once the holder is gone it builds as always.
#include "tests/support/lock_holder.h"
#include "tests/vltext/vltext_support.h"

#include <gtest/gtest.h>

#include <map>

namespace fs = std::filesystem;

namespace {

// Maps each bare file name to the file's full bytes, so comparing two snapshots catches a changed
// file and also one added or removed, such as a temporary left behind.
std::map<std::string, Bytes> snapshot(const fs::path& directory) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(directory))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

TEST(TextBuild, AHeldTargetStopsTheWholeBuildUntilItsHolderIsGone) {
    // Each round holds one file that the first build made, in a scratch folder of its own, so no
    // round sees what another one wrote.
    for (const char* held : {"OLD.LIB", "S.HGS", "S.MNU"}) {
        SCOPED_TRACE(held);
        ScratchDirectory scratch;
        const fs::path out = scratch.path / "out";
        const std::string old = textFile(scratch.path, "old.txt",
                                         "library OLD\nentry Old = OLD\n"
                                         "menuset S\nheading ~File\nitem ~Save = SAVE\n");
        ASSERT_EQ(build({old}, out).status, 0);
        const auto before = snapshot(out);
        // Many items, so that the menu file is streamed while the text is read.
        std::string menu = "menuset S\nheading ~Edit\nheading ~File\nunder B\n";
        for (int k = 0; k < 300; ++k)
            menu += "item Item " + std::to_string(k) + " = M" + std::to_string(k) + "\n";
        // NEW comes first in the text and is not held, so a build that wrote each library as it
        // read it would leave NEW.LIB behind before it met the held file.
        const std::string text =
            textFile(scratch.path, "new.txt",
                     "library NEW\nentry New = NEW\nlibrary OLD\nentry Other = OTHER\n" + menu);

        LockHolder editor({(out / held).string()});
        const Printed refused = build({text}, out);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "vltext: " + (out / held).string() +
                                   " is being edited by another program (process " +
                                   std::to_string(editor.pid()) + ").\n");
        EXPECT_EQ(snapshot(out), before) << "nothing written, nothing left beside";

        // Text and folder are those of the refused build, so the lock is the only thing that
        // differs between status 1 and status 0.
        editor.end();
        EXPECT_EQ(build({text}, out).status, 0);
        EXPECT_NE(readFile(out / "OLD.LIB"), before.at("OLD.LIB"));
        EXPECT_TRUE(fs::exists(out / "NEW.LIB"));
        // The size must match exactly: 300 records and no remainder of the one-item menu built
        // first.
        EXPECT_EQ(readFile(out / "S.MNU").size(), 300u * sizeof(ItemRecord));
    }
}

}  // namespace
