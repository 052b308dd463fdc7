// The IO editor's alarm pages offscreen: zones, groups, users and timing, the group commands
// against the virtual controller, and pictures in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "model/FBType.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
// A project on disk with two modules in memory. Their order matters: GroupPoint reaches the system
// module as Hardware[1], so it has to be added second.
struct TAlarmProject {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit TAlarmProject(const std::string& dir) {
    File = MakeTestDir(dir) + "/project.oxr";
    // The file must exist before the ini object is made from it.
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    auto m = std::make_unique<THardware_Module>(3109, 1, 1);
    m->Caption = "Hala";
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(m));
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
  // Counts from 0 like the rows of the group list: GroupPoint(1) carries the caption of row 1.
  TIOZarizeni& GroupPoint(int n) { return Hardware[1]->Groups[4]->Points[static_cast<std::size_t>(n)]; }
};

// Marks the given rows and makes one of them current. The current item is set first, because
// setting it can itself change the selection and would undo marks made earlier.
void SelectRows(TListView* v, std::initializer_list<int> rows, int focused) {
  v->clearSelection();
  v->setCurrentItem(v->topLevelItem(focused));
  for (int r : rows) v->topLevelItem(r)->setSelected(true);
}

// The window works on the project's ini and hardware through plain pointers and on the questions
// by reference, so callers declare those before it and they are destroyed after it. Without a
// thread the editor is off line.
std::unique_ptr<TfrmIOSetup> Open(TAlarmProject& p, TQuestions& questions, TLanguage* lang,
                                  TPLCCommThread* thread = nullptr, TAccessLevel level = alAdmin) {
  auto f = std::make_unique<TfrmIOSetup>(nullptr, EditorContext(questions, lang));
  f->Setup(SetupContext(p.Ini.get(), &p.Hardware, thread, level));
  f->show();
  f->pgcMainSetup->setCurrentWidget(f->tsAlarm);
  return f;
}
}  // namespace

TEST(IOSetupAlarm, ZonesAreAddedRepointedAndEditedAsMarked) {
  TAlarmProject p("iosetup_alarm_zones");
  TScriptedQuestions questions;
  auto f = Open(p, questions, nullptr);
  const int32_t input = TIOAddress::Make(1, 0, 1).FileValue();
  std::optional<int32_t> answer = input;
  // Takes the place of the input picker. It reads answer by reference, so each assignment below
  // decides the next click: a value is a chosen input, -1 a cleared one, nullopt a cancelled
  // dialog that adds no zone.
  f->PickZoneInput = [&](int32_t) { return answer; };
  f->btnAlarmAreaADDClick(true);  // re-point without a zone: adds one
  ASSERT_EQ(f->State.AlarmZones.size(), 1u);
  EXPECT_TRUE(f->State.Modified);
  EXPECT_FALSE(f->lvAlarmArea51->topLevelItem(0)->text(0).isEmpty());
  answer = -1;  // the picker's clear result
  f->btnAlarmAreaADDClick(false);
  ASSERT_EQ(f->State.AlarmZones.size(), 2u);
  EXPECT_EQ(f->State.AlarmZones[1].Zone->ZoneIO, -1);
  EXPECT_TRUE(f->lvAlarmArea51->topLevelItem(1)->text(0).isEmpty());
  answer = std::nullopt;  // cancelled
  f->btnAlarmAreaADDClick(false);
  EXPECT_EQ(f->State.AlarmZones.size(), 2u);
  answer = input;
  f->btnAlarmAreaADDClick(false);
  ASSERT_EQ(f->lvAlarmArea51->topLevelItemCount(), 3);

  f->State.Modified = false;
  // Gives one of the three marked zones another group beforehand. Ticking row 2 must add only its
  // bit, 1 << 2 = 0x04, to each marked zone: 0x10 becomes 0x14 and the other two become 0x04.
  // Copying a whole mask from one zone to all would lose the 0x10.
  f->State.AlarmZones[0].Zone->AlarmGroups = 0x10;
  SelectRows(f->lvAlarmArea51, {0, 1, 2}, 2);
  EXPECT_FALSE(f->State.Modified) << "showing a zone changes nothing";
  f->chklstAlarmAreaGroup->item(2)->setCheckState(Qt::Checked);  // alarm group 3
  EXPECT_TRUE(f->State.Modified);
  EXPECT_EQ(f->State.AlarmZones[0].Zone->AlarmGroups, 0x14u);
  EXPECT_EQ(f->State.AlarmZones[1].Zone->AlarmGroups, 0x04u);
  EXPECT_EQ(f->State.AlarmZones[2].Zone->AlarmGroups, 0x04u);

  // A type of 7 shows as entry 0, and showing it must not write that 0 back into the zone.
  f->State.AlarmZones[1].Zone->ZoneType = 7;
  SelectRows(f->lvAlarmArea51, {1}, 1);
  EXPECT_EQ(f->cbbAlarmAreaType->currentIndex(), 0);
  EXPECT_EQ(f->State.AlarmZones[1].Zone->ZoneType, 7);
  f->btnAlarmAreaDelete->click();
  EXPECT_EQ(f->State.AlarmZones.size(), 2u);
  EXPECT_EQ(f->lvAlarmArea51->topLevelItemCount(), 2);
}

