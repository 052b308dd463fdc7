#pragma once
// A style's standard icon made when it is first drawn: the style's icon reads every size it has, and
// most commands are not drawn before the window is (menus, hidden tool bars).
#include <QIcon>
#include <QStyle>

class QWidget;

// The icon `widget`'s style has for `which`, read at its first use; copies share what was read.
QIcon LazyStandardIcon(const QWidget* widget, QStyle::StandardPixmap which);
