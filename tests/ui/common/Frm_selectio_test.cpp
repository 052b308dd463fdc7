/*
 * Checks the window for picking an input or output: which rows it offers, which one it focuses and
 * what reference each way of closing gives back. The fixture builds three modules in memory, opens
 * the picker on them for one kind of use, and the tests read the list through its model. Row
 * numbers follow the order of modules, groups and points after filtering. Two global filters carry
 * the text and the unticked units from one picker to the next, so they are cleared around each
 * test, and some tests open several pickers to see what is kept.
 */
#include "ui/common/Frm_selectio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "common/Globals.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

// Builds a module whose groups are numbered in the order given, starting at 0. The id is the first
// part of a TIOAddress, the group number the second and the point the third, so {{ikDI, 4}, {ikDO,
// 4}} puts the relays in group 1.
std::unique_ptr<THardware_Module> Unit(uint16_t id, const std::string& caption,
                                       std::initializer_list<std::pair<int32_t, int>> groups) {
  auto m = std::make_unique<THardware_Module>(1, id, id);
  m->Caption = caption;
  int g = 0;
  for (auto [kind, count] : groups) {
    m->Groups[g] = std::make_unique<TZarizeni>(kind, count);
    // Marked as used, so the rows do not depend on the box that shows unused devices too.
    m->Groups[g]->Used = true;
    m->Groups[g]->Caption = kind == ikDO ? "Relé" : kind == ikAO ? "Stmívač" : "Vstupy";
    ++g;
  }
  return m;
}

// Three modules: the hall's inputs and relays, the kitchen's relays and dimmer, the garden's inputs.
struct PickerFixture : ::testing::Test {
  THardwareList List;
  std::unique_ptr<TLanguage> Lang;
  std::unique_ptr<TfrmSelectIO> Form;

  void SetUp() override {
    SelectIOUnitFilter.clear();
    SelectIOTextFilter.clear();
    List.push_back(Unit(10, "Hala", {{ikDI, 4}, {ikDO, 4}}));
    List.push_back(Unit(11, "Kuchyň", {{ikDO, 2}, {ikAO, 1}}));
    List.push_back(Unit(12, "Zahrada", {{ikDI, 2}}));
    List[1]->Groups[0]->Points[1].Caption = "Digestoř";
  }
  void TearDown() override {
    // The window goes before the filters are cleared, so whatever it may store while being
    // destroyed does not reach the next test.
    Form.reset();
    SelectIOUnitFilter.clear();
    SelectIOTextFilter.clear();
  }
  // A new window for each call. The globals are left alone, so a second call in one test sees the
  // filters the first picker stored.
  void Open(int32_t filter, TIOAddress current, int lcid = 1033) {
    Lang = BuiltInLanguage(lcid);
    Form = std::make_unique<TfrmSelectIO>(nullptr, Lang.get());
    ASSERT_TRUE(Form->Setup(&List, filter, &current, false, false));
  }
  int Rows() { return Form->lvSeznamZarizeni->model()->rowCount(); }
  QString Cell(int row, int column) { return Form->lvSeznamZarizeni->model()->index(row, column).data().toString(); }
  // Gives -1 when no row has the focus, as Qt does for an invalid index.
  int Current() { return Form->lvSeznamZarizeni->currentIndex().row(); }
  void Focus(int row) { Form->lvSeznamZarizeni->setCurrentIndex(Form->lvSeznamZarizeni->model()->index(row, 0)); }
  // The action runs inside ShowModal and has to close the window. Afterwards Form still exists, so
  // SelectedIO can be read.
  TModalResult Run(std::function<void(TfrmSelectIO*)> action) {
    WhenModal([this, action](QWidget*) { action(Form.get()); });
    return Form->ShowModal();
  }
};

}  // namespace

