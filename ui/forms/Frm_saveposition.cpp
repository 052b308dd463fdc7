#include "ui/forms/Frm_saveposition.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "common/Fcesaveposition.h"

namespace {

TPlaceRect ToRect(const QRect& r) { return TPlaceRect{r.left(), r.top(), r.width(), r.height()}; }

int WindowStateOf(const QWidget* form) {
  if (form->isMaximized()) return 2;
  if (form->isMinimized()) return 1;
  return 0;
}

std::string NameOf(const QObject* o) { return o->objectName().toStdString(); }

}  // namespace

void LoadFormPosition(QWidget* form) {
  if (!form || form->objectName().isEmpty()) return;
  try {
    TRegistry registry;
    TPlacementInput in;
    in.Bounds = TPlaceRect{form->x(), form->y(), form->width(), form->height()};
    in.Sizeable = form->minimumSize() != form->maximumSize();
    in.Stored = ReadStoredPlacement(registry, NameOf(form));
    if (QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr)
      if (QScreen* s = owner->screen()) in.OwnerMonitor = ToRect(s->geometry());
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
      in.ScreenWidth = primary->geometry().width();
      in.ScreenHeight = primary->geometry().height();
      in.DesktopWidth = primary->virtualGeometry().width();
    }
    const TPlacementResult r = ComputeFormPlacement(in);
    if (!r.Apply) return;
    // Moving a maximised window makes it normal; a form shown maximised stays so.
    const bool wasMaximised = form->isMaximized();
    form->move(r.Bounds.Left, r.Bounds.Top);
    if (in.Sizeable) form->resize(r.Bounds.Width, r.Bounds.Height);
    if (r.Maximise || wasMaximised) form->setWindowState(form->windowState() | Qt::WindowMaximized);
  } catch (...) {
  }
}

void SaveFormPosition(QWidget* form) {
  if (!form || form->objectName().isEmpty()) return;
  try {
    TRegistry registry;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int monitor = static_cast<int>(screens.indexOf(form->screen()));
    WriteStoredPlacement(registry, NameOf(form), TPlaceRect{form->x(), form->y(), form->width(), form->height()},
                         monitor < 0 ? 0 : monitor, WindowStateOf(form));
    registry.UpdateFile();
  } catch (...) {
  }
}

void LoadListViewColumns(QWidget* form, QTreeView* listView) {
  if (!form || !listView) return;
  try {
    TRegistry registry;
    const std::vector<int> widths =
        ReadColumnWidths(registry, NameOf(form), NameOf(listView), listView->header()->count());
    for (std::size_t i = 0; i < widths.size(); ++i) listView->setColumnWidth(static_cast<int>(i), widths[i]);
  } catch (...) {
  }
}

void SaveListViewColumns(QWidget* form, QTreeView* listView) {
  if (!form || !listView) return;
  try {
    TRegistry registry;
    std::vector<int> widths;
    for (int i = 0; i < listView->header()->count(); ++i) widths.push_back(listView->columnWidth(i));
    WriteColumnWidths(registry, NameOf(form), NameOf(listView), widths);
    registry.UpdateFile();
  } catch (...) {
  }
}
