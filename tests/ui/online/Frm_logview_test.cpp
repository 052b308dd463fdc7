// The event log viewer offscreen against the virtual controller: the full reading of both rings,
// following, the reset, the exports and a picture in Czech at 150 % font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "ScriptedQuestions.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "tools/virtual-controller/VcLogRings.h"
#include "ui/online/Frm_logview.h"

namespace {
// Reads in binary so that line ends and UTF-8 text arrive unchanged. False means the file could
// not be opened, and text is then left as it was; an empty file gives true and an empty text.
bool ReadFileText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Gives the same start time for each test, moved by whole seconds. The viewer shows Stamp(0) as
// 14:07:09.250 on 5.03.2011, so Stamp(3) is expected as 14:07:12.250.
double Stamp(int seconds = 0) {
  const uint8_t bytes[8] = {0x00, 0x00, 0x50, 0xE3, 0x90, 0x5C, 0xD3, 0x41};
  double d;
  std::memcpy(&d, bytes, 8);
  return d + seconds;
}

class LogView : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    ConnectedWindowTest::SetUp();
    Dir = MakeTestDir("logview");
    setenv("OXR_MY_DOCUMENTS", (Dir + "/documents").c_str(), 1);
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxr");
  }
  void AddEvent(int seconds, uint16_t id) {
    Controller.WithMemory(
        [&](TVcMemory& m) { VcAddLogRecord(m, vc::EventLogRing, vc::EventRecordSize, Stamp(seconds), id); });
  }
  void AddIO(int seconds, uint32_t io) {
    Controller.WithMemory([&](TVcMemory& m) { VcAddLogRecord(m, vc::IOLogRing, vc::IORecordSize, Stamp(seconds), io); });
  }
  // A viewer on the thread with a clock the test moves.
  TWindowContext Context(TAccessLevel level = alAdmin, TLanguage* lang = nullptr) {
    TWindowContext c;
    c.Language = lang;
    c.ProjectIni = Project.get();
    c.CommThread = Thread.get();
    c.AccessLevel = level;
    c.Questions = &Questions;
    return c;
  }
  std::unique_ptr<TfrmLogView> Open(TAccessLevel level = alAdmin, TLanguage* lang = nullptr) {
    // Clock and pause are replaced before Setup and show, so no step of the viewer runs on real
    // time first. The clock reads Now from the fixture: time stands still until a test moves it.
    // The short pause keeps the reset test quick.
    auto f = std::make_unique<TfrmLogView>(nullptr, Context(level, lang));
    f->Clock = [this] { return Now; };
    f->ResetPauseMs = 50;
    f->Setup(Context(level, lang));
    f->show();
    return f;
  }
  // The reload button is enabled again when a reading ends, whether it succeeded or not, so a test
  // must still check the lines. False means the wait ran out.
  bool Idle(const TfrmLogView& f) { return PumpUntil([&] { return f.btnReload->isEnabled(); }); }

  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  TScriptedQuestions Questions;
  uint64_t Now = 10000;
};
}  // namespace

