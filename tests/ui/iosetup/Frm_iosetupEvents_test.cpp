// The IO editor's new-event buttons and the events manager button, with the manager's opener
// played by the test: it sees the new event, may save it into the events file, and answers.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestEnvironment.h"
#include "automation/Udalosti.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
class IOSetupEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = WindowOpeners();
    File = MakeTestDir("iosetup_events") + "/project.oxr";
    ASSERT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    auto m = std::make_unique<THardware_Module>(3109, 1, 1);
    m->Caption = "Hall";
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(m));
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
  void TearDown() override { WindowOpeners() = Saved; }
  void SaveEvent(const std::string& guid, const std::string& caption) {
    TEventList list = MasterEvent_LoadAllFromFile(File, true);
    auto e = std::make_unique<TMasterEventList>();
    e->GUID = guid;
    e->Caption = caption;
    list.push_back(std::move(e));
    ASSERT_TRUE(MasterEvent_SaveAllToFile(&list, File, false));
  }
  std::unique_ptr<TfrmIOSetup> Open() {
    auto f = std::make_unique<TfrmIOSetup>(nullptr, nullptr);
    f->Setup(Ini.get(), &Hardware, nullptr, alAdmin);
    f->show();
    f->pgcMainSetup->setCurrentWidget(f->tsInputs);
    f->pgcInputs->setCurrentIndex(0);
    f->lvSeznamVstupy->setCurrentIndex(f->lvSeznamVstupy->model()->index(0, 0));
    return f;
  }
  TDataDI& FirstInput() {
    return *Hardware[0]->Groups[0]->Points[0].Data.As<TDataDI>();
  }

  TWindowOpeners Saved;
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  std::vector<std::optional<TNewEvent>> Asked;
};
}  // namespace

TEST_F(IOSetupEvents, ANewEventNamedAfterTheInputIsSavedSelectedAndStored) {
  WindowOpeners().OpenEventsManager = [this](QWidget*, const std::optional<TNewEvent>& e) {
    Asked.push_back(e);
    if (e) SaveEvent(e->GUID, e->Caption);
    return TEventsManagerResult{mrOk, e ? e->GUID : std::string()};
  };
  auto f = Open();
  const std::string input = Hardware[0]->Groups[0]->Points[0].Caption;
  f->State.Modified = false;
  ASSERT_NE(f->AutomaticEventButton("btnBinarAct_NoLang"), nullptr);
  f->AutomaticEventButton("btnBinarAct_NoLang")->click();
  ASSERT_EQ(Asked.size(), 1u);
  ASSERT_TRUE(Asked[0].has_value());
  EXPECT_EQ(Asked[0]->GroupMask, 16u);
  EXPECT_EQ(Asked[0]->Caption, "Action during input switch-on (push) :: Hall ~ " + input);
  EXPECT_TRUE(f->State.Modified);
  EXPECT_EQ(f->EventCombo("cbbBinarAct")->currentData().toString().toStdString(), Asked[0]->GUID);
  EXPECT_EQ(FirstInput().OnEvent, Asked[0]->GUID) << "stored by the page's own edit";
  EXPECT_TRUE(f->PointListModel(TPointList::Inputs)->Rows[0].Changed);

  // Now the combo holds the event: a second click makes none.
  f->AutomaticEventButton("btnBinarAct_NoLang")->click();
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_FALSE(Asked[1].has_value());
  EXPECT_EQ(MasterEvent_LoadAllFromFile(File, true).size(), 1u);
  f->hide();
}

TEST_F(IOSetupEvents, CancellingTheManagerLeavesNoEntryForTheEventItDidNotSave) {
  WindowOpeners().OpenEventsManager = [this](QWidget*, const std::optional<TNewEvent>& e) {
    Asked.push_back(e);
    return TEventsManagerResult{mrCancel, e ? e->GUID : std::string()};
  };
  auto f = Open();
  f->AutomaticEventButton("btnBinarDeact_NoLang")->click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(f->EventCombo("cbbBinarDeact")->currentIndex(), 0);
  EXPECT_TRUE(FirstInput().OffEvent.empty());
  EXPECT_TRUE(f->State.Events.empty());
  f->hide();
}

TEST_F(IOSetupEvents, WithoutAFocusedAlarmGroupNothingHappensAndTheManagerButtonReloads) {
  WindowOpeners().OpenEventsManager = [this](QWidget*, const std::optional<TNewEvent>& e) {
    Asked.push_back(e);
    SaveEvent("{B0}", "made in the manager");
    return TEventsManagerResult{mrOk, std::string()};
  };
  auto f = Open();
  f->pgcMainSetup->setCurrentWidget(f->tsAlarm);
  f->lvAlarmGroup->setCurrentItem(nullptr);
  f->State.Modified = false;
  f->AutomaticEventButton("btnAlarmGroupLockEventSET_NoLang")->click();
  EXPECT_TRUE(Asked.empty());
  EXPECT_FALSE(f->State.Modified);
  f->btnShowEventManager->click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_FALSE(Asked[0].has_value());
  ASSERT_EQ(f->State.Events.size(), 1u);
  EXPECT_EQ(f->State.Events[0]->GUID, "{B0}");
  EXPECT_TRUE(f->State.Modified);
  f->hide();
}
