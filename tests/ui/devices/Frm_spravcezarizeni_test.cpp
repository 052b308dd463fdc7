/*
 * Drives the device manager over small project files and checks what it lists, what an edit
 * changes and what reaches the file. Project writes a file with the given units, Open puts a
 * window over it, and Run shows that window modally while a queued action clicks in it. Results
 * are mostly read back from the file by a new list, so a change that stayed in the window's memory
 * does not pass as saved. An answer to a box has to be set up before the click that opens the box.
 */
#include "ui/devices/Frm_spravcezarizeni.h"

#include <gtest/gtest.h>

#include <QTest>
#include <utility>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "generator/run/GeneratorRun.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "model/HardwareFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/devices/Frm_selectmodule.h"

namespace {

struct TUnitSpec {
  int Type;
  int Address;
  int Master;
  int Line;
  const char* Caption;
};

// A project file holding the units.
std::string Project(const std::string& name, std::initializer_list<TUnitSpec> units, bool showAll = false) {
  const std::string path = MakeTestDir(name) + "/project.oxrm";
  TMemIniFile ini(path);
  TDeviceList list;
  // The list is loaded from the still empty file before units are added, so it starts in the same
  // state as for a new project.
  list.Load(&ini, nullptr);
  for (const TUnitSpec& u : units) {
    THardware_Module* m = list.AddUnit(u.Type, u.Master, u.Line, nullptr);
    m->BusAddress = u.Address;
    m->Caption = u.Caption;
  }
  // The last option is the stored choice to show all devices, which the window takes over when it
  // opens the file.
  EXPECT_TRUE(list.Save(&ini, {false, 0, showAll}));
  return path;
}

// Sets up the click for the next modal box and returns at once. If that box has no such button
// nothing is clicked and the box stays open.
void Answer(const char* button) {
  WhenModal([button](QWidget* w) {
    if (auto* b = Child<QPushButton>(w, button)) b->click();
  });
}

struct DeviceManagerForm : ::testing::Test {
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  std::unique_ptr<TMemIniFile> Ini;
  // The window's boxes are answered as they are shown.
  TQtQuestions Questions{nullptr};
  TProgramSwitches Switches;
  std::unique_ptr<TfrmSpravceZarizeni> Form;
  std::string Path;

