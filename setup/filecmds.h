// Load, New and Delete: the first pull-down's commands on the current menu
// set.
#pragma once

#include <cstdint>

// 1 when the user backed out, 0 when done.
std::uint8_t loadMenuSet();
std::uint8_t newMenuSet();
std::uint8_t deleteMenuSet();
