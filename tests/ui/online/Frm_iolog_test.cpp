// The IO archive window offscreen: the set-up page off line and its close question, and against
// the virtual controller the download, the clearing and pictures of both pages in Czech at 150 %.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <cstring>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "tests/online/OnlineFixture.h"
#include "FormScreenshot.h"
#include "ScriptedQuestions.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "link/Fce_iolog.h"
#include "platform/FileIO.h"
#include "common/Functions.h"
#include "platform/IniFile.h"
#include "tools/virtual-controller/VcLogRings.h"
#include "ui/online/Frm_iolog.h"

namespace {
// A fixed controller time as a double counted in seconds. The bytes are copied as they lie in
// memory, so the value is exact but assumes a little-endian host. Whole seconds can be added
// without touching the fraction.
double Stamp(int seconds = 0) {
  const uint8_t bytes[8] = {0x00, 0x00, 0x50, 0xE3, 0x90, 0x5C, 0xD3, 0x41};
  double d;
  std::memcpy(&d, bytes, 8);
  return d + seconds;
}

// Gives each test a fresh project file in its own folder and scripted answers in place of message
// boxes. The documents folder is redirected below the same folder, so exports land there and the
// proposed path can be checked exactly.
class IOLog : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    ConnectedWindowTest::SetUp();
    Dir = MakeTestDir("iolog");
    setenv("OXR_MY_DOCUMENTS", (Dir + "/documents").c_str(), 1);
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxr");
  }
  TWindowContext Context(TPLCCommThread* thread, TAccessLevel level = alAdmin, TLanguage* lang = nullptr,
                         THardwareList* hardware = nullptr) {
    TWindowContext c;
    c.Language = lang;
    c.ProjectIni = Project.get();
    c.Hardware = hardware;
    c.CommThread = thread;
    c.AccessLevel = level;
    c.Questions = &Questions;
    return c;
  }
  // The connection has to be started before the context is built, because the context takes the
  // thread's pointer at that moment. Off line the pointer is null, which is how the window knows
  // it has no controller.
  std::unique_ptr<TfrmIOLog> Make(bool online, TAccessLevel level = alAdmin, TLanguage* lang = nullptr) {
    if (online) ConnectAndStart();
    auto f = std::make_unique<TfrmIOLog>(nullptr, Context(online ? Thread.get() : nullptr, level, lang));
    f->RefreshControls();
    return f;
  }
  // Writes one named archive slot, then count records, then the header that makes them valid. Each
  // record's value is its own index, low byte first: record 300 is stored as 44, 1, 0, 0. A test
  // can therefore tell from a row's value which place in the ring it was read from. It works on
  // the controller's memory, so it may run before or after Make.
  void Fill(uint16_t next, uint16_t count) {
    Controller.WithMemory([&](TVcMemory& m) {
      VcPutArchiveSlot(m, 0, {0, 1000, 0, "Teplota kotle"});
      for (uint16_t j = 0; j < count; ++j) {
        const uint8_t value[4] = {static_cast<uint8_t>(j), static_cast<uint8_t>(j >> 8), 0, 0};
        VcPutArchiveRecord(m, j, Stamp(j), 0, value);
      }
      VcPutArchiveHeader(m, 1, next, count);
    });
  }
  // Does the two steps of a typed change: the new text, then the handler that carries the fields
  // into the selected slot and its row in the list.
  void Edit(TfrmIOLog& f, const QString& caption) {
    f.edtNazevIO->setText(caption);
    f.OnDataChange();
  }

  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  TScriptedQuestions Questions;
};
using K = TScriptedQuestions::TKind;
}  // namespace

TEST_F(IOLog, OffLineOnlyTheSetUpPageIsUsableAndFillingMarksNothing) {
  auto f = Make(false);
  EXPECT_FALSE(f->pgc_NoLang->isTabVisible(f->pgc_NoLang->indexOf(f->tsIOLog_Data)));
  EXPECT_FALSE(f->btnReadData->isEnabled());
  EXPECT_FALSE(f->btnClearDBX->isEnabled());
  EXPECT_EQ(f->lvIOList->topLevelItemCount(), 24);
  EXPECT_FALSE(f->Modified()) << "filling the fields changes nothing";
  // Selecting another slot refills the fields from code, which must not count as an edit;
  // otherwise merely looking through the slots would raise the close question.
  f->lvIOList->setCurrentItem(f->lvIOList->topLevelItem(3));
  EXPECT_FALSE(f->Modified());
  Edit(*f, QStringLiteral("Kotel"));
  f->medtRefresh->setText(QStringLiteral("01:02:03"));
  f->OnDataChange();
  EXPECT_TRUE(f->Modified());
  EXPECT_EQ(f->lvIOList->topLevelItem(3)->text(0), QStringLiteral("Kotel"));
  EXPECT_EQ(f->lvIOList->topLevelItem(3)->text(1), QStringLiteral("01:02:03"));
  // ShowModal blocks until the window closes, so the click is handed over beforehand and runs once
  // the window is up. OK then saves: 01:02:03 is 3600 + 120 + 3 = 3723 seconds, stored as 3723000
  // ms.
  WhenModal([&](QWidget*) { f->btnOK_GlobalLang->click(); });
  EXPECT_EQ(f->ShowModal(), mrOk);
  TIOLogList saved;
  LoadIOLogSetup(Project->FileName(), &saved);
  EXPECT_EQ(saved[3].Caption, "Kotel");
  EXPECT_EQ(saved[3].IntervalMs, 3723000);
}