  // Switches and OverLoaded are read here, so a test sets them before the call. A test may call
  // Open again on the same path to see what an earlier window saved.
  void Open(const std::string& path, TLanguage* language = nullptr) {
    Path = path;
    Ini = std::make_unique<TMemIniFile>(path);
    TWindowContext context;
    context.Language = language ? language : Lang.get();
    context.AccessLevel = alAdmin;
    context.Questions = &Questions;
    context.Switches = Switches;
    Form = std::make_unique<TfrmSpravceZarizeni>(nullptr, context);
    if (!OverLoaded) {
      Form->Setup(Ini.get());
      return;
    }
    // As the main window opens it: over the units the project has loaded.
    Loaded = HW_LoadAll(Ini.get(), &LoadedIDs, true);
    // Stops before the null list would be dereferenced. A failed ASSERT leaves only this function,
    // not the test that called it.
    ASSERT_NE(Loaded, nullptr);
    Form->Setup(Ini.get(), *Loaded, LoadedIDs);
  }
  // When set, the window is opened over units already loaded, kept in Loaded, so a test can check
  // that editing leaves them alone.
  bool OverLoaded = false;
  std::unique_ptr<THardwareList> Loaded;
  TModuleIDBitmap LoadedIDs{};
  // Reads the file anew on each call. The loaded list has one entry more than there are units, so
  // two saved units give a size of 3 and a result of 2.
  int SavedUnits() const {
    TMemIniFile again(Path);
    TDeviceList list;
    list.Load(&again, nullptr);
    return static_cast<int>(list.Modules.size()) - 1;
  }
  // The action is queued before the blocking call and runs inside the window's event loop; it has
  // to end the window for Run to return.
  TModalResult Run(std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
    return Form->ShowModal();
  }
};

TEST_F(DeviceManagerForm, ListsTheUnitsOfTheSelectedMasterAndLine) {
  // The three units sit on three different pairs of master and line, so each tab must show exactly
  // one row and a wrong filter changes either the count or the caption.
  Open(Project("dm_list", {{3110, 0x10, 0, 0, "Hall"}, {3109, 0x11, 0, 1, "Kitchen"}, {3150, 0x12, 1, 0, "Attic"}}));
  ASSERT_EQ(Form->Model()->RowCount(), 1);
  EXPECT_EQ(Form->Model()->CellText(0, 1).toStdString(), "0010");
  EXPECT_EQ(Form->Model()->CellText(0, 4).toStdString(), "-");
  EXPECT_EQ(Form->Model()->CellText(0, 5).toStdString(), "Hall");
  Form->tbcRWB_NoLangE2->setCurrentIndex(1);
  ASSERT_EQ(Form->Model()->RowCount(), 1);
  EXPECT_EQ(Form->Model()->CellText(0, 5).toStdString(), "Kitchen");
  Form->tbcMasterIndex_NoLang->setCurrentIndex(1);
  EXPECT_EQ(Form->tbcRWB_NoLangE2->count(), 2) << "only master 0 has an RF line";
  ASSERT_EQ(Form->Model()->RowCount(), 1);
  EXPECT_EQ(Form->Model()->CellText(0, 5).toStdString(), "Attic");
  EXPECT_FALSE(Form->btnReload->isEnabled()) << "off line";
}

TEST_F(DeviceManagerForm, AnAddedUnitIsSavedWithOKAndTheAddressTyped) {
  Open(Project("dm_add", {}));
  // Set up before the button is pressed, because adding a unit opens the picker modally and does
  // not return until it is closed.
  WhenModal([](QWidget* w) {
    auto* picker = qobject_cast<TfrmSelectModule*>(w);
    ASSERT_NE(picker, nullptr);
    picker->lvModules->setCurrentItem(picker->lvModules->topLevelItem(0));
    picker->btnOK_GlobalLang->click();
  });
  Form->btnAddUnitClick();
  ASSERT_EQ(Form->Model()->RowCount(), 1);
  // A new unit has the address FFFF until another one is typed.
  EXPECT_EQ(Form->Model()->CellText(0, 1).toStdString(), "FFFF");
  // The address edit acts on the focused row, so the row is focused first. The text is read as
  // hexadecimal and shown with four digits: "1A" becomes 001A.
  Form->FocusRow(0);
  Form->edtFAddress->setText("1A");
  Form->edtLogAddressChange();
  EXPECT_EQ(Form->Model()->CellText(0, 1).toStdString(), "001A");
  EXPECT_EQ(Run([this] { Form->btnOK_GlobalLang->click(); }), mrOk);
  EXPECT_EQ(SavedUnits(), 1);
}

TEST_F(DeviceManagerForm, CancelAfterAnEditAsksAndNoKeepsTheProjectAsItWas) {
  Open(Project("dm_cancel", {{3110, 0x10, 0, 0, "Hall"}}));
  Form->btnDeleteUnitClick();
  EXPECT_EQ(Form->Model()->RowCount(), 0);
  EXPECT_EQ(Run([this] {
              // The answer is set up inside the action, when the window itself is already modal,
              // so it meets the question the cancel click brings up and not the window.
              Answer("No");
              Form->btnCancel_GlobalLang->click();
            }),
            mrCancel);
  EXPECT_EQ(SavedUnits(), 1);
}

// What the window can change of the units, as text.
std::string Snapshot(const THardwareList& list) {
  std::string text;
  for (const auto& m : list) {
    if (!m) continue;
    text += m->Caption + " " + BusAddressText(m->BusAddress) + " " + std::to_string(m->ModuleID) + " " +
            std::to_string(m->MasterIndex) + "/" + std::to_string(m->Line) + ":";
    for (const auto& g : m->Groups)
      if (g) text += " " + g->Caption + (g->Used ? "+" : "-") + std::as_const(*g).Points[0].Caption;
    text += "\n";
  }
  return text;
}

// Over the units the project has loaded, every kind of edit lands in the window's own units, which
// OK saves, and leaves the project's as they were.
TEST_F(DeviceManagerForm, OverTheLoadedUnitsEditsLandInTheWindowsOwnAndOKSavesThem) {
  struct TCase {
    const char* Edit;
    std::function<void(TfrmSpravceZarizeni&)> Do;
  };
  // The edits reach the units in different ways: a key in the list, the edit box, deletion of one
  // unit or a whole master's, and a group's check box. Each one has to leave the project's own
  // list untouched.
  const TCase cases[] = {
      {"rename typed into the list", [](TfrmSpravceZarizeni& f) { QTest::keyClick(f.lvSeznamZarizeni, Qt::Key_R); }},
      {"address",
       [](TfrmSpravceZarizeni& f) {
         f.edtFAddress->setText("2B");
         f.edtLogAddressChange();
       }},
      {"delete", [](TfrmSpravceZarizeni& f) { f.btnDeleteUnitClick(); }},
      {"delete the master's", [](TfrmSpravceZarizeni& f) { f.DeleteAll(TDeleteScope::Master); }},
      {"group switched on",
       [](TfrmSpravceZarizeni& f) {
         f.chkShowAllDevices->setChecked(true);
         // Looks for a group that is off and that the user may switch on: one that is always used
         // or locked would have nothing to toggle.
         auto off = [&f](int row) {
           const TUnitRow& r = f.Model()->Rows[static_cast<size_t>(row)];
           return r.IsGroup() && !r.Group->Used && !r.Group->AlwaysUsed && !r.Group->UsedLocked;
         };
         int row = 0;
         while (row < f.Model()->RowCount() && !off(row)) ++row;
         // The search ends at the row count when no group fits, and FocusRow must not be given
         // that number. The ASSERT leaves only this lambda, so the comparison of the snapshots
         // still runs afterwards.
         ASSERT_LT(row, f.Model()->RowCount());
         f.FocusRow(row);
         ASSERT_TRUE(f.chkDeviceUsed->isEnabled());
         f.chkDeviceUsed->click();
       }},
  };
  OverLoaded = true;
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edit);
    // Each case gets a project folder of its own, so one edit's save cannot be what the next case
    // loads.
    Open(Project("dm_shared" + std::to_string(n++), {{3110, 0x10, 0, 0, "Hall"}, {3311, 0x11, 0, 0, "Room"}}));
    const std::string before = Snapshot(*Loaded);
    Form->FocusRow(0);
    c.Do(*Form);
    // The pair of checks belongs together: the project's units are the same as before, and the
    // window's own differ, which proves that the edit did something at all.
    EXPECT_EQ(Snapshot(*Loaded), before);
    const std::string edited = Snapshot(Form->Units());
    EXPECT_NE(edited, before);
    EXPECT_EQ(Run([this] { Form->btnOK_GlobalLang->click(); }), mrOk);
    TMemIniFile again(Path);
    TDeviceList saved;
    saved.Load(&again, nullptr);
    // Compared with the window's units as they were just before OK, so the save must carry every
    // edited field and add nothing.
    EXPECT_EQ(Snapshot(saved.Modules), edited);
  }
}

