/*
 * Checks windows, boxes and text areas by comparing the cells of the screen with a copy taken
 * before anything was drawn. The fixture fills the screen with a pattern, so a cell that is not
 * put back shows up as a difference. Windows are created first, which draws nothing, then shown,
 * which saves what they cover, and finally hidden or destroyed in varying orders. Parameterised
 * suites repeat the same checks over hiding orders, screen edges and box styles.
 */
#include "console/console.h"
#include "console/headless.h"

#include <gtest/gtest.h>

namespace {

struct Windows : ::testing::Test {
    void SetUp() override {
        headlessReset();
        // A recognisable background: every cell different.
        for (int row = 1; row <= screenRows; ++row)
            for (int column = 1; column <= screenColumns; ++column)
                cellAt(column, row) = Cell{static_cast<std::uint8_t>('A' + (column + row) % 26),
                                           static_cast<std::uint8_t>((column * 7 + row) & 0x7F)};
        // Taken after the fill and before any window exists; the tests expect exactly these cells
        // back. The cell at column c, row r has index (r - 1) * 80 + c - 1, so column 8, row 6 is
        // 5 * 80 + 7.
        original = screen.cells;
    }
    std::array<Cell, screenColumns * screenRows> original{};
};

// Attributes count as well as characters, so a cell restored with the wrong colours fails too.
bool same(const std::array<Cell, screenColumns * screenRows>& a,
          const std::array<Cell, screenColumns * screenRows>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].character != b[i].character || a[i].attribute != b[i].attribute) return false;
    return true;
}

// The coordinates are those of the interior; the frame lies one cell outside. 12 and 13 are the
// cursor's top and bottom, 14 on 1 the interior colours and 15 on 4 the frame colours. Style 15
// draws double lines on all four sides.
WindowHandle window(int left, int top, int right, int bottom, int style = 15) {
    return CreateWindow(left, top, right, bottom, 12, 13, 14, 1, style, 15, 4);
}

TEST_F(Windows, CreateDrawsNothingShowDrawsBorderAndBlankInterior) {
    // Interior columns 10 to 20 and rows 5 to 8 put the frame on columns 9 and 21 and rows 4 and
    // 9.
    WindowHandle w = window(10, 5, 20, 8);
    EXPECT_TRUE(same(screen.cells, original));
    ShowWindow(w);
    EXPECT_EQ(headlessChar(9, 4), 0xC9);   // ╔
    EXPECT_EQ(headlessChar(21, 4), 0xBB);  // ╗
    EXPECT_EQ(headlessChar(9, 9), 0xC8);   // ╚
    EXPECT_EQ(headlessChar(21, 9), 0xBC);  // ╝
    EXPECT_EQ(headlessChar(15, 4), 0xCD);
    EXPECT_EQ(headlessChar(9, 6), 0xBA);
    EXPECT_EQ(headlessForeground(9, 6), 15);
    EXPECT_EQ(headlessBackground(9, 6), 4);
    EXPECT_EQ(headlessText(10, 5, 11), std::string(11, ' '));
    EXPECT_EQ(headlessText(10, 8, 11), std::string(11, ' '));
    EXPECT_EQ(headlessForeground(20, 8), 14);
    EXPECT_EQ(headlessBackground(20, 8), 1);
    // Outside the frame nothing changed.
    EXPECT_EQ(cellAt(8, 6).character, original[5 * 80 + 7].character);
    EXPECT_EQ(cellAt(22, 6).character, original[5 * 80 + 21].character);
    EXPECT_EQ(cellAt(15, 10).character, original[9 * 80 + 14].character);
}

TEST_F(Windows, NestedWindowsRestoreInStackOrder) {
    WindowHandle outer = window(5, 3, 60, 20);
    WindowHandle inner = window(10, 6, 30, 12, 0);
    ShowWindow(outer);
    WriteString(6, 4, "outer text", 7, 0);
    // Taken with the text already in the outer window, so the inner one must give back that text
    // and not merely a blank interior.
    const auto withOuter = screen.cells;
    ShowWindow(inner);
    WriteString(11, 7, "inner text", 7, 0);
    EXPECT_EQ(headlessChar(9, 5), 0xDA);  // ┌ of the single-line inner window
    DestroyWindow(inner);
    // Destroying takes the handle by reference and leaves it empty, unlike hiding, which keeps it
    // usable.
    EXPECT_FALSE(inner);
    EXPECT_TRUE(same(screen.cells, withOuter));
    DestroyWindow(outer);
    EXPECT_TRUE(same(screen.cells, original));
}

