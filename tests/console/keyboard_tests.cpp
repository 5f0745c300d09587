/*
 * Feeds keys and mouse states to the headless console and checks what the keyboard calls make of
 * them. Script input waits outside the keyboard until the program asks for it, while stuffed keys
 * go straight into a buffer that holds fifteen. Several tests turn on that difference: a key that
 * has arrived can be flushed and comes before keys stuffed later, one still in the script is
 * untouched. A script that runs dry throws ScriptExhausted, so a wait without end fails instead of
 * hanging.
 */
#include "console/console.h"
#include "console/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Buffer and script outlive a test, so each one starts from a reset; keys left by one would
// otherwise be read by the next.
struct Keyboard : ::testing::Test {
    void SetUp() override { headlessReset(); }
};

TEST_F(Keyboard, ScanCodes) {
    // A scan code stands for the key, not the character: both cases of a letter share one, as do 1
    // and !, or / and ?.
    const std::pair<char, std::uint8_t> codes[] = {
        {'A', 0x1E},  {'a', 0x1E},  {'P', 0x19}, {'d', 0x20}, {'N', 0x31}, {'W', 0x11},  {'Z', 0x2C},
        {'1', 0x02},  {'0', 0x0B},  {'!', 0x02}, {')', 0x0B}, {' ', 0x39}, {'\r', 0x1C}, {'\x1b', 0x01},
        {'\t', 0x0F}, {'\b', 0x0E}, {'-', 0x0C}, {'=', 0x0D}, {'/', 0x35}, {'?', 0x35},  {'\\', 0x2B},
        {';', 0x27},  {'\'', 0x28}, {'`', 0x29}, {'[', 0x1A}, {'}', 0x1B}, {'.', 0x34},  {',', 0x33}};
    for (auto [c, scan] : codes) EXPECT_EQ(scanCodeForCharacter(static_cast<std::uint8_t>(c)), scan) << c;
    // Characters that no key types give 0.
    EXPECT_EQ(scanCodeForCharacter(0xE1), 0);
    EXPECT_EQ(scanCodeForCharacter(0), 0);
}

TEST_F(Keyboard, StuffKeysEscapes) {
    // 0xFF announces a scan code in the next byte, and a doubled 0xFF is the character 255 itself.
    // These seven bytes therefore make five keys: a, b, Up, 255 and Enter.
    const std::string keys = std::string("ab") + "\xFF\x48" + "\xFF\xFF" + "\r";
    EXPECT_EQ(StuffKeys(keys), "");
    Key k = ReadKey();
    EXPECT_EQ(k.character, 'a');
    EXPECT_EQ(k.scan, 0x1E);
    k = ReadKey();
    EXPECT_EQ(k.character, 'b');
    EXPECT_EQ(k.scan, 0x30);
    k = ReadKey();
    EXPECT_EQ(k.character, 0);
    EXPECT_EQ(k.scan, scanUp);
    k = ReadKey();
    EXPECT_EQ(k.character, 255);
    k = ReadKey();
    EXPECT_EQ(k.character, keyEnter);
    EXPECT_EQ(k.scan, 0x1C);
}

// The escape byte last, with nothing after it to name a key: the character
// 0xFF itself, and nothing is read past the end.
TEST_F(Keyboard, AnEscapeByteAtTheEndIsTheCharacterItself) {
    const std::string keys = "ab\xFF";
    EXPECT_EQ(StuffKeys(std::string_view(keys.data(), keys.size())), "");
    EXPECT_EQ(ReadKey().character, 'a');
    EXPECT_EQ(ReadKey().character, 'b');
    const Key last = ReadKey();
    EXPECT_EQ(last.character, 0xFF);
    EXPECT_EQ(last.scan, scanCodeForCharacter(0xFF));
    // A key wrongly made from the byte after the buffer would be peeked here ahead of z.
    Key more;
    headlessKeys("z");
    ASSERT_TRUE(PeekKey(more));
    EXPECT_EQ(more.character, 'z') << "no key was made of what follows the buffer";
}

TEST_F(Keyboard, StuffKeysHoldsFifteenAndReturnsTheRest) {
    // The letters a to o fill the fifteen places and p to s come back; with the buffer full, even
    // a single x is returned.
    EXPECT_EQ(StuffKeys("abcdefghijklmnopqrs"), "pqrs");
    EXPECT_EQ(StuffKeys("x"), "x");
    // An extended key is not split: both bytes are returned.
    Key k = ReadKey();
    EXPECT_EQ(k.character, 'a');
    // Reading a freed one place. The two-byte key needs only one, so it goes in whole and z comes
    // back.
    EXPECT_EQ(StuffKeys("\xFF\x50"
                        "z"),
              "z");
    FlushKeyboard();
    EXPECT_EQ(StuffKeys("12"), "");
    EXPECT_EQ(ReadKey().character, '1');
}

TEST_F(Keyboard, StuffedKeysComeBeforeLaterInput) {
    headlessKeys("y");
    Key k;
    ASSERT_TRUE(PeekKey(k));  // y has arrived
    StuffKeys("\xFF\x48");
    EXPECT_EQ(ReadKey().character, 'y');
    EXPECT_EQ(ReadKey().scan, scanUp);
}

TEST_F(Keyboard, PeekLeavesTheKeyAndFlushDropsWaitingKeys) {
    headlessKeys("q");
    Key k;
    ASSERT_TRUE(PeekKey(k));
    EXPECT_EQ(k.character, 'q');
    ASSERT_TRUE(PeekKey(k));
    // By now q has arrived and r and s are stuffed behind it; the flush drops all three, and t is
    // scripted only afterwards.
    StuffKeys("rs");
    FlushKeyboard();
    headlessKeys("t");
    EXPECT_EQ(ReadKey().character, 't');
}