TEST_F(LogView, BothRingsAreMergedByTimeThenFollowedARecordASecond) {
  AddEvent(3, 501);
  AddIO(1, 0x00010002);
  AddEvent(1, 502);  // equal to the IO record's stamp, listed later: above it
  Controller.WithMemory([](TVcMemory& m) { VcAddLogRecord(m, vc::IOLogRing, vc::IORecordSize, 0.0, 1); });
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(Idle(*f));
  const std::vector<std::string> lines = f->Lines();
  ASSERT_EQ(lines.size(), 3u) << "the record without a time is left out";
  // The first line is the IO record, which has no text here, and the second is event 502 with the
  // same stamp. The event ring is read first, and an IO record goes above an event of equal time.
  // Event 501, added first but two seconds later, comes last.
  EXPECT_EQ(lines[0], " 5.03.2011  14:07:10.250    ");
  EXPECT_EQ(lines[1], " 5.03.2011  14:07:10.250    ? ? ? ? ? ? ? ? ?");
  EXPECT_EQ(lines[2], " 5.03.2011  14:07:12.250    ? ? ? ? ? ? ? ? ?");
  EXPECT_TRUE(f->EventFollowSub()->Enabled);
  EXPECT_EQ(f->EventReadSub(), nullptr);
  EXPECT_EQ(f->IOReadSub(), nullptr);

  PumpPolls(2);  // the followers' first steps, which find nothing new, start their clocks
  for (int i = 0; i < 3; ++i) AddEvent(10 + i, 600);
  PumpPolls(3);
  EXPECT_EQ(f->Lines().size(), 3u) << "within the second nothing is followed";
  for (std::size_t want = 4; want <= 6; ++want) {
    // 1001 ms puts the clock just past the one-second limit. Three events are waiting, yet one
    // step of the clock may bring in only one; the polls after it prove that no second record
    // slips through. The last, Stamp(12), shows as 14:07:21.250.
    Now += 1001;
    ASSERT_TRUE(PumpUntil([&] { return f->Lines().size() == want; })) << want;
    PumpPolls(2);
    EXPECT_EQ(f->Lines().size(), want) << "one record a second";
  }
  EXPECT_EQ(f->Lines().back(), " 5.03.2011  14:07:21.250    ? ? ? ? ? ? ? ? ?");
  f->close();
  EXPECT_EQ(f->EventFollowSub(), nullptr);
}

TEST_F(LogView, AnEmptyEventRingGivesNoLineAndTheIORingIsReadAfterIt) {
  for (int i = 0; i < 25; ++i) AddIO(i, 0x00010000 + static_cast<uint32_t>(i));
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(Idle(*f));
  EXPECT_EQ(f->Lines().size(), 25u);
  EXPECT_EQ(f->Lines().front().substr(0, 24), " 5.03.2011  14:07:09.250");
}

TEST_F(LogView, DisagreeingHeaderCopiesListNothingAndStopTheFollowerUntilTheyAgree) {
  AddEvent(1, 1);
  // Only the first of the two header copies is altered. The event is still in the ring, but with
  // copies that disagree the viewer can't tell where the records lie, so it lists none.
  Controller.WithMemory([](TVcMemory& m) {
    TVcLogHeader first = VcLogHeader(m, vc::EventLogRing, 0);
    first.Check = static_cast<uint16_t>(first.Check + 7);
    VcPutLogHeader(m, vc::EventLogRing, 0, first);
  });
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(Idle(*f));
  EXPECT_TRUE(f->Lines().empty());
  AddIO(5, 3);  // the IO ring still follows; the event ring's copies agree again with its next record
  Now += 1001;
  ASSERT_TRUE(PumpUntil([&] { return f->Lines().size() == 1; }));
}

TEST_F(LogView, AControllerThatStopsDuringTheReadingLeavesTheLinesAndGivesTheButtonsBack) {
  Controller.WithMemory([](TVcMemory& m) {
    // 900 records make the reading long enough for the server to stop in the middle of it. The
    // longer wait further down leaves time for the link to give up on its unanswered requests.
    for (int i = 0; i < 900; ++i) VcAddLogRecord(m, vc::EventLogRing, vc::EventRecordSize, Stamp(i), 1);
  });
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(PumpUntil([&] { return f->Lines().size() >= 20; }));
  Server.Stop();
  ASSERT_TRUE(PumpUntil([&] { return f->btnReload->isEnabled(); }, 20000));
  EXPECT_GE(f->Lines().size(), 20u);
  EXPECT_LT(f->Lines().size(), 900u);
  EXPECT_TRUE(f->lblStatus_NoLang->isVisibleTo(f.get()));
  EXPECT_FALSE(f->pbStatus_NoLang->isVisibleTo(f.get()));
}

