// The value slider offscreen against the virtual controller: its range, one send per notice with
// the last position of a drag, the confirmation, HALT and access level 0, and its pictures.
#include <gtest/gtest.h>

#include <QTest>


#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "model/AccessLevel.h"
#include "model/FBType.h"
#include "tests/online/OnlineFixture.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/common/Frm_scroll.h"
#include "tests/support/ScriptedQuestions.h"
#include "ui/forms/WindowContext.h"

namespace {
// Gives each test a module 7 with one group of four analogue outputs at register 600. A value is a
// 4-byte real, so point 1 lies at 600 + 4 = 604 and starts at 42.5.
class Slider : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    ConnectedWindowTest::SetUp();
    Hardware.push_back(ModuleWithGroup(3128, 7, 0, ikAO, 4, paR, 600));
    Put(paR, 604, RealBytes(42.5f));
  }
  TZarizeni* Group() { return Hardware[0]->Groups[0].get(); }
  TIOAddress Address() const { return TIOAddress::Make(7, 0, 1); }
  // Counts the requests with code 12 the controller has received. These are the writes, so the
  // tests compare the number with the moves made.
  std::size_t ValueWrites() { return Datagrams(12).size(); }
  // Answers the one confirmation of an opening.
  void Confirm(bool yes) {
    if (yes) Questions.Yes();
    else Questions.No();
  }
  TWindowContext Context(TLanguage* language = nullptr) {
    TWindowContext c;
    c.Language = language;
    c.Questions = &Questions;
    return c;
  }
  TScriptedQuestions Questions;

  THardwareList Hardware;
};
}  // namespace

TEST_F(Slider, AnAnalogueOutputOpensAtItsValueAndAMoveWritesTheRealAtTheNextNotice) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alConfigurator));
  EXPECT_EQ(f.trckbrSoupak_NoLang->maximum(), 1000);
  EXPECT_EQ(f.trckbrSoupak_NoLang->minimum(), 0);
  // The bar runs downwards in tenths of a percent: position 575 stands for (1000 - 575) / 10 =
  // 42.5 %, and 500 for 50.0 %.
  EXPECT_EQ(f.trckbrSoupak_NoLang->value(), 575);
  EXPECT_EQ(f.lblActual_NoLang->text(), QStringLiteral("42.50%"));
  Confirm(true);
  // The label follows at once, but the value waits for the next notice from the communication
  // thread before it is sent.
  f.trckbrSoupak_NoLang->setValue(500);
  EXPECT_EQ(f.lblActual_NoLang->text(), QStringLiteral("50.0%"));
  ASSERT_TRUE(PumpUntil([&] { return ValueWrites() == 1; }));
  // The real 50.0 is 0x42480000, stored with its lowest byte first.
  EXPECT_EQ(Get(paR, 604, 4), (std::vector<uint8_t>{0x00, 0x00, 0x48, 0x42}));
  // A few more polls show that the value is sent once and not repeated with each notice.
  PumpPolls(3);
  EXPECT_EQ(ValueWrites(), 1u);
}

TEST_F(Slider, MovesWithinOneCycleSendOneValueAndTheMouseUpTheLast) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alAdmin));
  // One answer covers all the moves below, since the window asks at the first move after opening
  // and not again.
  Confirm(true);
  f.trckbrSoupak_NoLang->setValue(500);
  // no notice can come between these: they all run before the event loop turns again
  f.trckbrSoupak_NoLang->setValue(450);
  f.trckbrSoupak_NoLang->setValue(400);
  f.trckbrSoupak_NoLangOnMouseUp();
  ASSERT_TRUE(PumpUntil([&] { return ValueWrites() >= 1; }));
  PumpPolls(3);
  EXPECT_EQ(ValueWrites(), 1u);
  // Position 400 is (1000 - 400) / 10 = 60.0. The 50.0 and 55.0 passed on the way are replaced
  // before any notice comes and never reach the controller.
  EXPECT_FLOAT_EQ(RealAt(Get(paR, 604, 4)), 60.0f);
  // back to the composed position: nothing
  f.trckbrSoupak_NoLangOnMouseUp();
  PumpPolls(2);
  EXPECT_EQ(ValueWrites(), 1u);
}