// A slot the project does not name shows "not used" in the window's language, in the list and its
// field, and is stored as before when another of its fields is changed.
TEST_F(IOLog, AnUnusedSlotIsNamedInTheWindowsLanguageAndStoredAsBefore) {
  const struct {
    int Lcid;
    const char* Shown;
  } cases[] = {{1029, "nepoužito"}, {1033, "not used"}};
  for (const auto& c : cases) {
    auto language = BuiltInLanguage(c.Lcid);
    // Each language gets its own empty project, so the second pass can't find the interval the
    // first one stored. Only the interval is edited here, and the caption must still be stored as
    // the English "not used", not as the translated words on screen.
    Project = std::make_unique<TMemIniFile>(MakeTestDir("iolog_unused_" + std::to_string(c.Lcid)) + "/project.oxr");
    auto f = Make(false, alAdmin, language.get());
    EXPECT_EQ(f->lvIOList->topLevelItem(1)->text(0).toStdString(), c.Shown) << c.Lcid;
    f->lvIOList->setCurrentItem(f->lvIOList->topLevelItem(1));
    EXPECT_EQ(f->edtNazevIO->text().toStdString(), c.Shown) << c.Lcid;
    f->medtRefresh->setText(QStringLiteral("00:00:05"));
    f->OnDataChange();
    WhenModal([&](QWidget*) { f->btnOK_GlobalLang->click(); });
    EXPECT_EQ(f->ShowModal(), mrOk) << c.Lcid;
    TIOLogList saved;
    LoadIOLogSetup(Project->FileName(), &saved);
    EXPECT_EQ(saved[1].Caption, "not used") << c.Lcid;
    EXPECT_EQ(saved[1].IntervalMs, 5000) << c.Lcid;
  }
}

