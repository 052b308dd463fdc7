#include "ui/forms/UnseenShow.h"

void ShowUnseen(QWidget& window) {
  const bool unseen = window.testAttribute(Qt::WA_DontShowOnScreen);
  const bool quiet = window.testAttribute(Qt::WA_ShowWithoutActivating);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  // The window the user works in stays the active one.
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.show();
  // Shown off the screen, a window is only marked for painting; the paint is made here, at once.
  window.repaint();
  window.hide();
  window.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
  window.setAttribute(Qt::WA_DontShowOnScreen, unseen);
}