TEST_F(Slider, RefusingTheConfirmationPutsTheThumbBackAndSendsNothing) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alAdmin));
  Confirm(false);
  f.trckbrSoupak_NoLang->setValue(500);
  // The thumb is back at the controller's value as soon as setValue returns, so the bar does not
  // show a value that was refused.
  EXPECT_EQ(f.trckbrSoupak_NoLang->value(), 575);
  PumpPolls(3);
  EXPECT_EQ(ValueWrites(), 0u);
}

TEST_F(Slider, InHaltTheWindowKeepsItsDesignValuesAndSendsNothing) {
  // The status is set before connecting, so the thread finds the controller in HALT from its first
  // contact.
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0; });
  ConnectAndStart();
  ASSERT_EQ(Thread->CommState(), csHalt);
  TfrmScroll f(nullptr, Context());
  EXPECT_FALSE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 42.5f, alAdmin));
  // A failed Setup leaves the bar and labels as designed. The 42.5 passed in is not shown either,
  // and a move has no subscription to be sent through.
  EXPECT_EQ(f.trckbrSoupak_NoLang->maximum(), 100);
  EXPECT_EQ(f.trckbrSoupak_NoLang->value(), 100);
  EXPECT_TRUE(f.lblMax_NoLang->text().isEmpty());
  EXPECT_EQ(f.lblActual_NoLang->text(), QStringLiteral("lblActual"));
  f.trckbrSoupak_NoLang->setValue(50);
  PumpPolls(2);
  EXPECT_EQ(ValueWrites(), 0u);
  EXPECT_EQ(f.Subscription(), nullptr);
}

TEST_F(Slider, WithoutModuleOrGroupTheSetUpFails) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  // Three reasons to fail, one at a time: a module number the hardware list lacks, no group, and
  // no communication thread. None of them may leave a subscription behind.
  EXPECT_FALSE(f.Setup(Thread.get(), &Hardware, Group(), TIOAddress::Make(99, 0, 1), 0.0f, alAdmin));
  EXPECT_FALSE(f.Setup(Thread.get(), &Hardware, nullptr, Address(), 0.0f, alAdmin));
  EXPECT_FALSE(f.Setup(nullptr, &Hardware, Group(), Address(), 0.0f, alAdmin));
  EXPECT_EQ(f.Subscription(), nullptr);
}

TEST_F(Slider, AtAccessLevelZeroTheBarIsDisabledWithTheReason) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  // Setup still succeeds at this level, so the value can be viewed.
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alUser));
  EXPECT_FALSE(f.trckbrSoupak_NoLang->isEnabled());
  EXPECT_FALSE(f.trckbrSoupak_NoLang->toolTip().isEmpty());
  // A disabled widget ignores the user but still takes setValue from code, so this checks that the
  // handlers send nothing either.
  f.trckbrSoupak_NoLang->setValue(500);
  f.trckbrSoupak_NoLangOnMouseUp();
  PumpPolls(2);
  EXPECT_EQ(ValueWrites(), 0u);
}

TEST_F(Slider, AControllerThatStopsAnsweringLeavesTheWindowAndItsValues) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alAdmin));
  Server.Stop();
  // The thread needs some time without answers before it gives up the running state, hence the
  // long limit.
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() != csRun; }, 15000));
  f.trckbrSoupak_NoLang->setValue(500);
  // The move is dropped and not kept for later, so it cannot be sent by surprise when the
  // controller answers again. The label stays at the last value read.
  EXPECT_FALSE(f.Scale()->Pending());
  EXPECT_EQ(f.lblActual_NoLang->text(), QStringLiteral("42.50%"));
}

TEST_F(Slider, EscapeClosesTheWindowAndDropsTheSubscription) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alAdmin));
  const std::size_t before = Thread->Subscriptions();
  // Queued before ShowModal, whose loop delivers the key. Closing has to give back exactly the one
  // subscription that Setup took.
  WhenModal([](QWidget* w) { PressKey(w, Qt::Key_Escape); });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(Thread->Subscriptions(), before - 1);
}

