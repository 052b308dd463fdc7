#pragma once
// The two bases every window derives from. A form's objectName is its name ("frmSystemSetup"),
// each control's objectName the control's name ("btnOK").
//
// TDialogForm: a modal dialog. ShowModal returns a TModalResult; Escape and the close box give
// mrCancel, as a form's Cancel button does. Listen to finished(int) for the result:
// accepted()/rejected() only fire for the QDialog values 1 and 0.
// TWindowForm: a non-modal window and the main window; Escape does not close it.
//
// Both, when first shown: translate the form (SetCaption) with their language, let the form set
// its data-dependent texts (FormShow), turn every push button's auto-default off (Enter presses
// the focused push button; with the focus elsewhere only the button named with SetDefaultButton),
// size the window to its layout (the designed size is the minimum, the screen's available area
// the maximum), restore the column widths of its lists and its placement, and show the
// language editor window when there is one. On close they ask the close query, then store the
// placement and the column widths.
#include <QAbstractButton>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <type_traits>
#include <utility>

#include "ui/forms/FormTypes.h"

class TLanguage;

// Creates a control of kind T with its name; the parent owns it.
template <class T, class... TArgs>
T* NewControl(QWidget* parent, const char* name, TArgs&&... args) {
  T* control = new T(std::forward<TArgs>(args)..., parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

// Creates the control of a member pointer with the member's name as the control's name, so that
// the name is written once: NEW_CONTROL(btnOK, this, "OK") is
// btnOK = NewControl<QPushButton>(this, "btnOK", "OK").
#define NEW_CONTROL(member, ...)                                                                  \
  (member = NewControl<std::remove_pointer_t<decltype(member)>>(OXR_FIRST_ARG(__VA_ARGS__), #member \
                                                                OXR_REST_ARGS(__VA_ARGS__)))
#define OXR_FIRST_ARG(first, ...) first
#define OXR_REST_ARGS(first, ...) __VA_OPT__(, ) __VA_ARGS__

// The largest client area a window can have on its screen: the available area less the frame the
// window manager adds (once known).
QSize AvailableClientSize(const QWidget& window);

// What both bases share. Not a QObject: the bases are.
class TFormBase {
 public:
  // Asked before the window closes with the result it would close with (mrNone for a window);
  // false keeps it open. It may change the result (a "save changes?" Yes closes as mrOk).
  using TCloseQuery = std::function<bool(TModalResult& result)>;

  TFormBase(const TFormBase&) = delete;
  TFormBase& operator=(const TFormBase&) = delete;

  // The language the form translates itself with when first shown; by default that of the owning
  // form. Null: the form keeps its designed texts.
  TLanguage* Language() const { return FLanguage; }
  void SetLanguage(TLanguage* language) { FLanguage = language; }
  void SetOnCloseQuery(TCloseQuery query) { FCloseQuery = std::move(query); }
  // The button Enter presses while the focus is not on a push button; without one, Enter
  // presses nothing there. A focused push button always answers Enter itself.
  void SetDefaultButton(QPushButton* button);
  QPushButton* DefaultButton() const { return FDefaultButton; }
  // The designed client size: the smallest the window gets, however short its texts.
  void SetDesignedSize(int width, int height) { FDesignedSize = QSize(width, height); }
  // A fixed frame keeps the size the layout gave it; the user cannot resize it.
  void SetFixedFrame(bool fixed) { FFixedFrame = fixed; }
  // Forms that the platform places (centred message boxes) do not keep a placement.
  void SetKeepPlacement(bool keep) { FKeepPlacement = keep; }
  // Sizes the window to what its layout needs: at least the designed size, and tall enough for
  // wrapped texts at its minimum width, but never larger than its screen's available area. Done
  // when first shown; call again after texts change.
  void FitToLayout();

 protected:
  TFormBase(QWidget& self, TLanguage* language);
  virtual ~TFormBase() = default;
  // Called once, when first shown, after the form was translated: set texts that come from
  // data here, or they are overwritten by the translation.
  virtual void FormShow() {}
  // From setVisible(true): before the window is placed and shown, so that the size it gets is
  // the one the platform centres.
  void BeforeShow();
  bool QueryClose(TModalResult& result);
  // Stores the column widths of a shown window, and its placement when it was restored.
  void StoreOnClose();
  void ApplyDefaultButtons();
  // Enter (Return or the keypad's Enter): the focused push button, else the default button, else
  // nothing. True when the key was Enter and so is taken.
  bool AnswerEnter(QKeyEvent* event);

 private:
  QWidget& FSelf;
  TLanguage* FLanguage = nullptr;
  TCloseQuery FCloseQuery;
  QPushButton* FDefaultButton = nullptr;
  QSize FDesignedSize{0, 0};
  bool FFixedFrame = false;
  bool FKeepPlacement = true;
  bool FShown = false;   // first show handled
  bool FFitted = false;  // sized to its layout once; later fits keep the size
  bool FPlaced = false;  // the placement was restored; only then is it stored again
};

// The modal dialog base.
class TDialogForm : public QDialog, public TFormBase {
  Q_OBJECT

 public:
  TDialogForm(QWidget* owner, const char* name, TLanguage* language = nullptr);
  ~TDialogForm() override;
  [[nodiscard]] TModalResult ShowModal() { return static_cast<TModalResult>(exec()); }
  TModalResult ModalResult() const { return static_cast<TModalResult>(result()); }
  // Closes the form with the result, unless the close query keeps it open.
  void SetModalResult(TModalResult modalResult) { done(static_cast<int>(modalResult)); }
  // The button closes the form with modalResult when clicked.
  void BindModalResult(QAbstractButton* button, TModalResult modalResult) {
    connect(button, &QAbstractButton::clicked, this, [this, modalResult] { SetModalResult(modalResult); });
  }
  void accept() override { SetModalResult(mrOk); }
  void reject() override { SetModalResult(mrCancel); }
  void done(int modalResult) override;
  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The base of non-modal windows and the main window: a QMainWindow whose Client() holds the
// form's layout (menus, tool bars and the status bar go to the QMainWindow's own places).
class TWindowForm : public QMainWindow, public TFormBase {
  Q_OBJECT

 public:
  TWindowForm(QWidget* owner, const char* name, TLanguage* language = nullptr);
  ~TWindowForm() override;
  QWidget* Client() const { return centralWidget(); }
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A list view in report style, for short lists (long ones use TTableView): rows of columns. The
// localisation service translates its columns from the keys <name>0, <name>1, ...
class TListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TListView(QWidget* parent = nullptr) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
  }
  void SetColumns(std::initializer_list<std::pair<QString, int>> columns) {
    setColumnCount(static_cast<int>(columns.size()));
    int i = 0;
    for (const auto& [caption, width] : columns) {
      headerItem()->setText(i, caption);
      setColumnWidth(i++, width);
    }
  }
};