// The groups ticked for a zone are ticked again when the editor opens on the saved project, in a
// new window and in the same one set up again.
TEST(IOSetupAlarm, AZonesGroupTicksShowAgainAfterReopening) {
  TAlarmProject p("iosetup_alarm_reopen");
  {
    TScriptedQuestions questions;
    auto f = Open(p, questions, nullptr);
    // Answers with the same input whatever it is asked, so the one click below adds one zone.
    f->PickZoneInput = [](int32_t) { return std::optional<int32_t>(TIOAddress::Make(1, 0, 1).FileValue()); };
    f->btnAlarmAreaADDClick(false);
    ASSERT_EQ(f->lvAlarmArea51->topLevelItemCount(), 1);
    ASSERT_GE(f->chklstAlarmAreaGroup->count(), 3);
    f->chklstAlarmAreaGroup->item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(f->SaveProject());
  }
  // Returns the ticked rows, so a comparison also fails on a tick too many.
  auto ticked = [](TfrmIOSetup& f) {
    std::vector<int> rows;
    for (int i = 0; i < f.chklstAlarmAreaGroup->count(); ++i)
      if (f.chklstAlarmAreaGroup->item(i)->checkState() == Qt::Checked) rows.push_back(i);
    return rows;
  };
  // Read again from the file, so the ticks can come only from what SaveProject wrote. The first
  // window held a pointer to the old ini object and is gone by now.
  p.Ini = std::make_unique<TMemIniFile>(p.File);
  TScriptedQuestions questions;
  auto f = Open(p, questions, nullptr);
  // The test selects nothing here: the editor itself has to make the first zone current, and the
  // ticks belong to that zone.
  ASSERT_EQ(f->lvAlarmArea51->currentItem(), f->lvAlarmArea51->topLevelItem(0));
  EXPECT_EQ(ticked(*f), std::vector<int>{2});
  // The second Setup runs on a window whose list is already ticked, and must end with the same
  // single tick.
  f->Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f->pgcMainSetup->setCurrentWidget(f->tsAlarm);
  EXPECT_EQ(ticked(*f), std::vector<int>{2});
}

// A new alarm user is named from the language file of the window.
TEST(IOSetupAlarm, ANewUserIsNamedInTheWindowsLanguage) {
  const struct {
    int Lcid;
    const char* Name;
  } cases[] = {{1029, "Jméno uživatele"}, {1033, "User name"}};
  for (const auto& c : cases) {
    auto lang = BuiltInLanguage(c.Lcid);
    TAlarmProject p("iosetup_alarm_new_user_" + std::to_string(c.Lcid));
    TScriptedQuestions questions;
    auto f = Open(p, questions, lang.get());
    // Taken first, so that the check below proves that back() is the user just added.
    const size_t before = f->State.Users.size();
    f->btnAlarmUsersAdd->click();
    ASSERT_EQ(f->State.Users.size(), before + 1) << c.Lcid;
    EXPECT_EQ(f->State.Users.back()->Name, c.Name) << c.Lcid;
  }
}