// OK with nothing edited writes the units the window was shown, not an empty list.
TEST_F(DeviceManagerForm, OverTheLoadedUnitsOKWithoutAnEditSavesThemAsTheyWere) {
  OverLoaded = true;
  Open(Project("dm_shared_ok", {{3110, 0x10, 0, 0, "Hall"}, {3109, 0x11, 0, 1, "Kitchen"}}));
  const std::string before = Snapshot(*Loaded);
  EXPECT_EQ(Run([this] { Form->btnOK_GlobalLang->click(); }), mrOk);
  EXPECT_EQ(SavedUnits(), 2);
  TMemIniFile again(Path);
  TDeviceList saved;
  saved.Load(&again, nullptr);
  // The count alone would miss a lost caption or address, so the reloaded units are compared in
  // full with those loaded at the start.
  EXPECT_EQ(Snapshot(saved.Modules), before);
}

TEST_F(DeviceManagerForm, TwoUnitsAtOneAddressKeepTheWindowOpenWithTheReason) {
  Open(Project("dm_dup", {{3110, 0x10, 0, 0, "A"}, {3109, 0x10, 0, 0, "B"}}));
  std::string message;
  bool stayed = false;
  EXPECT_EQ(Run([&] {
              WhenModal([&message](QWidget* w) {
                if (auto* text = Child<QLabel>(w, "Message")) message = text->text().toStdString();
                Child<QPushButton>(w, "OK")->click();
              });
              // The click returns only after the message box has been answered by the handler set
              // up above. Visibility is noted right then, because once Run returns the window is
              // closed in either case.
              Form->btnOK_GlobalLang->click();
              stayed = Form->isVisible();
              Form->reject();
            }),
            mrCancel);
  EXPECT_TRUE(stayed);
  EXPECT_NE(message.find("same address"), std::string::npos) << message;
}