TEST_F(Windows, HidingALowerWindowKeepsTheOnesAboveIt) {
    WindowHandle a = window(5, 3, 40, 15);
    WindowHandle b = window(20, 8, 60, 20);
    ShowWindow(a);
    WriteString(6, 4, "in a", 7, 0);
    ShowWindow(b);
    WriteString(21, 9, "in b", 7, 0);

    // Hiding acts on the current window, which need not be the one shown last.
    SelectWindow(a);
    HideCurrentWindow();  // a lies beneath b
    // Where only a was, the original is back; b is untouched.
    EXPECT_EQ(cellAt(6, 4).character, original[3 * 80 + 5].character);
    EXPECT_EQ(headlessText(21, 9, 4), "in b");
    EXPECT_EQ(headlessChar(19, 7), 0xC9);
    // Where b covered a, b's own cells stay; what it hid is the original now.
    DestroyWindow(b);
    // When b was shown it covered part of a, in columns 19 to 41 and rows 7 to 16 with the frames.
    // If b put back the cells as they were then, that piece of a would reappear although a is
    // gone. Hiding a must therefore hand its own saved cells on to b.
    EXPECT_TRUE(same(screen.cells, original));
}

// Indices into the test's array of windows, in the order in which they are destroyed.
struct HidingOrder {
    int first, second, third;
};

// The order in the test log.
void PrintTo(const HidingOrder& o, std::ostream* out) { *out << o.first << o.second << o.third; }

struct AnyHidingOrder : Windows, ::testing::WithParamInterface<HidingOrder> {};

TEST_P(AnyHidingOrder, GetsBackTheOriginal) {
    // With their frames, all three overlap in columns 29 to 41 and rows 7 to 11. The text at
    // column 35, row 9 lies in that common part, so each window shown later covers text written in
    // the one before.
    WindowHandle w[3] = {window(5, 3, 40, 15), window(20, 8, 60, 20), window(30, 2, 75, 10, 0)};
    for (auto& h : w) {
        ShowWindow(h);
        WriteString(35, 9, "xyz", 3, 2);
    }
    const HidingOrder& o = GetParam();
    for (int i : {o.first, o.second, o.third}) DestroyWindow(w[i]);
    EXPECT_TRUE(same(screen.cells, original));
}

// All six orders of three windows. The generated names, such as Order201, tell which one failed.
INSTANTIATE_TEST_SUITE_P(Windows, AnyHidingOrder,
                         ::testing::Values(HidingOrder{0, 1, 2}, HidingOrder{2, 1, 0}, HidingOrder{1, 0, 2},
                                           HidingOrder{0, 2, 1}, HidingOrder{1, 2, 0}, HidingOrder{2, 0, 1}),
                         [](const ::testing::TestParamInfo<HidingOrder>& param) {
                             const HidingOrder& o = param.param;
                             return "Order" + std::to_string(o.first) + std::to_string(o.second) +
                                    std::to_string(o.third);
                         });

TEST_F(Windows, HiddenWindowStaysDefinedAndCanBeShownAgain) {
    WindowHandle w = window(10, 10, 20, 12);
    ShowWindow(w);
    HideCurrentWindow();
    EXPECT_TRUE(same(screen.cells, original));
    EXPECT_TRUE(w);
    // Showing has to save the background anew, since the window gave its copy back when it was
    // hidden.
    ShowWindow(w);
    EXPECT_EQ(headlessChar(9, 9), 0xC9);
    // Showing a shown window again starts it afresh.
    WriteString(10, 10, "text", 7, 0);
    ShowWindow(w);
    EXPECT_EQ(headlessText(10, 10, 4), "    ");
    DestroyWindow(w);
    // The second showing must not save the window's own cells as background, or they would be left
    // on the screen here.
    EXPECT_TRUE(same(screen.cells, original));
}

// Each window has its own cursor top, 12 for a, 7 for b and 5 for c, so the screen's cursor shape
// tells which window is current.
TEST_F(Windows, PreviouslyCurrentWindowBecomesCurrentAgain) {
    WindowHandle a = CreateWindow(5, 3, 40, 15, 12, 13, 7, 0, 15, 7, 0);
    WindowHandle b = CreateWindow(10, 5, 30, 10, 7, 0, 7, 0, 15, 7, 0);
    WindowHandle c = CreateWindow(50, 5, 60, 10, 5, 6, 7, 0, 15, 7, 0);
    ShowWindow(a);
    ShowWindow(b);
    EXPECT_EQ(screen.cursorTop, 7);
    EXPECT_EQ(screen.cursorBottom, 0);
    ShowWindow(c);
    // Selecting moves b to the front of the order a, b, c, which becomes a, c, b. Hiding then goes
    // back through b, c and a.
    SelectWindow(b);
    EXPECT_EQ(screen.cursorTop, 7);
    HideCurrentWindow();  // b: c was current before it
    EXPECT_EQ(screen.cursorTop, 5);
    HideCurrentWindow();  // c
    EXPECT_EQ(screen.cursorTop, 12);
    HideCurrentWindow();  // a
    EXPECT_TRUE(same(screen.cells, original));
    HideCurrentWindow();  // none left: nothing happens
    EXPECT_TRUE(same(screen.cells, original));
}