TEST(IOSetupAlarm, GroupsUsersAndTiming) {
  TAlarmProject p("iosetup_alarm_groups");
  TScriptedQuestions questions;
  auto f = Open(p, questions, nullptr);
  ASSERT_GE(f->lvAlarmGroup->topLevelItemCount(), 16);
  SelectRows(f->lvAlarmGroup, {1}, 1);
  f->edtAlarmGroupName->setFocus();
  f->edtAlarmGroupName->selectAll();
  // Typed rather than set, since the editor reacts to typing; the selectAll before it makes the
  // new name replace the old one. The new name must reach the project's point and both lists of
  // group ticks.
  QTest::keyClicks(f->edtAlarmGroupName, "Garage");
  EXPECT_EQ(p.GroupPoint(1).Caption, "Garage");
  EXPECT_EQ(f->chklstAlarmAreaGroup->item(1)->text(), "Garage");
  EXPECT_EQ(f->chklstUserInAlarmGroup->item(1)->text(), "Garage");
  EXPECT_TRUE(f->State.Modified);
  EXPECT_FALSE(f->btnLockAlarmGroup->isEnabled()) << "off line";

  f->State.Modified = false;
  // Fills the list to its limit of 64 users, at which the button turns itself off.
  for (int i = 0; i < 64; ++i) f->btnAlarmUsersAdd->click();
  EXPECT_EQ(f->State.Users.size(), 64u);
  EXPECT_FALSE(f->btnAlarmUsersAdd->isEnabled());
  // Calls the handler directly, as a click on a disabled button does nothing; the handler must
  // keep to the limit on its own.
  f->btnAlarmUsersAddClick();
  EXPECT_EQ(f->State.Users.size(), 64u);
  EXPECT_FALSE(f->lblUserDefaultPIN->isHidden()) << "a new user has the default code";
  f->State.Modified = false;
  // Two users are marked and the second is current. The level goes to both, while the name typed
  // later goes to the current one alone, which is why user 0 keeps "User name".
  SelectRows(f->lvAlarmUsers, {0, 3}, 3);
  EXPECT_FALSE(f->State.Modified) << "selecting a user is no edit";
  f->edtUserLevel->setValue(7);
  EXPECT_EQ(f->State.Users[0]->Level, 7);
  EXPECT_EQ(f->State.Users[3]->Level, 7);
  EXPECT_EQ(f->State.Users[1]->Level, 1);
  f->edtAlarmUsersName->setFocus();
  f->edtAlarmUsersName->selectAll();
  QTest::keyClicks(f->edtAlarmUsersName, "Eva");
  EXPECT_EQ(f->State.Users[3]->Name, "Eva");
  EXPECT_EQ(f->State.Users[0]->Name, "User name");
  EXPECT_EQ(f->lvAlarmUsers->topLevelItem(3)->text(0), "Eva");
  // Leaves user 3 as the current one without marking user 0 again, for the fields that follow.
  SelectRows(f->lvAlarmUsers, {}, 3);
  f->edtUserPIN->setFocus();
  f->edtUserPIN->selectAll();
  QTest::keyClicks(f->edtUserPIN, "1234567890");
  EXPECT_EQ(f->State.Users[3]->PIN, "12345678") << "refused at the field past eight";
  EXPECT_TRUE(f->lblUserDefaultPIN->isHidden());
  f->edtUserCardNumber->setFocus();
  // Characters other than hexadecimal digits are dropped while typing: the two Z go and the rest
  // closes up.
  QTest::keyClicks(f->edtUserCardNumber, "0A1BZZ2C");
  EXPECT_EQ(f->State.Users[3]->CardNumber, "0A1B2C");

  f->pgcAlarm->setCurrentIndex(3);
  f->edtAlarm_Delay1_NoLang->setFocus();
  f->edtAlarm_Delay1_NoLang->selectAll();
  QTest::keyClicks(f->edtAlarm_Delay1_NoLang, "30");
  f->edtAlarm_Length_NoLang->setText("120");  // shown, not typed: only the typed edit fires
  EXPECT_EQ(f->State.AlarmSetup.Delay1, 30);
  f->edtAlarm_Delay2_NoLang->setFocus();
  f->edtAlarm_Delay2_NoLang->selectAll();
  // Typing in this field stores the whole page, which is how the 120 set above without typing gets
  // into the setup.
  QTest::keyClicks(f->edtAlarm_Delay2_NoLang, "9");
  EXPECT_EQ(f->State.AlarmSetup.Length, 120) << "every edit is stored, whichever fired";
  EXPECT_EQ(f->State.AlarmSetup.Delay2, 9);
  f->hide();
}