TEST_F(DeviceManagerForm, AStoredShowAllOptionListsTheGroupsAndCountsAsAChange) {
  Open(Project("dm_showall", {{3110, 0x10, 0, 0, "A"}}, true));
  EXPECT_TRUE(Form->chkShowAllDevices->isChecked());
  // The project has a single unit, so more than one row means that its groups are listed as well.
  EXPECT_GT(Form->Model()->RowCount(), 1);
  // Nothing was edited here; the stored option alone makes the window report a change.
  EXPECT_TRUE(Form->Changed());
}

// With the groups shown the units are bold and a group not in use is struck through; the other
// rows keep the list's font.
TEST_F(DeviceManagerForm, UnitsShowBoldAndGroupsNotInUseStruckThrough) {
  Open(Project("dm_fonts", {{3110, 0x10, 0, 0, "A"}}, true));
  ASSERT_TRUE(Form->chkShowAllDevices->isChecked());
  TUnitListModel& model = *Form->Model();
  // Each flag records that its kind of row was met. Without the final check the loop would also
  // pass if, for example, no group were out of use.
  bool unit = false, struck = false, plain = false;
  for (int row = 0; row < model.RowCount(); ++row) {
    const TUnitRow& r = model.Rows[static_cast<size_t>(row)];
    const QVariant font = model.data(model.index(row, 5), Qt::FontRole);
    if (r.IsUnit()) {
      unit = true;
      EXPECT_TRUE(font.value<QFont>().bold());
    } else if (r.IsGroup() && !r.Group->Used && !r.Group->AlwaysUsed) {
      struck = true;
      EXPECT_TRUE(font.value<QFont>().strikeOut());
      EXPECT_FALSE(font.value<QFont>().bold());
    } else {
      plain = true;
      // An invalid value means that the model names no font and the list's own is used, which is
      // as good as a font neither bold nor struck through.
      EXPECT_TRUE(!font.isValid() || (!font.value<QFont>().bold() && !font.value<QFont>().strikeOut())) << row;
    }
  }
  EXPECT_TRUE(unit && struck && plain);
}

TEST_F(DeviceManagerForm, InTradeFairModeOKIsOffAndClosingNeitherAsksNorSaves) {
  // Has to be set before Open, which hands the switches to the window's context.
  Switches.TradeFair = true;
  Open(Project("dm_fair", {{3110, 0x10, 0, 0, "A"}}));
  EXPECT_FALSE(Form->btnOK_GlobalLang->isEnabled());
  Form->btnDeleteUnitClick();
  // No answer is set up for a question: if the deletion made Cancel ask, the box would stay open
  // and Run would not return.
  EXPECT_EQ(Run([this] { Form->btnCancel_GlobalLang->click(); }), mrCancel);
  EXPECT_EQ(SavedUnits(), 1);
}

