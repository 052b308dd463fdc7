// The monitor window offscreen against the virtual controller: its views, the refresh of the
// visible grid at the notices, the copy, and a picture of every view in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QClipboard>

#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "ui/online/Frm_monitor.h"

namespace {
class Monitor : public ConnectedWindowTest {
 protected:
  QString Cell(const TfrmMonitor& f, TMonitorGrid grid, int row, int column) {
    QAbstractItemModel* m = f.Grid(grid)->model();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
  }
};
}  // namespace

TEST_F(Monitor, ThreeViewsOrTwelveWithTheChordOrDebugMode) {
  TfrmMonitor plain(nullptr, nullptr, nullptr, false);
  EXPECT_EQ(plain.cbbMonitorSelect->count(), 3);
  EXPECT_EQ(plain.grdBitsMonitor->contextMenuPolicy(), Qt::DefaultContextMenu);
  TfrmMonitor chord(nullptr, nullptr, nullptr, true);
  EXPECT_EQ(chord.cbbMonitorSelect->count(), 12);
  EXPECT_EQ(chord.grdBitsMonitor->contextMenuPolicy(), Qt::CustomContextMenu);
  const uint8_t saved = DebugMode;
  DebugMode = 1;
  TfrmMonitor debug(nullptr, nullptr, nullptr, false);
  EXPECT_EQ(debug.cbbMonitorSelect->count(), 12);
  DebugMode = saved;
}

TEST_F(Monitor, OnlyTheVisibleViewIsRefreshedAtTheNotices) {
  ConnectAndStart();
  TfrmMonitor f(Thread.get(), nullptr, nullptr, true);
  ASSERT_NE(f.Subscription(), nullptr);
  const uint16_t bits = f.Views().Map().Word(TOrvanMap::IndxDataSpaceNoREM);
  Put(paR, bits, {0x00, 0x01, 0x00, 0x00});
  ASSERT_TRUE(PumpUntil([&] { return Cell(f, TMonitorGrid::Bits, 8, 1) == "1"; }));
  EXPECT_EQ(Cell(f, TMonitorGrid::Bits, 8, 0), "bit 9");
  EXPECT_EQ(f.VisibleGrid(), f.grdBitsMonitor);
  EXPECT_FALSE(f.grdSystem->isVisibleTo(&f));
  f.cbbMonitorSelect->setCurrentIndex(10);
  EXPECT_EQ(f.VisibleGrid(), f.sgCOMM_Monitor);
  ASSERT_TRUE(PumpUntil([&] { return !Cell(f, TMonitorGrid::Comm, 3, 1).isEmpty(); }));
  Put(paR, bits, {0x00, 0x00, 0x00, 0x00});
  PumpPolls(3);
  EXPECT_EQ(Cell(f, TMonitorGrid::Bits, 8, 1), "1") << "the hidden bits view is not read";
  f.cbbMonitorSelect->setCurrentIndex(2);
  f.mniCopyToCLB_NoLangClick();
  EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 16);
}

TEST_F(Monitor, AControllerThatStopsLeavesTheWindowAndItsValues) {
  ConnectAndStart();
  TfrmMonitor f(Thread.get(), nullptr, nullptr, false);
  const uint16_t bits = f.Views().Map().Word(TOrvanMap::IndxDataSpaceNoREM);
  Put(paR, bits, {0xFF, 0x00, 0x00, 0x00});
  ASSERT_TRUE(PumpUntil([&] { return Cell(f, TMonitorGrid::Bits, 0, 1) == "1"; }));
  Server.Stop();
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() != csRun; }, 15000));
  PumpFor(200);
  EXPECT_EQ(Cell(f, TMonitorGrid::Bits, 0, 1), "1");
}

TEST_F(Monitor, EveryViewInCzechAt150PercentFont) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("program"));
  lang.SetLanguage(1029);
  TFontScale scale(150);
  ConnectAndStart();
  TfrmMonitor f(Thread.get(), nullptr, &lang, true);
  f.show();
  EXPECT_EQ(f.cbbMonitorSelect->itemText(0).toStdString(), "Sledování bitů");
  for (int i = 0; i < f.cbbMonitorSelect->count(); ++i) {
    f.cbbMonitorSelect->setCurrentIndex(i);
    PumpPolls(2);
    EXPECT_FALSE(SaveScreenshot(&f, "frmMonitor_cs_150_view" + std::to_string(i)).empty());
  }
  f.close();
  EXPECT_EQ(f.Subscription(), nullptr);
}