TEST_F(Windows, SelectingAWindowThatIsNotShownChangesNothing) {
    WindowHandle a = CreateWindow(5, 3, 40, 15, 12, 13, 7, 0, 15, 7, 0);
    WindowHandle b = CreateWindow(10, 5, 30, 10, 7, 0, 7, 0, 15, 7, 0);
    ShowWindow(a);
    // b is defined but was never shown, so it cannot become current; otherwise the next call would
    // leave a on the screen.
    SelectWindow(b);
    HideCurrentWindow();  // still a
    EXPECT_TRUE(same(screen.cells, original));
}

// The first four numbers are the interior, the other four the columns and rows where the frame is
// expected.
struct EdgeCase {
    int left, top, right, bottom;
    int outerLeft, outerTop, outerRight, outerBottom;  // 0: no border on that side
};

// The interior in the test log.
void PrintTo(const EdgeCase& e, std::ostream* out) {
    *out << e.left << "," << e.top << " to " << e.right << "," << e.bottom;
}

struct ScreenEdge : Windows, ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ScreenEdge, NoBorderWhereTheInteriorTouchesIt) {
    const EdgeCase& e = GetParam();
    WindowHandle w = window(e.left, e.top, e.right, e.bottom, 0);
    ShowWindow(w);
    // The middle of a side lies clear of the corners: interior rows 5 to 8 give row 6 after
    // integer division.
    const int midColumn = (e.left + e.right) / 2, midRow = (e.top + e.bottom) / 2;
    if (e.outerLeft) {
        EXPECT_EQ(headlessChar(e.outerLeft, midRow), 0xB3);
        // The side runs the full height of the interior even without top or bottom.
        EXPECT_EQ(headlessChar(e.outerLeft, e.top), 0xB3);
        EXPECT_EQ(headlessChar(e.outerLeft, e.bottom), 0xB3);
    }
    if (e.outerRight) {
        EXPECT_EQ(headlessChar(e.outerRight, midRow), 0xB3);
    }
    // The top line spans the whole width of the interior, even when a missing side leaves no
    // corner to end it.
    if (e.outerTop) {
        EXPECT_EQ(headlessChar(midColumn, e.outerTop), 0xC4);
        EXPECT_EQ(headlessChar(e.left, e.outerTop), 0xC4);
        EXPECT_EQ(headlessChar(e.right, e.outerTop), 0xC4);
    }
    if (e.outerBottom) {
        EXPECT_EQ(headlessChar(midColumn, e.outerBottom), 0xC4);
    }
    // A corner is drawn only where both of its sides are on the screen.
    if (e.outerLeft && e.outerTop) {
        EXPECT_EQ(headlessChar(e.outerLeft, e.outerTop), 0xDA);
    }
    if (e.outerRight && e.outerBottom) {
        EXPECT_EQ(headlessChar(e.outerRight, e.outerBottom), 0xD9);
    }
    // The interior reaches the edge and is blank.
    EXPECT_EQ(headlessChar(e.left, e.top), ' ');
    EXPECT_EQ(headlessChar(e.right, e.bottom), ' ');
    // Just outside the frame the screen is unchanged.
    if (e.outerLeft > 1) {
        EXPECT_EQ(cellAt(e.outerLeft - 1, midRow).character,
                  original[(midRow - 1) * 80 + e.outerLeft - 2].character);
    }
    DestroyWindow(w);
    EXPECT_TRUE(same(screen.cells, original));
}

// In order, the interior touches no edge, the left, the top, the right, the bottom, all four, and
// both left and right. The full screen has no frame at all; the last case keeps only the lines in
// rows 1 and 25.
const EdgeCase edgeCases[] = {
    {10, 5, 20, 8, 9, 4, 21, 9}, {1, 5, 20, 8, 0, 4, 21, 9},   {10, 1, 20, 8, 9, 0, 21, 9},
    {10, 5, 80, 8, 9, 4, 0, 9},  {10, 5, 20, 25, 9, 4, 21, 0}, {1, 1, 80, 25, 0, 0, 0, 0},
    {1, 2, 80, 24, 0, 1, 0, 25},
};

// Test names may hold only letters, digits and underscores, so the coordinates are joined as in
// Interior1_5_20_8.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenEdge, ::testing::ValuesIn(edgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& param) {
                             const EdgeCase& e = param.param;
                             return "Interior" + std::to_string(e.left) + "_" + std::to_string(e.top) + "_" +
                                    std::to_string(e.right) + "_" + std::to_string(e.bottom);
                         });

