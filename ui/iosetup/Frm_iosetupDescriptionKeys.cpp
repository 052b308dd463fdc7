// Ctrl+Up/Down in the IO editor's description edits: the focus moves along the shown page's list
// while the edit keeps the keyboard, its text selected for the next description.
#include <QEvent>
#include <QKeyEvent>
#include <QItemSelectionModel>

#include "automation/DescriptionKeys.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
// Passes key releases in the description edits to OnPopisKeyUp, which finds the shown page's
// table, asks DescriptionStepRow for the next row and makes that row current. A true result
// swallows the key release; false lets it go on to the edit. Each filter is a child of its edit
// and is deleted with it.
class TPopisKeyFilter : public QObject {
 public:
  TPopisKeyFilter(TfrmIOSetup* form, QLineEdit* edit) : QObject(edit), FForm(form), FEdit(edit) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FEdit && event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (FForm->OnPopisKeyUp(FEdit, key->key(), key->modifiers())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TfrmIOSetup* FForm;
  QLineEdit* FEdit;
};
}  // namespace

void TfrmIOSetup::InstallDescriptionKeys() {
  for (const char* name : {"edtVstupyPopis", "edtVystupPopis", "edtOsvetleniPopis", "edtTeplomerPopis", "edtInputAI",
                           "edtCardReadersCaption"})
    if (auto* edit = findChild<QLineEdit*>(name)) edit->installEventFilter(new TPopisKeyFilter(this, edit));
}

bool TfrmIOSetup::OnPopisKeyUp(QLineEdit* sender, int key, Qt::KeyboardModifiers shift) {
  // Ctrl must still be held when the arrow is released, since the release is what gets filtered.
  if (!(shift & Qt::ControlModifier) || (key != Qt::Key_Up && key != Qt::Key_Down)) return false;
  const TIOPageView view = CurrentView();
  TPointList list = TPointList::None;
  // On other main pages list stays None, so table is null and the key is left alone.
  if (view.Main == TIOMainPage::Inputs || view.Main == TIOMainPage::Outputs) list = ShownPointList(view);
  TTableView* table = list == TPointList::None ? nullptr : PointListView(list);
  if (!table) return false;
  const std::optional<int> next = DescriptionStepRow(table->model()->rowCount(), table->currentIndex().row(),
                                                     key == Qt::Key_Down ? TDescriptionStep::Down : TDescriptionStep::Up);
  // With no row to step to, the selection and the focus stay as they were.
  if (!next) return false;
  QItemSelectionModel* selection = table->selectionModel();
  selection->clearSelection();
  selection->setCurrentIndex(table->model()->index(*next, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table->scrollTo(table->currentIndex());
  table->viewport()->update();
  sender->setFocus();
  // Comes after the row change, so the selection covers the text the edit holds by then.
  sender->selectAll();
  return true;
}