TEST_F(Keyboard, ScriptKeysArriveOneByOneSoFlushKeepsKeysTypedLater) {
    headlessKeys("ab");
    EXPECT_EQ(ReadKey().character, 'a');
    FlushKeyboard();  // e.g. after a message: b is typed afterwards
    EXPECT_EQ(ReadKey().character, 'b');
}

TEST_F(Keyboard, ExtendedKeysAndEnterFromTheScript) {
    headlessExtended(scanPgDn);
    // Carriage return and line feed both reach the program as Enter.
    headlessKeys("\r\n");
    Key k = ReadKey();
    EXPECT_EQ(k.character, 0);
    EXPECT_EQ(k.scan, scanPgDn);
    EXPECT_EQ(ReadKey().character, keyEnter);
    EXPECT_EQ(ReadKey().character, keyEnter);
}

TEST_F(Keyboard, PeekKeyAnswersFalseWhileAMouseStateIsInFront) {
    // A click is two states, press and release, so two status calls are needed before k comes to
    // the front.
    headlessClick(5, 5);
    headlessKeys("k");
    Key k;
    EXPECT_FALSE(PeekKey(k));  // the press arrived first
    unsigned column = 0, row = 0, buttons = 0;
    MouseStatus(column, row, buttons);
    EXPECT_EQ(buttons, buttonLeft);
    MouseStatus(column, row, buttons);
    EXPECT_EQ(buttons, 0u);
    ASSERT_TRUE(PeekKey(k));
    EXPECT_EQ(k.character, 'k');
}

TEST_F(Keyboard, ReadKeyTakesMouseStatesInFrontAndWaitsForAKey) {
    headlessMouse(30, 10, buttonLeft | buttonRight);
    headlessMouse(31, 11, 0);
    headlessKeys("z");
    EXPECT_EQ(ReadKey().character, 'z');
    EXPECT_EQ(headlessScriptLeft(), 0u);
    // Starting at 9 shows that the status call really writes the 0 expected below.
    unsigned column = 0, row = 0, buttons = 9;
    // The driver knows where the pointer went meanwhile.
    headlessKeys("x");
    MouseStatus(column, row, buttons);
    EXPECT_EQ(column, 31u);
    EXPECT_EQ(row, 11u);
    EXPECT_EQ(buttons, 0u);
}

TEST_F(Keyboard, PeekKeyAloneIsNotStuckBehindMouseStates) {
    // A loop that only peeks the keyboard still gets its key.
    headlessMouse(3, 3, 0);
    headlessMouse(4, 4, buttonLeft);
    headlessKeys("k");
    Key k;
    // The bound turns a peek that stays stuck into a failure rather than an endless loop.
    int polls = 0;
    while (!PeekKey(k)) ASSERT_LT(++polls, 10);
    EXPECT_EQ(k.character, 'k');
}

TEST_F(Keyboard, PeekingTwiceBeforeAskingTheMouseLosesNoClick) {
    headlessClick(7, 8);
    Key k;
    EXPECT_FALSE(PeekKey(k));
    EXPECT_FALSE(PeekKey(k));
    unsigned column = 0, row = 0, buttons = 0;
    MouseStatus(column, row, buttons);
    EXPECT_EQ(buttons, buttonLeft);
    EXPECT_EQ(column, 7u);
    MouseStatus(column, row, buttons);
    EXPECT_EQ(buttons, 0u);
}

TEST_F(Keyboard, WaitingWithAnEmptyScriptFailsWithTheScreen) {
    WriteString(1, 3, "Press any key", 7, 0);
    try {
        ReadKey();
        // Reached only if ReadKey returned although there was no key to give.
        FAIL() << "no exception";
    } catch (const ScriptExhausted& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("script ran out while the program waits for a key"), std::string::npos);
        EXPECT_NE(message.find(" 3 |Press any key\n"), std::string::npos);
        EXPECT_NE(message.find(headlessScreen()), std::string::npos);
    }
    Key k;
    // Peeking throws too, so a loop that only polls also ends when the script is empty.
    EXPECT_THROW(PeekKey(k), ScriptExhausted);
}

TEST_F(Keyboard, ResetEmptiesTheKeyboard) {
    StuffKeys("abc");
    headlessKeys("d");
    headlessReset();
    EXPECT_EQ(headlessScriptLeft(), 0u);
    // Throws only if both the stuffed abc and the scripted d are gone.
    EXPECT_THROW(ReadKey(), ScriptExhausted);
}

}  // namespace

namespace {

// A step of the script that changes the environment happens only after the
// program has taken every key before it.
TEST(HeadlessScript, EnvironmentStepWaitsForTheKeysBeforeIt) {
    // There is no fixture here, so the test resets the console itself.
    headlessReset();
    setenv("VL_SCRIPT_STEP", "old", 1);
    headlessKeys("a");
    headlessSetEnvironment("VL_SCRIPT_STEP", "new");
    headlessKeys("b");
    EXPECT_EQ(ReadKey().character, 'a');
    // Taking a does not yet run the step behind it; that happens on the way to b.
    EXPECT_STREQ(getenv("VL_SCRIPT_STEP"), "old");
    EXPECT_EQ(ReadKey().character, 'b');
    EXPECT_STREQ(getenv("VL_SCRIPT_STEP"), "new");
    // The environment belongs to the whole process, so the variable is removed for later tests.
    unsetenv("VL_SCRIPT_STEP");
}

}  // namespace
