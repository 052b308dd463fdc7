#include "ui/forms/Frm_Form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QWindow>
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

QSize AvailableClientSize(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  QSize room = screen->availableGeometry().size();
  // The frame the window manager adds, once it is known.
  if (const QWindow* handle = window.windowHandle()) {
    const QMargins frame = handle->frameMargins();
    room -= QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  }
  return room;
}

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

bool TFormBase::AnswerEnter(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return false;
  // The focused button is what the user chose: "No" with the focus answers No, never the default Yes.
  QPushButton* pressed = qobject_cast<QPushButton*>(FSelf.focusWidget());
  if (pressed && pressed->window() != &FSelf) pressed = nullptr;
  if (!pressed) pressed = FDefaultButton;
  if (pressed && pressed->isVisible() && pressed->isEnabled()) pressed->click();
  return true;
}

void TFormBase::FitToLayout() {
  QLayout* layout = FSelf.layout();
  QSize minimum = FDesignedSize;
  // A window nobody resized reports Qt's default 640 x 480, not a size of its own. A refit keeps
  // the size the window has (the user's or the last fit) and only grows to what the texts need.
  const bool refit = FFitted && FSelf.testAttribute(Qt::WA_Resized);
  QSize size = FSelf.testAttribute(Qt::WA_Resized) ? FSelf.size() : QSize();
  if (layout) {
    layout->activate();
    minimum = minimum.expandedTo(layout->totalMinimumSize());
    QSize hint = layout->totalSizeHint();
    // A main window's tool bars fold into their overflow: their full length is no reason to grow.
    if (auto* window = qobject_cast<QMainWindow*>(&FSelf); window && window->centralWidget())
      hint.setWidth(window->centralWidget()->sizeHint().width());
    if (!refit) size = size.expandedTo(hint);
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
  // Never larger than the screen: what does not fit scrolls, folds or wraps inside.
  const QSize room = AvailableClientSize(FSelf);
  size = size.boundedTo(room);
  minimum = minimum.boundedTo(room);
  FFitted = true;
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
    // The platform window first, so that the fit knows the frame it must leave room for.
    (void)FSelf.winId();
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

void TDialogForm::keyPressEvent(QKeyEvent* event) {
  if (AnswerEnter(event)) return;
  QDialog::keyPressEvent(event);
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
  // Escape does not close a window.
  if (AnswerEnter(event)) return;
  QMainWindow::keyPressEvent(event);
}