TEST_F(PickerFixture, OutputsOfCheckedUnitsCallersRowFocusedAndMarked) {
  const TIOAddress current = TIOAddress::Make(11, 0, 1);
  Open(kPickOutputs, current);
  EXPECT_EQ(Form->cbbJednotka->EntryCount(), 2);  // the garden has no outputs
  // Outputs in order: the hall's four relays are rows 0 to 3, the kitchen's two relays rows 4 and
  // 5, its dimmer row 6. The caller's 11/0/1 is therefore row 5.
  EXPECT_EQ(Rows(), 7);
  EXPECT_EQ(Current(), 5);
  EXPECT_EQ(Cell(5, 2), "Digestoř");
  EXPECT_FALSE(Form->lvSeznamZarizeni->model()->index(5, 0).data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(Form->lvSeznamZarizeni->model()->index(4, 0).data(Qt::DecorationRole).isNull());

  Form->cbbJednotka->ClickEntry(1);  // the kitchen unticked
  EXPECT_EQ(Rows(), 4);
  // The caller's row went with the kitchen, so the focus falls back to the first row. Below, entry
  // -1 ticks all units and -2 unticks them.
  EXPECT_EQ(Current(), 0);
  Form->cbbJednotka->ClickEntry(-1);
  EXPECT_EQ(Rows(), 7);
  Form->cbbJednotka->ClickEntry(-2);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(PickerFixture, TextChangeFocusesTheCallersRowAgain) {
  Open(kPickOutputs, TIOAddress::Make(11, 0, 1));
  Focus(1);
  // Matches the unit name "Kuchyň" regardless of case and leaves its three outputs. The caller's
  // row moves from 5 to 1, and its caption shows that it is not just the old row number being
  // kept.
  Form->edtCaption->setText("ku");
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Cell(Current(), 2), "Digestoř");
}

TEST_F(PickerFixture, OkTakesTheFocusedRowDoubleClickToo) {
  Open(kPickOutputs, TIOAddress::Make(11, 0, 1));
  EXPECT_EQ(Run([this](TfrmSelectIO* f) {
              Focus(2);
              f->btnOK_GlobalLang->click();
            }),
            mrOk);
  // Row 2 is the third relay of the hall. The relays are its second group, hence 10/1/2.
  EXPECT_EQ(Form->SelectedIO, TIOAddress::Make(10, 1, 2));

  Open(kPickOutputs, TIOAddress::Make(11, 0, 1));
  EXPECT_EQ(Run([this](TfrmSelectIO* f) {
              const QModelIndex index = f->lvSeznamZarizeni->model()->index(6, 1);
              // Emitting doubleClicked does not move the focus as a real double click would, so
              // the row is made current first.
              f->lvSeznamZarizeni->setCurrentIndex(index);
              emit f->lvSeznamZarizeni->doubleClicked(index);
            }),
            mrOk);
  EXPECT_EQ(Form->SelectedIO, TIOAddress::Make(11, 1, 0));
}

TEST_F(PickerFixture, ClearGivesNoneCancelTheCallersReference) {
  const TIOAddress current = TIOAddress::Make(11, 0, 1);
  Open(kPickOutputs, current);
  EXPECT_EQ(Run([this](TfrmSelectIO* f) {
              Focus(3);
              f->btnClear->click();
            }),
            mrNo);
  // Clear ignores the focused row. Its result mrNo lets the caller tell "no device" from a
  // cancelled choice, which below returns the old reference.
  EXPECT_TRUE(Form->SelectedIO.IsNone());

  Open(kPickOutputs, current);
  EXPECT_EQ(Run([this](TfrmSelectIO* f) {
              Focus(3);
              f->btnCancel_GlobalLang->click();
            }),
            mrCancel);
  EXPECT_EQ(Form->SelectedIO, current);
}

TEST_F(PickerFixture, OkRefusedWithoutAFocusedRow) {
  Open(kPickOutputs, TIOAddress());
  EXPECT_EQ(Run([](TfrmSelectIO* f) {
              // No row matches, so OK has nothing to take and the window stays open. Clearing the
              // text brings the rows back with the focus on the first, which is 10/1/0.
              f->edtCaption->setText("nowhere");
              f->btnOK_GlobalLang->click();
              EXPECT_TRUE(f->isVisible());
              f->edtCaption->clear();
              f->btnOK_GlobalLang->click();
            }),
            mrOk);
  EXPECT_EQ(Form->SelectedIO, TIOAddress::Make(10, 1, 0));

  Lang = BuiltInLanguage(1033);
  Form = std::make_unique<TfrmSelectIO>(nullptr, Lang.get());
  // Neither a list nor a reference is required: the picker opens empty, OK does nothing and Cancel
  // is left to end it.
  ASSERT_TRUE(Form->Setup(nullptr, kPickOutputs, nullptr, false, false));
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Run([](TfrmSelectIO* f) {
              f->btnOK_GlobalLang->click();
              f->btnCancel_GlobalLang->click();
            }),
            mrCancel);
}

