#include "app/BusyStatus.h"

#include <QApplication>
#include <QCursor>

TBusyStatus::TBusyStatus(std::function<void(const std::string&)> status, const std::string& text)
    : FStatus(std::move(status)) {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  Show(text);
}

TBusyStatus::~TBusyStatus() {
  if (FStatus) FStatus({});
  QApplication::restoreOverrideCursor();
}

void TBusyStatus::Show(const std::string& text) {
  if (FStatus) FStatus(text);
  // The work that follows holds the thread: paint the line and the cursor now.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