TEST(IOSetupAlarm, TheDefaultCodeWarningShowsOnlyForAUserWhoHasIt) {
  TAlarmProject p("iosetup_alarm_nouser");
  TScriptedQuestions questions;
  auto f = Open(p, questions, nullptr);
  // isVisible() is true only if the page around the label is showing too, so the users page has to
  // be in front. The isHidden() used in the test above does not depend on that.
  f->pgcAlarm->setCurrentIndex(2);
  QApplication::processEvents();
  ASSERT_EQ(f->lvAlarmUsers->topLevelItemCount(), 0);
  EXPECT_FALSE(f->lblUserDefaultPIN->isVisible()) << "no user";
  f->btnAlarmUsersAdd->click();
  EXPECT_TRUE(f->lblUserDefaultPIN->isVisible());
  f->edtUserPIN->setFocus();
  f->edtUserPIN->selectAll();
  QTest::keyClicks(f->edtUserPIN, "4711");
  EXPECT_FALSE(f->lblUserDefaultPIN->isVisible());
  // The new user becomes the current one and has the default code again, so the warning returns
  // although the first user has changed his.
  f->btnAlarmUsersAdd->click();
  EXPECT_TRUE(f->lblUserDefaultPIN->isVisible());
  // One click for each of the two users, down to an empty list.
  f->btnAlarmUsersDelete->click();
  f->btnAlarmUsersDelete->click();
  ASSERT_EQ(f->lvAlarmUsers->topLevelItemCount(), 0);
  EXPECT_FALSE(f->lblUserDefaultPIN->isVisible()) << "the last user deleted";
  f->hide();
}

TEST(IOSetupAlarm, TheAlarmPagesInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TAlarmProject p("iosetup_alarm_pictures");
  TScriptedQuestions questions;
  auto f = Open(p, questions, lang.get());
  f->resize(1024, 768);
  f->PickZoneInput = [](int32_t) { return std::optional<int32_t>(TIOAddress::Make(1, 0, 1).FileValue()); };
  // One zone and one user, so that their pages have something to show in the pictures.
  f->btnAlarmAreaADDClick(false);
  f->btnAlarmUsersAddClick();
  // In the order of the pages, as the loop uses one index for both.
  const char* names[] = {"iosetup_alarm_zones", "iosetup_alarm_groups", "iosetup_alarm_users", "iosetup_alarm_timing"};
  for (int i = 0; i < 4; ++i) {
    f->pgcAlarm->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(f.get(), names[i]).empty());
  }
  EXPECT_EQ(f->btnAlarmUsersAdd->text(), QString::fromUtf8("Přidat uživatele"));
  // A button narrower than its size hint would cut its Czech caption at this font size.
  for (QWidget* w : std::initializer_list<QWidget*>{f->btnLockAlarmGroup, f->btnAlarmRefreshTest, f->chkVociferousAlarm})
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  f->hide();
}

// Connects to the virtual controller before each test. The windows are local to the test bodies,
// so they are gone before the fixture's connection is taken down.
class IOSetupAlarmOnline : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    ConnectedWindowTest::SetUp();
    ConnectAndStart();
  }
  // Reads the byte four past the start of the block, so 3004 for block 3000. When nothing could be
  // read it returns 0xEE, which equals none of the expected values and so fails the check.
  uint8_t CommandByte(uint16_t block) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.Read(3, block + 4, 1, out); });
    return out.empty() ? 0xEE : out[0];
  }
};