TEST_F(LogView, AResetAsksAndRestartsBothRingsInTheController) {
  AddEvent(1, 1);
  AddIO(2, 2);
  ConnectAndStart();
  auto f = Open(alConfigurator);
  ASSERT_TRUE(Idle(*f));
  ASSERT_EQ(f->Lines().size(), 2u);
  // Refusing must leave the controller's record count at 1. After Yes both headers are already
  // empty when the click returns, while the list empties only once the rings have been read again,
  // which needs the pump.
  Questions.No();
  f->btnResetClick();
  PumpPolls(2);
  Controller.WithMemory([](TVcMemory& m) { EXPECT_EQ(VcLogHeader(m, vc::EventLogRing, 1).Count, 1); });
  Questions.Yes();
  f->btnResetClick();
  const auto asked = Questions.Texts(TScriptedQuestions::TKind::Confirm);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[1].empty());
  Controller.WithMemory([](TVcMemory& m) {
    EXPECT_EQ(VcLogHeader(m, vc::EventLogRing, 1).Count, 0);
    EXPECT_EQ(VcLogHeader(m, vc::IOLogRing, 1).Count, 0);
  });
  ASSERT_TRUE(PumpUntil([&] { return f->Lines().empty() && f->btnReload->isEnabled(); }));
}

TEST_F(LogView, AResetWithoutTheLinkDeletesNothingAndSaysWhy) {
  AddEvent(1, 1);
  ConnectAndStart();
  auto f = Open(alConfigurator);
  ASSERT_TRUE(Idle(*f));
  // The link ends while the viewer is still open, so the reset gets past its question and then
  // fails. The status has to give the reason, the button has to come back, and the event has to
  // remain in the controller.
  Thread->Terminate();
  Questions.Yes();
  f->btnResetClick();
  EXPECT_TRUE(f->lblStatus_NoLang->isVisibleTo(f.get()));
  EXPECT_EQ(f->lblStatus_NoLang->text().toStdString(),
            "The logs in the controller could not be deleted. The controller is not connected: the communication "
            "thread is ending");
  EXPECT_TRUE(f->btnReload->isEnabled());
  Controller.WithMemory([](TVcMemory& m) { EXPECT_EQ(VcLogHeader(m, vc::EventLogRing, 1).Count, 1); });
}

TEST_F(LogView, ARingTheControllerEmptiedIsReadAgainNotFollowedThroughItsEmptyPlaces) {
  for (int i = 0; i < 3; ++i) AddEvent(i, 501);
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(Idle(*f));
  ASSERT_EQ(f->Lines().size(), 3u);
  // Lets the follower take its first step, so it already holds a position in the ring when the
  // controller empties it. Going on from there would list empty places, seen as lines with
  // "d.m.r"; the loop checks for these after every step. The viewer must notice the reset, read
  // the ring again and then follow the new event.
  PumpPolls(2);
  Controller.WithMemory([](TVcMemory& m) { VcResetLogRing(m, vc::EventLogRing, vc::DefaultLogCapacity); });
  for (int second = 0; second < 5; ++second) {
    Now += 1001;
    PumpPolls(3);
    for (const std::string& line : f->Lines()) EXPECT_EQ(line.find("d.m.r"), std::string::npos) << line;
  }
  ASSERT_TRUE(PumpUntil([&] { return f->Lines().empty() && f->btnReload->isEnabled(); }));
  AddEvent(20, 502);
  Now += 1001;
  ASSERT_TRUE(PumpUntil([&] { return f->Lines().size() == 1u; }));
  EXPECT_EQ(f->Lines()[0].substr(0, 24), " 5.03.2011  14:07:29.250");
}

TEST_F(LogView, AtUserLevelTheResetIsDisabledAndSaysWhy) {
  ConnectAndStart();
  auto f = Open(alUser);
  ASSERT_TRUE(Idle(*f));
  EXPECT_FALSE(f->btnReset->isEnabled());
  EXPECT_FALSE(f->btnReset->toolTip().isEmpty());
  // Calls the handler directly, past the disabled button. The handler must check the level itself
  // and stop before it asks anything.
  f->btnResetClick();
  EXPECT_TRUE(Questions.Asked.empty());
}

