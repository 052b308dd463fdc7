#pragma once
// Ctrl+Up and Ctrl+Down in a point page's description edit move the focus along the page's list
// while the user goes on typing descriptions.
#include <optional>

enum class TDescriptionStep { Up, Down };

// The row to focus after the step, kept within the list (Down on the last row stays there); none
// without a focused row.
std::optional<int> DescriptionStepRow(int rowCount, int focused, TDescriptionStep step);