// The interval field shows its empty places as zeros and is read as shown; one past its limits
// shows the stored time once it is left, in the field and in the row.
TEST_F(IOLog, ATypedIntervalKeepsItsZerosAndShowsWhatIsStored) {
  auto f = Make(false);
  WhenModal([&](QWidget*) {
    f->lvIOList->setCurrentItem(f->lvIOList->topLevelItem(2));
    f->medtRefresh->setFocus();
    QTest::keyClick(f->medtRefresh, Qt::Key_Home);
    // Typing from the first place overwrites the field and the row follows key by key. The second
    // entry changes only hours and minutes, giving 00:75:00; 75 minutes is past the limit, so the
    // row shows 00:59:00 at once. The field itself is checked after Return. The saved value is 59
    // * 60 * 1000 = 3540000 ms.
    QTest::keyClicks(f->medtRefresh, QStringLiteral("10:00:00"));
    EXPECT_EQ(f->lvIOList->topLevelItem(2)->text(1), QStringLiteral("10:00:00"));
    QTest::keyClick(f->medtRefresh, Qt::Key_Home);
    QTest::keyClicks(f->medtRefresh, QStringLiteral("00:75"));
    EXPECT_EQ(f->lvIOList->topLevelItem(2)->text(1), QStringLiteral("00:59:00"));
    QTest::keyClick(f->medtRefresh, Qt::Key_Return);
    EXPECT_EQ(f->medtRefresh->displayText(), QStringLiteral("00:59:00"));
    f->btnOK_GlobalLang->click();
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  TIOLogList saved;
  LoadIOLogSetup(Project->FileName(), &saved);
  EXPECT_EQ(saved[2].IntervalMs, 3540000);
}

TEST_F(IOLog, ACancelWithChangesAsksNoDiscardsCancelStays) {
  auto f = Make(false);
  Edit(*f, QStringLiteral("Změna"));
  // The answers are used in order, one for each click on Cancel: the first keeps the window open,
  // the second closes it without writing the set-up file.
  Questions.Press(mrCancel).Press(mrNo);
  WhenModal([&](QWidget*) {
    f->btnCancel_GlobalLang->click();
    EXPECT_TRUE(f->isVisible()) << "Cancel keeps the window";
    f->btnCancel_GlobalLang->click();
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(Questions.Texts(K::Ask).size(), 2u);
  EXPECT_TRUE(Questions.AllAnswered());
  EXPECT_FALSE(FileExists(IOLog_FileName(Project->FileName()))) << "No discards";
}

TEST_F(IOLog, AnUnwritableSetUpFileKeepsTheWindowWithItsEdits) {
  auto f = Make(false);
  ASSERT_TRUE(ForceDirectories(IOLog_FileName(Project->FileName())));  // a folder where the file goes
  Edit(*f, QStringLiteral("Kotel"));
  // This answer is for the close question that Cancel raises later. The failed write is only told,
  // with nothing to choose, and the edits stay so the user can try again.
  Questions.Press(mrNo);
  WhenModal([&](QWidget*) {
    f->btnOK_GlobalLang->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified());
    ASSERT_EQ(Questions.Asked.size(), 1u);
    EXPECT_EQ(Questions.Asked[0].Kind, K::Tell);
    EXPECT_TRUE(Questions.Asked[0].Error) << "the write's failure is told";
    f->btnCancel_GlobalLang->click();
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_TRUE(Questions.AllAnswered());
}

TEST_F(IOLog, TheDownloadListsTheRingInTimeOrderAndTheLabelSpansIt) {
  // With next at 5 the reading starts at record 5, runs to 199, wraps to 0 and ends at 4. The
  // order comes from the place in the ring, not from sorting the stamps: the last row, 4, carries
  // an earlier stamp than the first. The label takes its two ends the same way.
  Fill(5, 200);
  auto f = Make(true);
  f->show();
  ASSERT_NE(f->LabelSub(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return f->lblDateTimeInterval_NoLang->text().contains("-->"); }));
  EXPECT_TRUE(f->lblDateTimeInterval_NoLang->text().endsWith(
      QString::fromStdString(" : " + PlcDateTimeText(Stamp(5)) + " --> " + PlcDateTimeText(Stamp(4)))));
  f->DatagramsPerNotice = 3;
  f->btnReadDataClick();
  EXPECT_FALSE(f->btnReadData->isEnabled());
  EXPECT_TRUE(f->btnStopRead->isEnabled());
  ASSERT_TRUE(PumpUntil([&] { return !f->Downloading(); }));
  ASSERT_EQ(f->Rows().size(), 200u);
  EXPECT_EQ(f->Rows().front().Value, "5");
  EXPECT_EQ(f->Rows().back().Value, "4");
  // The project in this test names no slot, so this caption can only have come from the
  // controller's archive.
  EXPECT_EQ(f->Rows().front().Caption, "Teplota kotle");
  EXPECT_EQ(f->lvLog->model()->rowCount(), 200);
  EXPECT_TRUE(f->btnReadData->isEnabled());
  EXPECT_TRUE(f->btnClearDBX->isEnabled());
  EXPECT_FALSE(f->pbProgress_NoLang->isVisible());

  // The chosen name has no extension; the export adds .csv. The second answer declines the
  // question that follows the export.
  Questions.Choose(Dir + "/documents/modulelist", 2).No();
  f->btnExportClick();
  EXPECT_EQ(Questions.Texts(K::PickFile), std::vector<std::string>{Dir + "/documents/modulelist"});
  EXPECT_TRUE(FileExists(Dir + "/documents/modulelist.csv"));
}

TEST_F(IOLog, StopEndsTheDownloadWithTheRowsReadAndAnEmptyArchiveGivesTheButtonsBack) {
  auto f = Make(true);
  f->show();
  f->btnReadDataClick();
  ASSERT_TRUE(PumpUntil([&] { return !f->Downloading(); }));
  EXPECT_TRUE(f->Rows().empty());
  EXPECT_TRUE(f->btnReadData->isEnabled());

  Fill(0, 3000);
  // One datagram for each notice keeps the steps small, so the pump returns after some 30 rows
  // with most of the 3000 records still unread and Stop has a download to interrupt.
  f->DatagramsPerNotice = 1;
  f->btnReadDataClick();
  ASSERT_TRUE(PumpUntil([&] { return f->Rows().size() >= 30; }));
  f->btnStopReadClick();
  EXPECT_FALSE(f->Downloading());
  EXPECT_LT(f->Rows().size(), 3000u);
  EXPECT_TRUE(f->lblStatus_NoLang->isVisibleTo(f.get()));
  EXPECT_TRUE(f->btnReadData->isEnabled());
}

TEST_F(IOLog, ClearAsksAndWritesAnEmptyHeader) {
  Fill(5, 200);
  auto f = Make(true, alConfigurator);
  f->show();
  // The first click is refused and must start nothing; the second is accepted. Clearing runs on
  // after the click returns, so the buttons stay disabled until it is done, and the result is read
  // from the controller's own memory.
  Questions.No().Yes();
  f->btnClearDBXClick();
  EXPECT_FALSE(f->Clearing());
  f->btnClearDBXClick();
  EXPECT_TRUE(f->Clearing());
  EXPECT_FALSE(f->btnReadData->isEnabled());
  ASSERT_TRUE(PumpUntil([&] { return !f->Clearing(); }));
  std::vector<uint8_t> header;
  Controller.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(vc::IOArchiveRing, 17, header); });
  EXPECT_EQ(header, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(f->btnClearDBX->isEnabled());
}

TEST_F(IOLog, AtUserLevelClearIsDisabledAndSaysWhy) {
  auto f = Make(true, alUser);
  EXPECT_TRUE(f->btnReadData->isEnabled());
  EXPECT_FALSE(f->btnClearDBX->isEnabled());
  EXPECT_FALSE(f->btnClearDBX->toolTip().isEmpty());
}

TEST_F(IOLog, AfterOkNoNoticeReachesTheClosedWindow) {
  auto f = Make(true);
  // Counted before the window is shown, because showing it is what adds the label's subscription.
  // After OK the count must be back at this value, or the thread would go on notifying a closed
  // window.
  const std::size_t before = Thread->Subscriptions();
  WhenModal([&](QWidget*) {
    EXPECT_EQ(Thread->Subscriptions(), before + 1);
    f->btnOK_GlobalLang->click();
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->LabelSub(), nullptr);
  EXPECT_EQ(Thread->Subscriptions(), before);
}

TEST_F(IOLog, BothPagesInCzechAt150PercentFont) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("iolog_appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("iolog_program"));
  lang.SetLanguage(1029);
  // The scale is set before the window is made, so its layout is computed with the larger font.
  // The language is declared earlier than the window and so outlives it.
  TFontScale scale(150);
  Fill(0, 40);
  auto f = Make(true, alAdmin, &lang);
  f->show();
  EXPECT_EQ(f->btnReadData->text().toStdString(), "Stáhnout archivovaná data");
  EXPECT_LE(f->minimumSizeHint().width(), 1024);
  EXPECT_LE(f->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(f.get(), "frmIOLog_cs_150_setup").empty());
  f->pgc_NoLang->setCurrentWidget(f->tsIOLog_Data);
  f->btnReadDataClick();
  ASSERT_TRUE(PumpUntil([&] { return !f->Downloading(); }));
  ASSERT_TRUE(PumpUntil([&] { return f->lblDateTimeInterval_NoLang->text().contains("-->"); }));
  EXPECT_FALSE(SaveScreenshot(f.get(), "frmIOLog_cs_150_data").empty());
  Questions.Press(mrNo);
  f->close();
}

TEST_F(IOLog, ThePickersClearStoresNoPointAndShowsAnEmptyText) {
  THardwareList hardware;
  hardware.push_back(ModuleWithGroup(3128, 7, 0, ikDI, 4, paX, 10));
  TIOLogList setup;
  LoadIOLogSetup(Project->FileName(), &setup);
  setup[0].IO = TIOAddress::Make(7, 0, 1);
  ASSERT_TRUE(SaveIOLogSetup(Project->FileName(), setup));
  // Built directly because Make passes no hardware list, and the point at module 7 needs one to be
  // shown as text. The set-up is saved first so that the window finds the point when it loads slot
  // 0.
  TfrmIOLog f(nullptr, Context(nullptr, alAdmin, nullptr, &hardware));
  f.RefreshControls();
  EXPECT_FALSE(f.edtIO->text().isEmpty());
  EXPECT_FALSE(f.Modified());
  // Has to be registered before btnIOClick, which opens the picker as a modal dialog and returns
  // only after it closes.
  WhenModal([](QWidget* picker) {
    auto* clear = picker->findChild<QPushButton*>("btnClear");
    ASSERT_NE(clear, nullptr);
    clear->click();
  });
  f.btnIOClick();
  EXPECT_TRUE(f.edtIO->text().isEmpty());
  EXPECT_EQ(f.Presenter().Slots()[0].IO.FullAddress, TIOAddress::None);
  EXPECT_TRUE(f.Modified());
}
