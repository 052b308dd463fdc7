/*
 * Exercises what the dialog and window bases give a form: key handling, close queries, translation
 * on first show, an inherited language and a designed size, then a table view's headers and stored
 * column widths. The form tests build a small form, send it key events directly and compare click
 * counters, texts or visibility. A modal test has to queue its action with WhenModal before it
 * calls ShowModal, since ShowModal blocks until the dialog closes. The table test passes widths
 * from one form to the next through the registry, under the name both forms share.
 */
#include "ui/forms/Frm_Form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <type_traits>

#include "Frm_LangFixture.h"
#include "Frm_TestModal.h"
#include "common/Fcesaveposition.h"
#include "ui/forms/Frm_TableView.h"

namespace {

// Without this, `if (form.ShowModal())` would compile and be true for a cancelled dialog too,
// because mrCancel is 2.
static_assert(!std::is_constructible_v<bool, TModalResult>, "a modal result is not a bool");
static_assert(!std::is_convertible_v<TModalResult, int>, "a modal result is not an int");
static_assert(static_cast<int>(mrCancel) == 2 && static_cast<int>(mrYes) == 6, "the modal result values");

// A form with a destructive first button, an edit and an OK button, on either base.
template <class TBase>
struct TEnterForm : TBase {
  QPushButton* btnDelete = nullptr;
  QLineEdit* edtName = nullptr;
  QPushButton* btnOK = nullptr;
  int Deleted = 0;
  int Confirmed = 0;
  explicit TEnterForm(const char* name) : TBase(nullptr, name) {
    QWidget* client = this;
    // A dialog is itself the parent of its controls, while a window puts them on the widget from
    // Client(). The constexpr branch is discarded for the dialog base, so that base needs no
    // Client().
    if constexpr (std::is_same_v<TBase, TWindowForm>) client = this->Client();
    auto* layout = new QVBoxLayout(client);
    // The macro's first argument names the pointer to fill and also becomes the object name.
    // Delete is created first on purpose: a plain QDialog may press its first auto-default button
    // on Enter, and here that would be the destructive one.
    layout->addWidget(NEW_CONTROL(btnDelete, client, "Delete"));
    layout->addWidget(NEW_CONTROL(edtName, client));
    layout->addWidget(NEW_CONTROL(btnOK, client, "OK"));
    QObject::connect(btnDelete, &QPushButton::clicked, [this] { ++Deleted; });
    QObject::connect(btnOK, &QPushButton::clicked, [this] { ++Confirmed; });
  }
};

TEST(FormBases, ControlNamesAreWrittenOnce) {
  TEnterForm<TDialogForm> form("frmNames");
  EXPECT_EQ(form.objectName(), "frmNames");
  EXPECT_EQ(form.btnDelete->objectName(), "btnDelete");
  EXPECT_EQ(form.btnDelete->text(), "Delete");
  EXPECT_EQ(form.edtName->objectName(), "edtName");
  EXPECT_EQ(form.edtName->parent(), &form);
}

TEST(FormBases, EscapeClosesADialogWithCancelButNotAWindow) {
  TEnterForm<TDialogForm> dialog("frmEscDialog");
  WhenModal([](QWidget* w) { PressKey(w, Qt::Key_Escape); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);

  TEnterForm<TWindowForm> window("frmEscWindow");
  window.show();
  // A key event that the edit ignores travels up to its parents, so Escape is tried both through a
  // child and on the window itself.
  PressKey(window.edtName, Qt::Key_Escape);
  PressKey(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
}

TEST(FormBases, EnterPressesTheFocusedButtonElseOnlyTheNamedDefault) {
  // A row sets up the default button and the focus, then gives the expected click counts; it is
  // run on both bases. In the last row the focused Delete wins over the named default, giving 1
  // deletion and 0 confirmations.
  struct TCase {
    const char* Name;
    bool NameDefault;
    bool FocusOnDelete;
    int Deleted;
    int Confirmed;
  } cases[] = {{"edit, no default: Enter presses nothing", false, false, 0, 0},
               {"edit, OK named default", true, false, 0, 1},
               {"Delete focused, OK named default", true, true, 1, 0}};
  for (const TCase& c : cases) {
    TEnterForm<TDialogForm> dialog("frmEnterDialog");
    if (c.NameDefault) dialog.SetDefaultButton(dialog.btnOK);
    dialog.show();
    QWidget* focus = c.FocusOnDelete ? static_cast<QWidget*>(dialog.btnDelete) : dialog.edtName;
    focus->setFocus();
    // Only a key press is sent, with no release, so a click that waited for the release would not
    // be counted.
    PressKey(focus, Qt::Key_Return);
    EXPECT_EQ(dialog.Deleted, c.Deleted) << c.Name;
    EXPECT_EQ(dialog.Confirmed, c.Confirmed) << c.Name;
    // Qt turns autoDefault on for push buttons inside a QDialog. Left on, Enter in the edit could
    // press Delete although no default was named.
    EXPECT_FALSE(dialog.btnDelete->autoDefault()) << c.Name;

    TEnterForm<TWindowForm> window("frmEnterWindow");
    if (c.NameDefault) window.SetDefaultButton(window.btnOK);
    window.show();
    focus = c.FocusOnDelete ? static_cast<QWidget*>(window.btnDelete) : window.edtName;
    focus->setFocus();
    PressKey(focus, Qt::Key_Return);
    EXPECT_EQ(window.Deleted, c.Deleted) << c.Name;
    EXPECT_EQ(window.Confirmed, c.Confirmed) << c.Name;
  }
}

TEST(FormBases, ACloseQueryCanKeepADialogOpenOrCloseItAsOk) {
  TEnterForm<TDialogForm> dialog("frmQueryDialog");
  int asked = 0;
  // The query can refuse the close by returning false, or change the result through its reference.
  // Escape makes asked 1 and is refused; w->close() makes it 2, and ShowModal then returns mrOk
  // although nobody pressed OK.
  dialog.SetOnCloseQuery([&asked](TModalResult& result) {
    ++asked;
    if (asked == 1) return false;  // Cancel of "save changes?": stay
    result = mrOk;                 // Yes: close as OK
    return true;
  });
  // Visibility has to be sampled inside the modal loop, because the dialog is already hidden once
  // ShowModal returns.
  bool stayedOpen = false;
  WhenModal([&](QWidget* w) {
    PressKey(w, Qt::Key_Escape);
    stayedOpen = w->isVisible();
    w->close();
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(asked, 2);
}

TEST(FormBases, ACloseQueryCanKeepAWindowOpen) {
  TEnterForm<TWindowForm> window("frmQueryWindow");
  bool keep = true;
  window.SetOnCloseQuery([&keep](TModalResult&) { return !keep; });
  window.show();
  // QWidget::close() returns false when the close event is refused. Clearing keep afterwards lets
  // the same window close on the second call.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  keep = false;
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
}

// Sets a data text when shown: the translation must not overwrite it.
struct TfrmShown : TfrmFixture {
  void FormShow() override { lblUnknown->setText("from data"); }
};

TEST(FormBases, TranslateThemselvesWhenFirstShownBeforeTheFormsOwnTexts) {
  auto lang = FixtureLanguage(std::string(kFixtureLanguage) + "lblUnknown=from the file\r\n", false);
  // The second pass uses a new form with the same language object, so it must again start from the
  // designed texts and be translated by its own first show.
  for (int window = 0; window < 2; ++window) {
    TfrmShown form;
    form.SetLanguage(lang.get());
    // SetLanguage alone changes no text; the translation waits for show().
    EXPECT_EQ(form.chkBox->text(), "designed check");
    form.show();
    EXPECT_EQ(form.chkBox->text(), "Check");
    EXPECT_EQ(form.windowTitle(), "Fixture form");
    EXPECT_EQ(form.lblUnknown->text(), "from data");
    form.close();
  }
}

TEST(FormBases, AnOwnedFormTakesItsOwnersLanguage) {
  // Declared first so that it outlives the forms, which are given only a raw pointer to it.
  auto lang = FixtureLanguage(kFixtureLanguage, false);
  TEnterForm<TWindowForm> owner("frmOwner");
  owner.SetLanguage(lang.get());
  // This dialog is given no language itself; it gets the one its owner already has. With a null
  // owner the language stays null.
  TDialogForm owned(&owner, "frmOwned");
  EXPECT_EQ(owned.Language(), lang.get());
  TDialogForm alone(nullptr, "frmAlone");
  EXPECT_EQ(alone.Language(), nullptr);
}

TEST(FormBases, TheDesignedSizeIsTheMinimum) {
  TEnterForm<TDialogForm> form("frmDesigned");
  form.SetDesignedSize(500, 300);
  form.show();
  // The comparisons are "at least" because the layout may need more room than the designed 500 x
  // 300.
  EXPECT_GE(form.width(), 500);
  EXPECT_GE(form.height(), 300);
  EXPECT_GE(form.minimumWidth(), 500);
}

struct TNumbersModel : TTableModel {
  explicit TNumbersModel(QObject* parent) : TTableModel({"designed 0", "designed 1", "designed 2"}, parent) {}
  int RowCount() const override { return 100000; }
  // Cells are computed from their position, so the 100000 rows take no storage: row 12, column 1
  // gives 12 * 10 + 1 = 121.
  QString CellText(int row, int column) const override { return QString::number(row * 10 + column); }
};

struct TfrmTable : TWindowForm {
  TTableView* tvPoints = nullptr;
  TfrmTable() : TWindowForm(nullptr, "frmTable") {
    auto* layout = new QVBoxLayout(Client());
    layout->addWidget(NEW_CONTROL(tvPoints, Client()));
    // The view is passed as the model's parent so that the model is deleted along with it.
    tvPoints->setModel(new TNumbersModel(tvPoints));
    tvPoints->SetColumnWidths({40, 50, 60});
  }
};

TEST(TableView, HeadersAreTranslatedAndColumnWidthsKept) {
  // A header's key is the control name followed by the column index. There is no tvPoints2, so the
  // third header keeps its designed text.
  auto lang = FixtureLanguage("[frmTable]\r\ntvPoints0=Name\r\ntvPoints1=Value\r\n", false);
  {
    TfrmTable form;
    form.SetLanguage(lang.get());
    form.show();
    QAbstractItemModel* m = form.tvPoints->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "designed 2");
    EXPECT_EQ(m->rowCount(), 100000);
    EXPECT_EQ(m->index(12, 1).data().toString(), "121");
    EXPECT_EQ(form.tvPoints->columnWidth(1), 50);
    form.tvPoints->setColumnWidth(0, 111);
    form.tvPoints->setColumnWidth(1, 122);
    form.close();
  }
  // The widths are stored by the time the first form is gone: 111 and 122 as changed after
  // showing, and 60 for the untouched third column.
  EXPECT_EQ(ReadColumnWidths(TRegistry(), "frmTable", "tvPoints", 3), (std::vector<int>{111, 122, 60}));
  TfrmTable again;
  // Showing a form of the same name replaces the initial 40 and 50 with the stored 111 and 122.
  again.show();
  EXPECT_EQ(again.tvPoints->columnWidth(0), 111);
  EXPECT_EQ(again.tvPoints->columnWidth(1), 122);
}

}  // namespace