TEST_F(DeviceManagerForm, ThePictureInCzechAtOneAndAHalfTheFont) {
  auto czech = BuiltInLanguage(1029);
  TFontScale scale(150);
  Open(Project("dm_picture", {{3110, 0x10, 0, 0, "Chodba"}, {3311, 0x11, 0, 0, "Pokoj 12"}, {3148, 0x12, 0, 0, "Kotelna"}}),
       czech.get());
  Form->chkShowAllDevices->setChecked(true);
  Form->show();
  QApplication::processEvents();
  EXPECT_LE(Form->minimumSizeHint().width(), 1024);
  EXPECT_LE(Form->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSpravceZarizeni").empty());
  Form->hide();
}

// A catalogue caption shows in Czech; an edit of the row stores the caption as it was, a rename the
// new name, which is then shown as it stands.
TEST_F(DeviceManagerForm, ACatalogueGroupCaptionShowsInCzechAndOnlyARenameIsStored) {
  auto czech = BuiltInLanguage(1029);
  Open(Project("dm_group_caption", {{3101, 0x10, 0, 0, "Chodba"}}, true), czech.get());
  // Finds a row by the caption as shown and gives -1 when there is none. Rows are looked up again
  // after every reopening rather than assumed to keep their place.
  const auto groupRow = [this](const std::string& name) {
    for (int r = 0; r < Form->Model()->RowCount(); ++r)
      if (Form->Model()->CellText(r, 5).toStdString() == name) return r;
    return -1;
  };
  const int row = groupRow("2x binární vstupy");
  ASSERT_GE(row, 0) << "the inputs group in Czech";
  Form->FocusRow(row);
  EXPECT_EQ(Form->edtJednotkaPopis->text().toStdString(), "2x binární vstupy");
  ASSERT_TRUE(Form->chkDeviceUsed->isEnabled());
  const bool used = Form->chkDeviceUsed->isChecked();
  // Toggling the check box is an edit that does not touch the caption, which is what could wrongly
  // write the translated text back.
  Form->chkDeviceUsed->click();
  EXPECT_EQ(Run([this] { Form->btnOK_GlobalLang->click(); }), mrOk);
  const auto savedGroup = [this] {
    TMemIniFile again(Path);
    TDeviceList list;
    list.Load(&again, nullptr);
    for (const auto& m : list.Modules)
      if (m && m->TypeCode == 3101) return std::make_pair(m->Groups[0]->Caption, m->Groups[0]->Used);
    // Returned when the unit is missing from the file, so the comparison fails with a readable
    // text.
    return std::make_pair(std::string("no unit"), false);
  };
  // The window shows the caption in Czech, but the file must keep the catalogue's text "2x binar
  // inputs"; only the use flag is the opposite of what it was.
  EXPECT_EQ(savedGroup(), std::make_pair(std::string("2x binar inputs"), !used));

  Open(Path, czech.get());
  const int again = groupRow("2x binární vstupy");
  ASSERT_GE(again, 0);
  Form->FocusRow(again);
  Form->edtJednotkaPopis->setText("Vstupy u dveří");
  // The handler is called directly after the text is set, and the list has to show the new name at
  // once.
  Form->edtJednotkaPopisChange();
  EXPECT_EQ(Form->Model()->CellText(again, 5).toStdString(), "Vstupy u dveří");
  EXPECT_EQ(Run([this] { Form->btnOK_GlobalLang->click(); }), mrOk);
  // The rename replaces the stored caption and leaves the use flag as the first save set it.
  EXPECT_EQ(savedGroup(), std::make_pair(std::string("Vstupy u dveří"), !used));
  Open(Path, czech.get());
  EXPECT_GE(groupRow("Vstupy u dveří"), 0) << "a renamed caption shows as it stands";
}

// At 150 % font in Czech the window fits a 1024 x 768 screen inside a window manager's frame.
TEST_F(DeviceManagerForm, FitsA1024x768ScreenInCzechAt150PercentFont) {
  auto czech = BuiltInLanguage(1029);
  TFontScale scale(150);
  Open(Project("dm_fit", {{3110, 0x10, 0, 0, "Chodba"}, {3311, 0x11, 0, 0, "Pokoj 12"}, {3148, 0x12, 0, 0, "Kotelna"}}),
       czech.get());
  Form->show();
  QApplication::processEvents();
  // The room is what the frame leaves of the screen, so it is a stricter limit than 1024 x 768
  // itself.
  const QSize room = ClientRoomOf1024x768();
  const QSize need = LayoutMinimum(Form.get());
  EXPECT_LE(need.width(), room.width());
  EXPECT_LE(need.height(), room.height());
  // The window is set to exactly the room available and laid out again, so the next check sees it
  // as a user of such a screen would.
  Form->resize(room);
  QApplication::processEvents();
  // Comparing with an empty list, rather than checking a count, makes a failure print which
  // widgets needed to scroll.
  EXPECT_EQ(ScrollingOutsideLists(Form.get()), std::vector<std::string>());
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSpravceZarizeni_cs_150_1024x768").empty());
  Form->hide();
}

}  // namespace

namespace {

TEST_F(DeviceManagerForm, TheDebugDescriptionGoesIntoTheGeneratorsWorkFolder) {
  Open(Project("dm_xml", {{3110, 0x10, 0, 0, "A"}}));
  Form->Button1Click();
  const std::string path = JoinPath(GeneratorWorkDir(), "XMLDESC.XML");
  std::string text;
  // An ASSERT, because comparing the text makes no sense if the file could not be read.
  ASSERT_EQ(ReadWholeFile(path, text), TReadResult::Ok) << path;
  // The file must equal the description made from the window's own devices, byte for byte.
  EXPECT_EQ(text, UnitsXmlDescription(Form->Devices().Modules));
}

}  // namespace
