#pragma once
// Drives a modal dialog from inside its own event loop: the action runs on the active modal
// widget as soon as the dialog is shown.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>

#include "ui/forms/FormTypes.h"

inline void PrintTo(TModalResult result, std::ostream* os) { *os << "modal result " << static_cast<int>(result); }

inline void WhenModal(std::function<void(QWidget*)> action, int triesLeft = 200) {
  QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action, triesLeft] {
    if (QWidget* w = QApplication::activeModalWidget())
      action(w);
    else if (triesLeft > 0)
      WhenModal(action, triesLeft - 1);
  });
}

inline void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// The widget of the window that has (or, with the window active, would have) the keyboard focus;
// the window itself when none has it.
inline QWidget* FocusIn(QWidget* window) { return window->focusWidget() ? window->focusWidget() : window; }

template <class T>
T* Child(QWidget* parent, const char* name) {
  return parent->findChild<T*>(QString::fromUtf8(name));
}