struct BoxStyle {
    int style;
    std::uint8_t topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};

// The style in the test log.
void PrintTo(const BoxStyle& b, std::ostream* out) { *out << "style " << b.style; }

struct DrawBoxStyle : Windows, ::testing::WithParamInterface<BoxStyle> {};

TEST_P(DrawBoxStyle, DrawsItsCornersAndSides) {
    const BoxStyle& s = GetParam();
    DrawBox(10, 5, 20, 9, s.style, 3, 5);
    EXPECT_EQ(headlessChar(10, 5), s.topLeft);
    EXPECT_EQ(headlessChar(15, 5), s.top);
    EXPECT_EQ(headlessChar(20, 5), s.topRight);
    EXPECT_EQ(headlessChar(10, 7), s.left);
    EXPECT_EQ(headlessChar(20, 7), s.right);
    EXPECT_EQ(headlessChar(10, 9), s.bottomLeft);
    EXPECT_EQ(headlessChar(15, 9), s.bottom);
    EXPECT_EQ(headlessChar(20, 9), s.bottomRight);
    EXPECT_EQ(headlessForeground(20, 9), 3);
    EXPECT_EQ(headlessBackground(20, 9), 5);
    // The inside is left alone.
    EXPECT_EQ(cellAt(15, 7).character, original[6 * 80 + 14].character);
}

// In styles 0 to 15 each bit makes one side double: 1 left, 2 top, 4 right, 8 bottom. Style 5 is 4
// + 1, double left and right, and each corner is the character that joins its two sides. In the
// last two rows the style is itself the character used all round.
const BoxStyle boxStyles[] = {
    {0, 0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},   // ┌─┐│ │└─┘
    {15, 0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},  // ╔═╗║ ║╚═╝
    {1, 0xD6, 0xC4, 0xBF, 0xBA, 0xB3, 0xD3, 0xC4, 0xD9},   // ╓─┐║ │╙─┘
    {2, 0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},   // ╒═╕│ │└─┘
    {4, 0xDA, 0xC4, 0xB7, 0xB3, 0xBA, 0xC0, 0xC4, 0xBD},   // ┌─╖│ ║└─╜
    {8, 0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},   // ┌─┐│ │╘═╛
    {10, 0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},  // ╒═╕│ │╘═╛
    {5, 0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},   // ╓─╖║ ║╙─╜
    {'*', '*', '*', '*', '*', '*', '*', '*', '*'},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
};

INSTANTIATE_TEST_SUITE_P(Windows, DrawBoxStyle, ::testing::ValuesIn(boxStyles),
                         [](const ::testing::TestParamInfo<BoxStyle>& param) {
                             // The number is used because a character such as * is not allowed in
                             // a test name; that style becomes Style42.
                             return "Style" + std::to_string(param.param.style);
                         });

TEST_F(Windows, DrawBoxIsClippedToTheScreen) {
    // The sides run on to the last column and row. No corner is pulled in: column 80 holds a plain
    // top line and row 25 a plain left side.
    DrawBox(70, 20, 90, 30, 15, 7, 0);
    EXPECT_EQ(headlessChar(70, 20), 0xC9);
    EXPECT_EQ(headlessChar(80, 20), 0xCD);
    EXPECT_EQ(headlessChar(70, 25), 0xBA);
}

// A rectangle whose right edge is left of its left edge, or whose bottom is
// above its top, is none: a box of it draws nothing, and a text area of it
// leaves the one before, cursor and all.
TEST_F(Windows, AnInvertedRectangleDrawsNothingAndKeepsTheTextArea) {
    // Right edge before left, bottom above top, and both at once.
    const int rectangles[][4] = {{20, 5, 10, 9}, {10, 9, 20, 5}, {20, 9, 10, 5}};
    for (const auto& r : rectangles) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(r, r + 4)));
        DrawBox(r[0], r[1], r[2], r[3], 15, 7, 0);
        EXPECT_TRUE(same(screen.cells, original));
    }
    SetTextArea(11, 6, 20, 8);
    // Shifted by 20 columns the rectangles start at column 30 or 40, still on the screen but clear
    // of the area set above. Had one been accepted, the cursor would have left column 11.
    for (const auto& r : rectangles) SetTextArea(r[0] + 20, r[1], r[2] + 20, r[3]);
    EXPECT_EQ(headlessCursorColumn(), 11);
    EXPECT_EQ(headlessCursorRow(), 6);
    WriteText("first line\r\nsecond");
    EXPECT_EQ(headlessText(11, 6, 10), "first line");
    EXPECT_EQ(headlessText(11, 7, 6), "second");
}

}  // namespace