TEST_F(LogView, SetupAgainKeepsOneFollowerPerRingAndAnEndedThreadLeavesTheHandlesInert) {
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(Idle(*f));
  const std::size_t subscribed = Thread->Subscriptions();
  f->Setup(Context());
  EXPECT_EQ(Thread->Subscriptions(), subscribed);
  // The viewer is told before the thread is destroyed, so that it lets go of its subscriptions
  // while they still exist. The later Setup builds a new context and so takes the new thread's
  // pointer; the old one must not be used again.
  f->ThreadEnded();
  Thread.reset();
  EXPECT_FALSE(f->btnReload->isEnabled());
  AddEvent(4, 9);
  ConnectAndStart();
  f->Setup(Context());
  ASSERT_TRUE(PumpUntil([&] { return f->Lines().size() == 1 && f->btnReload->isEnabled(); }))
      << "a new connection is read again";
  f->close();
  EXPECT_EQ(f->EventFollowSub(), nullptr);
}

TEST_F(LogView, ExportsProposeASafeProjectNameAndWriteTextAndCsv) {
  AddEvent(1, 1);
  AddIO(2, 2);
  ConnectAndStart();
  auto f = Open();
  ASSERT_TRUE(Idle(*f));
  using K = TScriptedQuestions::TKind;
  Questions.Choose(Dir + "/documents/modulelist").No();
  f->btnExportClick();
  ASSERT_EQ(Questions.Texts(K::PickFile).size(), 1u);
  EXPECT_EQ(Questions.Texts(K::PickFile)[0], Dir + "/documents/modulelist");
  std::string text;
  ASSERT_TRUE(ReadFileText(Dir + "/documents/modulelist.txt", text));
  EXPECT_NE(text.find("? ? ? ? ? ? ? ? ?"), std::string::npos);
  EXPECT_EQ(Questions.Texts(K::Confirm).size(), 1u) << "the open question";

  Project->WriteString("SETUP", "NAME", "Dům: A/B?");
  // The colon, the slash and the question mark each become an underscore, while the letter ů and
  // the space stay: "Dům: A/B?" gives "Dům_ A_B_". The slash matters most, as it would otherwise
  // name a subfolder.
  const std::string proposed = Dir + "/documents/Dům_ A_B_";
  Questions.Choose(proposed).No();
  f->btnXMLClick();
  ASSERT_EQ(Questions.Texts(K::PickFile).size(), 2u);
  EXPECT_EQ(Questions.Texts(K::PickFile)[1], proposed);
  std::string csv;
  ASSERT_TRUE(ReadFileText(proposed + ".csv", csv));
  // In the CSV a comma stands between time and text, where the window's lines have four spaces.
  EXPECT_NE(csv.find(" 5.03.2011  14:07:10.250,? ? ? ? ? ? ? ? ?"), std::string::npos) << csv;
  EXPECT_EQ(Questions.Texts(K::Confirm).size(), 2u);
  EXPECT_TRUE(Questions.AllAnswered());
}

TEST_F(LogView, InCzechAt150PercentFont) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("logview_appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("logview_program"));
  lang.SetLanguage(1029);
  TFontScale scale(150);
  // Language and font scale are set up before the window is opened, and the events lie 37 seconds
  // apart, so the IO record at 5 seconds falls between the first two.
  for (int i = 0; i < 30; ++i) AddEvent(i * 37, 9);
  AddIO(5, 7);
  ConnectAndStart();
  auto f = Open(alAdmin, &lang);
  ASSERT_TRUE(Idle(*f));
  EXPECT_EQ(f->btnReload->text().toStdString(), "Obnovit");
  EXPECT_LE(f->minimumSizeHint().width(), 1024);
  EXPECT_LE(f->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(f.get(), "frmLogView_cs_150").empty());
}