TEST_F(PickerFixture, APickerKeepsTheUnitsUntickedInOneOfItsKindAndSaysHowManyAreHidden) {
  Open(kPickAnyButIR, TIOAddress());
  EXPECT_EQ(Form->cbbJednotka->EntryCount(), 3);
  EXPECT_TRUE(Form->lblHiddenUnits_NoLang->isHidden());
  EXPECT_EQ(Run([](TfrmSelectIO* f) {
              // Unticks the hall. The unit and the text are remembered although the window is then
              // cancelled.
              f->cbbJednotka->ClickEntry(0);
              EXPECT_FALSE(f->lblHiddenUnits_NoLang->isHidden());
              f->edtCaption->setText("Relé");
              f->btnCancel_GlobalLang->click();
            }),
            mrCancel);
  // The same kind of use: the text and the unticked unit, and the count of hidden units said.
  Open(kPickAnyButIR, TIOAddress());
  EXPECT_EQ(Form->edtCaption->text(), "Relé");
  EXPECT_FALSE(Form->cbbJednotka->IsChecked(0));
  EXPECT_TRUE(Form->cbbJednotka->IsChecked(1));
  EXPECT_TRUE(Form->cbbJednotka->IsChecked(2));
  EXPECT_FALSE(Form->lblHiddenUnits_NoLang->isHidden());
  EXPECT_EQ(Form->lblHiddenUnits_NoLang->text(), "The unit filter hides 1 of 3 units.");
  // The text leaves relays only and the hall is hidden, so the kitchen's two remain.
  EXPECT_EQ(Rows(), 2);
  // Another kind: every unit it offers.
  Open(kPickOutputs, TIOAddress());
  EXPECT_TRUE(Form->cbbJednotka->IsChecked(0));
  EXPECT_TRUE(Form->cbbJednotka->IsChecked(1));
  EXPECT_TRUE(Form->lblHiddenUnits_NoLang->isHidden());
  // The unit filter is dropped for another kind of use but the text "Relé" is kept: 4 + 2 relays,
  // without the dimmer.
  EXPECT_EQ(Rows(), 6);
}

// An input picked where all was offered hides nothing from the next picker of outputs: the
// kitchen's dimmer has no input, and is offered.
TEST_F(PickerFixture, AnInputPickHidesNoOutputUnit) {
  Open(ikDI, TIOAddress());
  EXPECT_EQ(Form->cbbJednotka->EntryCount(), 2);
  EXPECT_EQ(Run([](TfrmSelectIO* f) { f->btnOK_GlobalLang->click(); }), mrOk);
  Form.reset();
  // With the text cleared, a missing dimmer could come from the unit filter alone, which is what
  // this test is after.
  SelectIOTextFilter.clear();
  Open(kPickOutputs, TIOAddress());
  ASSERT_EQ(Form->cbbJednotka->EntryCount(), 2);
  EXPECT_TRUE(Form->cbbJednotka->IsChecked(0));
  EXPECT_TRUE(Form->cbbJednotka->IsChecked(1));
  bool dimmer = false;
  // Column 1 holds the group's caption, and the dimmer's caption belongs to a single group.
  for (int r = 0; r < Rows(); ++r) dimmer = dimmer || Cell(r, 1) == "Stmívač";
  EXPECT_TRUE(dimmer);
  EXPECT_TRUE(Form->lblHiddenUnits_NoLang->isHidden());
}

TEST_F(PickerFixture, CzechAtLargerFontPicture) {
  TFontScale scale(150);
  Open(kPickAnyButIR, TIOAddress::Make(10, 0, 2), 1029);
  Form->show();
  QApplication::processEvents();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Výběr ovládaného/ovládacího zařízení"));
  EXPECT_EQ(Form->chkShowAllDevices->text(), QStringLiteral("Zobrazit i nepoužitá zařízení"));
  // The minimum size is checked, so the window can be made to fit a 1024 x 768 screen whatever
  // size it opens with.
  EXPECT_LE(Form->minimumSizeHint().width(), 1024);
  EXPECT_LE(Form->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSelectIO_cs_150").empty());
  Form->close();
}
