#pragma once
// A window shown and painted where nobody sees it, then hidden again: what a process pays once for
// the first show of such a window (the style's polish of its widget classes, the first layout, the
// glyphs of its texts, the paint paths of its frames and lists) is paid then, while nobody waits,
// instead of at the user's first open. Nothing is mapped on the screen, nothing is stored: a window
// hidden before it is closed keeps no position or column widths.
#include <QWidget>

void ShowUnseen(QWidget& window);