TEST_F(IOSetupAlarmOnline, CommandsSetTheirBitAtLevelOneOrTwoAfterAQuestion) {
  TAlarmProject p("iosetup_alarm_online");
  // Groups 0 and 9 get blocks at 3000 and 3000 + 16 * 9 = 3144. Group 1 stays without one for the
  // last check of the loop.
  for (int n : {0, 9}) {
    p.GroupPoint(n).FBType = fbAG;
    p.GroupPoint(n).FBAddress = 3000 + 16 * n;
  }
  // One row per outcome: the level is too low and nothing is asked, the question is answered No,
  // the question is answered Yes. Only the last one may send.
  struct {
    TAccessLevel Level;
    bool Confirm;
    bool Sent;
  } cases[] = {{alUser, true, false}, {alAdmin, false, false}, {alConfigurator, true, true}};
  for (const auto& c : cases) {
    TScriptedQuestions questions;
    auto f = Open(p, questions, nullptr, Thread.get(), c.Level);
    // One answer for each of the four commands. At the user's level none is scripted, because no
    // question may come.
    if (c.Level != alUser)
      for (int i = 0; i < 4; ++i) c.Confirm ? questions.Yes() : questions.No();
    SelectRows(f->lvAlarmGroup, {0}, 0);
    EXPECT_EQ(f->btnLockAlarmGroup->isEnabled(), c.Level != alUser);
    // A locked button has a tooltip and an unlocked one has none.
    EXPECT_EQ(f->btnLockAlarmGroup->toolTip().isEmpty(), c.Level != alUser);
    const std::pair<QPushButton*, uint8_t> commands[] = {
        {f->btnAlarmTest, 0x01}, {f->btnAlarmRefreshTest, 0x02}, {f->btnLockAlarmGroup, 0x04}, {f->btnUnLockAlarmGroup, 0x08}};
    for (const auto& [button, bit] : commands) {
      const uint8_t zero = 0;
      // Cleared before each command, so that a bit left by the one before cannot pass for the new
      // one.
      Controller.WithMemory([&](TVcMemory& m) { m.Write(3, 3004, &zero, 1); });
      // Called directly instead of clicked, so that the handler's own check of the level is tested
      // even where the button is disabled.
      f->OnAlarmGroupClick(button);
      EXPECT_EQ(CommandByte(3000), c.Sent ? bit : 0) << button->objectName().toStdString();
    }
    EXPECT_EQ(questions.Asked.size(), c.Level == alUser ? 0u : 4u);
    // A 24-hour group is always guarded; a group without an alarm-group block sends nothing.
    SelectRows(f->lvAlarmGroup, {9}, 9);
    EXPECT_FALSE(f->btnLockAlarmGroup->isEnabled());
    EXPECT_FALSE(f->btnUnLockAlarmGroup->isEnabled());
    SelectRows(f->lvAlarmGroup, {1}, 1);
    // Group 1 has no block, so the handler must stop before it asks; the number of questions stays
    // the same.
    const std::size_t asked = questions.Asked.size();
    f->OnAlarmGroupClick(f->btnAlarmTest);
    EXPECT_EQ(questions.Asked.size(), asked);
    f->hide();
  }
}

// With the program's questions the editor asks in its own dialog and sends only after Yes.
TEST_F(IOSetupAlarmOnline, WithoutAGivenQuestionTheEditorAsksItsOwn) {
  TAlarmProject p("iosetup_alarm_own_question");
  p.GroupPoint(0).FBType = fbAG;
  p.GroupPoint(0).FBAddress = 3000;
  TQtQuestions questions(nullptr);
  auto f = Open(p, questions, nullptr, Thread.get(), alConfigurator);
  SelectRows(f->lvAlarmGroup, {0}, 0);
  // The round with No comes first and must leave the byte at 0; Yes then sets the lock bit 0x04.
  for (const auto& [answer, sent] : {std::pair{"No", uint8_t{0}}, std::pair{"Yes", uint8_t{0x04}}}) {
    const uint8_t zero = 0;
    Controller.WithMemory([&](TVcMemory& m) { m.Write(3, 3004, &zero, 1); });
    bool asked = false;
    WhenModal([&asked, button = answer](QWidget* question) {
      // The class name shows that the program's own message dialog came up, not some other modal
      // window.
      asked = question->inherits("TfrmMessageDialog");
      Child<QPushButton>(question, button)->click();
    });
    // The click returns after the dialog has closed, so asked is already settled when it is
    // checked.
    f->btnLockAlarmGroup->click();
    EXPECT_TRUE(asked) << answer;
    EXPECT_EQ(CommandByte(3000), sent) << answer;
  }
  f->hide();
}
