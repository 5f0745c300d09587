// The status line: row 1, right of the bar.
#pragma once

// "File:" and the current menu set's name and size.
void drawStatusLine();