TEST_F(Slider, ADimmerWithoutARangeIsSaidAndNoBarIsShown) {
  Hardware.push_back(ModuleWithGroup(3128, 9, 0, ikAO, 4, paR, 700));
  TIOZarizeni& dimmer = Point(*Hardware[1], 0, 1);
  dimmer.FBType = fbDMR;
  dimmer.FBAddress = 900;
  // The two limits of the dimmer lie 2 and 6 bytes after its block address 900. With both at 0.0
  // no position could be turned into a value, so Setup reports the limits and fails.
  Put(paR, 902, RealBytes(0.0f));
  Put(paR, 906, RealBytes(0.0f));
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  EXPECT_FALSE(f.Setup(Thread.get(), &Hardware, Hardware[1]->Groups[0].get(), TIOAddress::Make(9, 0, 1), 0.0f, alAdmin));
  ASSERT_EQ(Questions.Asked.size(), 1u);
  EXPECT_TRUE(Questions.Asked[0].Error);
  const QString said = QString::fromStdString(Questions.Asked[0].Text);
  EXPECT_TRUE(said.contains(QStringLiteral("no range"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("0.0 / 0.0"))) << said.toStdString();
  EXPECT_EQ(f.Subscription(), nullptr);
}

TEST_F(Slider, AValueTheControllerRefusesIsToldInTheWindowUntilOneIsTaken) {
  ConnectAndStart();
  TfrmScroll f(nullptr, Context());
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Group(), Address(), 0.0f, alAdmin));
  f.show();
  EXPECT_FALSE(f.lblFailed_NoLang->isVisible());
  // Keeps the normal answer to writes, so it can be put back after the refusals.
  const TVcAnswerer writes = Controller.Answerer(12);
  Controller.SetHandler(12, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  Confirm(true);
  f.trckbrSoupak_NoLang->setFocus();
  // A key moves the bar as a user would, and the confirmation comes with it. The second key press
  // below needs no new answer.
  QTest::keyClick(f.trckbrSoupak_NoLang, Qt::Key_PageUp);
  ASSERT_TRUE(PumpUntil([&] { return f.lblFailed_NoLang->isVisible(); }));
  EXPECT_TRUE(f.lblFailed_NoLang->text().contains(f.lblActual_NoLang->text())) << f.lblFailed_NoLang->text().toStdString();
  // The refused write left the memory as it was, while the notice names the value that was tried.
  EXPECT_FLOAT_EQ(RealAt(Get(paR, 604, 4)), 42.5f);
  Controller.SetAnswerer(12, writes);
  QTest::keyClick(f.trckbrSoupak_NoLang, Qt::Key_PageUp);
  ASSERT_TRUE(PumpUntil([&] { return !f.lblFailed_NoLang->isVisible(); }));
  EXPECT_NE(RealAt(Get(paR, 604, 4)), 42.5f);
  f.hide();
}

TEST_F(Slider, TheCzechWindowAt150PercentFontFitsItsLabels) {
  // Both folders are fresh test directories set before a language is chosen, so files of an
  // installed program cannot influence the texts.
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("program"));
  lang.SetLanguage(1029);
  TFontScale scale(150);
  Hardware.push_back(ModuleWithGroup(3128, 8, 0, ikAI, 4, paR, 700));
  Point(*Hardware[1], 0, 0).Data.Emplace<TDataAI>().InputType = 131;
  ConnectAndStart();
  TfrmScroll f(nullptr, Context(&lang));
  ASSERT_TRUE(f.Setup(Thread.get(), &Hardware, Hardware[1]->Groups[0].get(), TIOAddress::Make(8, 0, 0), 5000.0f,
                      alAdmin));
  // The value 5000.0 passed to Setup is shown in volts, divided by 1000.
  EXPECT_EQ(f.lblActual_NoLang->text(), QStringLiteral("5.0000 V"));
  f.show();
  QApplication::processEvents();
  // Compares the width of each text in its own font with the room inside its label, so a text cut
  // off at 150 % fails the test.
  for (QLabel* l : {f.lblMax_NoLang, f.lblActual_NoLang, f.lblMin_NoLang})
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
  EXPECT_FALSE(SaveScreenshot(&f, "frmScroll_cs_150").empty());
  f.hide();
}
