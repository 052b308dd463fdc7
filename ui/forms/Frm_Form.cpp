#include "ui/forms/Frm_Form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QTableView>
#include <algorithm>

#include "lang/Fce_language.h"
#include "ui/forms/Frm_language.h"
#include "ui/forms/Frm_saveposition.h"

namespace {

TLanguage* LanguageOfOwner(QWidget* owner) {
  for (QWidget* w = owner; w; w = w->parentWidget())
    if (auto* form = dynamic_cast<TFormBase*>(w)) return form->Language();
  return nullptr;
}

// Lists whose column widths the form keeps: its own, not those inside Qt's library dialogs.
template <class TVisit>
void ForEachKeptList(QWidget& form, const TVisit& visit) {
  for (QTreeView* v : form.findChildren<QTreeView*>())
    if (!v->objectName().isEmpty() && qobject_cast<TListView*>(v)) visit(v);
  for (QTableView* v : form.findChildren<QTableView*>())
    if (!v->objectName().isEmpty()) visit(v);
}

}  // namespace

TFormBase::TFormBase(QWidget& self, TLanguage* language) : FSelf(self), FLanguage(language) {}

void TFormBase::SetDefaultButton(QPushButton* button) {
  FDefaultButton = button;
  ApplyDefaultButtons();
}

void TFormBase::ApplyDefaultButtons() {
  // A QDialog makes every push button an auto-default: Enter in a line edit would press the
  // focused or first button ("Delete"). Only the named default answers Enter.
  for (QPushButton* b : FSelf.findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(b == FDefaultButton);
  }
}

void TFormBase::FitToLayout() {
  QLayout* layout = FSelf.layout();
  QSize minimum = FDesignedSize;
  // A window nobody resized reports Qt's default 640 x 480, not a size of its own.
  QSize size = FSelf.testAttribute(Qt::WA_Resized) ? FSelf.size() : QSize();
  if (layout) {
    layout->activate();
    minimum = minimum.expandedTo(layout->totalMinimumSize());
    size = size.expandedTo(layout->totalSizeHint());
    // Wrapped texts need more height when narrower: the minimum height is the one of the
    // minimum width, so that no width the user can choose clips a line.
    if (layout->hasHeightForWidth()) {
      minimum.setHeight(std::max(minimum.height(), layout->totalHeightForWidth(minimum.width())));
      size.setHeight(std::max(size.height(), layout->totalHeightForWidth(std::max(size.width(), minimum.width()))));
    }
  }
  // Without a layout nor a size of its own, the window keeps what the platform gives it.
  if (!layout && !FSelf.testAttribute(Qt::WA_Resized)) size = FSelf.size();
  size = size.expandedTo(minimum);
  if (FFixedFrame) {
    FSelf.setFixedSize(size);
    return;
  }
  FSelf.setMinimumSize(minimum);
  FSelf.resize(size);
}

void TFormBase::BeforeShow() {
  if (FSelf.isVisible()) return;
  if (!FShown) {
    FShown = true;
    if (FLanguage) SetCaption(*FLanguage, &FSelf);
    FormShow();
    FSelf.ensurePolished();
    ApplyDefaultButtons();
    FitToLayout();
    ForEachKeptList(FSelf, [this](QAbstractItemView* v) { LoadListViewColumns(&FSelf, v); });
    if (FKeepPlacement) {
      LoadFormPosition(&FSelf);
      FPlaced = true;
    }
    if (FLanguage && FLanguage->EditorWindow() && dynamic_cast<TLangEditorView*>(&FSelf) == nullptr)
      FLanguage->EditorWindow()->ShowEditor();
    return;
  }
  // Buttons added since the last show.
  ApplyDefaultButtons();
}

bool TFormBase::QueryClose(TModalResult& result) { return !FCloseQuery || FCloseQuery(result); }

void TFormBase::StoreOnClose() {
  if (!FShown || !FSelf.isVisible()) return;
  ForEachKeptList(FSelf, [this](QAbstractItemView* v) { SaveListViewColumns(&FSelf, v); });
  if (FKeepPlacement && FPlaced) SaveFormPosition(&FSelf);
}

TDialogForm::TDialogForm(QWidget* owner, const char* name, TLanguage* language)
    : QDialog(owner), TFormBase(*this, language ? language : LanguageOfOwner(owner)) {
  setObjectName(QString::fromUtf8(name));
}

TDialogForm::~TDialogForm() { StoreOnClose(); }

void TDialogForm::setVisible(bool visible) {
  if (visible) BeforeShow();
  QDialog::setVisible(visible);
}

void TDialogForm::done(int modalResult) {
  auto result = static_cast<TModalResult>(modalResult);
  if (isVisible() && !QueryClose(result)) return;
  StoreOnClose();
  QDialog::done(static_cast<int>(result));
}

TWindowForm::TWindowForm(QWidget* owner, const char* name, TLanguage* language)
    : QMainWindow(owner), TFormBase(*this, language ? language : LanguageOfOwner(owner)) {
  setObjectName(QString::fromUtf8(name));
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("qt_client"));
  setCentralWidget(client);
}

TWindowForm::~TWindowForm() { StoreOnClose(); }

void TWindowForm::setVisible(bool visible) {
  if (visible) BeforeShow();
  QMainWindow::setVisible(visible);
}

void TWindowForm::closeEvent(QCloseEvent* event) {
  TModalResult result = mrNone;
  if (!QueryClose(result)) {
    event->ignore();
    return;
  }
  StoreOnClose();
  QMainWindow::closeEvent(event);
}

void TWindowForm::keyPressEvent(QKeyEvent* event) {
  // Escape does not close a window; Enter presses its named default button only.
  const int key = event->key();
  if (event->modifiers() == Qt::NoModifier || (event->modifiers() == Qt::KeypadModifier && key == Qt::Key_Enter)) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DefaultButton() && DefaultButton()->isVisible() &&
        DefaultButton()->isEnabled()) {
      DefaultButton()->click();
      return;
    }
  }
  QMainWindow::keyPressEvent(event);
}
