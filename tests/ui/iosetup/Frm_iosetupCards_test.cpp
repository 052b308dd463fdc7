// The IO editor's card reader page offscreen, and its picture in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
// A small project for the reader page: three modules with one card reader each at indexes 0 to 2,
// then the system module at index 3. The file holds only a name; the modules exist in memory, and
// the tests read edits straight from them through Card.
struct TCardProject {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit TCardProject(const std::string& dir) {
    File = MakeTestDir(dir) + "/project.oxr";
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    for (uint16_t id : {1, 2, 3}) {
      auto m = std::make_unique<THardware_Module>(3109, id, id);
      m->Caption = "Vstupy " + std::to_string(id);
      m->Groups[0] = std::make_unique<TZarizeni>(ikCARD, 1);
      m->Groups[0]->Used = true;
      m->Groups[0]->Caption = "Čtečka " + std::to_string(id);
      // Puts a card record into the point, which Card later takes out with As and dereferences
      // unchecked.
      m->Groups[0]->Points[0].Data.Emplace<TDataCARD>();
      Hardware.push_back(std::move(m));
    }
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
  // Takes the index in Hardware, not the module's id: Card(1) is the reader with id 2. Only 0 to 2
  // are valid, since index 3 is the system module.
  TDataCARD& Card(int i) { return *Hardware[static_cast<std::size_t>(i)]->Groups[0]->Points[0].Data.As<TDataCARD>(); }
};

// Clears first, then adds row by row. The focused row is set with Select too, so it ends up
// selected even if it isn't in rows, and the others stay selected.
void Select(TTableView* v, std::initializer_list<int> rows, int focused) {
  QItemSelectionModel* sm = v->selectionModel();
  sm->clearSelection();
  for (int r : rows) sm->select(v->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  sm->setCurrentIndex(v->model()->index(focused, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
}  // namespace

TEST(IOSetupCards, TheLevelGoesToEveryMarkedReaderAndTheNameToTheFocusedOne) {
  TCardProject p("iosetup_cards_edit");
  // Makes the third reader's condition differ before the edit, so that a level edit which also
  // spread the focused row's condition would show up in its cell below.
  p.Card(2).LevelCondition = ifGreaterThan;
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  f.pgcInputs->setCurrentIndex(3);
  TPointRowsModel* model = f.PointListModel(TPointList::CardReaders);
  ASSERT_EQ(model->RowCount(), 3);
  Select(f.lvCardReaders, {0, 1, 2}, 1);
  // Marking rows fills the edit fields, and that alone must not count as a change.
  EXPECT_FALSE(f.State.Modified);
  EXPECT_EQ(f.edtCardReadersCaption->text(), QString::fromUtf8("Čtečka 2"));
  f.edtCardLevel->setValue(10);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Card(i).Level, 10) << i;
  EXPECT_TRUE(f.State.Modified);
  // The expected text is taken from the combo by its data, so the test doesn't depend on the
  // wording or order of the conditions.
  const QString greater = f.cbbCardLevelCondition->itemText(f.cbbCardLevelCondition->findData(int(ifGreaterThan)));
  EXPECT_EQ(model->CellText(2, 2), greater + " 10");
  f.edtCardReadersCaption->setFocus();
  // With the old text selected, the typed word replaces it instead of being added to it.
  f.edtCardReadersCaption->selectAll();
  QTest::keyClicks(f.edtCardReadersCaption, "Vrata");
  EXPECT_EQ(p.Hardware[1]->Groups[0]->Caption, "Vrata");
  EXPECT_EQ(p.Hardware[0]->Groups[0]->Caption, "Čtečka 1");
  f.chkCardReaderBEEP->setChecked(true);
  EXPECT_TRUE(p.Card(0).Beep && p.Card(1).Beep && p.Card(2).Beep);
  // Setting one flag on all readers must not carry a neighbouring flag along.
  EXPECT_FALSE(p.Card(0).LoginUser);
  f.hide();
}

TEST(IOSetupCards, TheCardReaderPageInCzechAt150PercentFont) {
  // The language and the font scale are made before the form: they apply while it is built and,
  // being destroyed in reverse order, outlast it.
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TCardProject p("iosetup_cards_picture");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.resize(1024, 768);
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  f.pgcInputs->setCurrentIndex(3);
  Select(f.lvCardReaders, {0}, 0);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&f, "iosetup_card_readers").empty());
  EXPECT_TRUE(f.grpCardReaders->isVisible());
  // A width below the size hint would mean that the translated caption is cut off at this font.
  EXPECT_GE(f.chkCardReaderUseLedOnRead->width(), f.chkCardReaderUseLedOnRead->sizeHint().width());
  f.hide();
}
