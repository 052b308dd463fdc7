#include "ui/forms/Frm_saveposition.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

#include "common/Fcesaveposition.h"

namespace {

TPlaceRect ToRect(const QRect& r) { return TPlaceRect{r.left(), r.top(), r.width(), r.height()}; }

int WindowStateOf(const QWidget* form) {
  if (form->isMaximized()) return 2;
  if (form->isMinimized()) return 1;
  return 0;
}

std::string NameOf(const QObject* o) { return o->objectName().toStdString(); }

QHeaderView* ColumnsOf(QAbstractItemView* list) {
  if (auto* tree = qobject_cast<QTreeView*>(list)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(list)) return table->horizontalHeader();
  return nullptr;
}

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
      in.Screens.push_back(ToRect(primary->availableGeometry()));
    }
    for (QScreen* screen : QGuiApplication::screens())
      if (screen != QGuiApplication::primaryScreen()) in.Screens.push_back(ToRect(screen->availableGeometry()));
    // The position is the frame's, the size the client's: the frame's borders, once the platform
    // has told them, must fit on the screen too.
    const int frameWidth = form->frameGeometry().width() - form->width();
    const int frameHeight = form->frameGeometry().height() - form->height();
    for (TPlaceRect& screen : in.Screens) {
      screen.Width -= frameWidth;
      screen.Height -= frameHeight;
    }
    in.MinWidth = form->minimumWidth();
    in.MinHeight = form->minimumHeight();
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

void LoadListViewColumns(QWidget* form, QAbstractItemView* listView) {
  QHeaderView* header = listView ? ColumnsOf(listView) : nullptr;
  if (!form || !header) return;
  try {
    TRegistry registry;
    const std::vector<int> widths = ReadColumnWidths(registry, NameOf(form), NameOf(listView), header->count());
    for (std::size_t i = 0; i < widths.size(); ++i) header->resizeSection(static_cast<int>(i), widths[i]);
  } catch (...) {
  }
}

void SaveListViewColumns(QWidget* form, QAbstractItemView* listView) {
  QHeaderView* header = listView ? ColumnsOf(listView) : nullptr;
  if (!form || !header) return;
  try {
    TRegistry registry;
    std::vector<int> widths;
    for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i));
    WriteColumnWidths(registry, NameOf(form), NameOf(listView), widths);
    registry.UpdateFile();
  } catch (...) {
  }
}
