#pragma once
// A style's standard icon read when it is first drawn, keeping only the pictures at the sizes drawn:
// the style's icon reads every size it has (up to 128 pixels), and most commands are not drawn
// before the window is (menus, hidden tool bars).
#include <QIcon>
#include <QStyle>

class QWidget;

// The icon `widget`'s style has for `which`, read at its first use; copies share the pictures made.
QIcon LazyStandardIcon(const QWidget* widget, QStyle::StandardPixmap which);

// The desktop theme's icon `themeName` where the theme has one, else the style's icon for `fallback`;
// which of the two is decided at the icon's first use: looking an icon up in a theme reads the
// theme's folders and index files, which on a desktop with an icon theme took a quarter of the main
// window's start. Copies share the answer.
QIcon LazyThemeIcon(const QWidget* widget, const char* themeName, QStyle::StandardPixmap fallback);
