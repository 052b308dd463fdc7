// The main window's monitor command.
#include "app/Frm_main.h"
#include "app/Startup.h"
#include "ui/forms/Frm_language.h"
#include "ui/online/Frm_monitor.h"

void TfrmMain::actShowMonitorExecute() {
  if (!Ws.CommThread) return;
  if (!Monitor) {
    const bool extended = MakeSystemKeyboardState()->DebugChordHeld();
    Monitor = std::make_unique<TfrmMonitor>(WindowContext(), extended);
    Monitor->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Monitor->show();
    // Below the main window's title bar, its right edge on the main window's right edge.
    const QRect frame = frameGeometry();
    const int clientHeight = geometry().height();
    Monitor->move(frame.left() + frame.width() - Monitor->frameGeometry().width(),
                  frame.top() + frame.height() - clientHeight);
  }
  if (Ws.Language) SetCaption(*Ws.Language, Monitor.get());
  Monitor->show();
  Monitor->raise();
}
