// The monitor window offscreen against the virtual controller: its views, the refresh of the
// visible grid at the notices, the copy, and a picture of every view in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QSignalSpy>

#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "model/HardwareData.h"
#include "ui/online/Frm_monitor.h"

namespace {
// Adds to the connected window fixture a way to build the window's context and a way to read one
// cell of a grid. The tests that need no controller leave out ConnectAndStart and pass a null
// thread.
class Monitor : public ConnectedWindowTest {
 protected:
  // Whatever a test does not pass keeps its default here, so a window can be opened without
  // hardware, language or thread. The context carries plain pointers: the objects behind them are
  // locals or fixture members that outlive the window.
  static TWindowContext Context(TPLCCommThread* thread, THardwareList* hardware = nullptr, TLanguage* lang = nullptr,
                                bool debug = false) {
    TWindowContext c;
    c.Language = lang;
    c.Hardware = hardware;
    c.CommThread = thread;
    c.Switches.Debug = debug;
    return c;
  }
  // Reads through the model's display role, not from the painted picture, so it works for a hidden
  // grid too. A cell without a value gives an empty text, which is what the waits below test for.
  QString Cell(const TfrmMonitor& f, TMonitorGrid grid, int row, int column) {
    QAbstractItemModel* m = f.Grid(grid)->model();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
  }
};
}  // namespace

// The second constructor argument and the Debug switch each suffice to open all twelve views. The
// bits grid takes its own context menu together with the long list, and keeps Qt's default policy
// with the short one.
TEST_F(Monitor, ThreeViewsOrTwelveWithTheChordOrDebugMode) {
  TfrmMonitor plain(Context(nullptr, nullptr, nullptr), false);
  EXPECT_EQ(plain.cbbMonitorSelect->count(), 3);
  EXPECT_EQ(plain.grdBitsMonitor->contextMenuPolicy(), Qt::DefaultContextMenu);
  TfrmMonitor chord(Context(nullptr, nullptr, nullptr), true);
  EXPECT_EQ(chord.cbbMonitorSelect->count(), 12);
  EXPECT_EQ(chord.grdBitsMonitor->contextMenuPolicy(), Qt::CustomContextMenu);
  TfrmMonitor debug(Context(nullptr, nullptr, nullptr, true), false);
  EXPECT_EQ(debug.cbbMonitorSelect->count(), 12);
}

TEST_F(Monitor, OnlyTheVisibleViewIsRefreshedAtTheNotices) {
  ConnectAndStart();
  TfrmMonitor f(Context(Thread.get(), nullptr, nullptr), true);
  ASSERT_NE(f.Subscription(), nullptr);
  // The address comes from the window's own map, so the test writes where the view reads.
  const uint16_t bits = f.Views().Map().Word(TOrvanMap::IndxDataSpaceNoREM);
  // The lowest bit of the second byte is bit 8 counted from zero, hence row 8. The labels count
  // from one, so the same row is called "bit 9".
  Put(paR, bits, {0x00, 0x01, 0x00, 0x00});
  ASSERT_TRUE(PumpUntil([&] { return Cell(f, TMonitorGrid::Bits, 8, 1) == "1"; }));
  EXPECT_EQ(Cell(f, TMonitorGrid::Bits, 8, 0), "bit 9");
  EXPECT_EQ(f.VisibleGrid(), f.grdBitsMonitor);
  EXPECT_FALSE(f.grdSystem->isVisibleTo(&f));
  f.cbbMonitorSelect->setCurrentIndex(10);
  EXPECT_EQ(f.VisibleGrid(), f.sgCOMM_Monitor);
  ASSERT_TRUE(PumpUntil([&] { return !Cell(f, TMonitorGrid::Comm, 3, 1).isEmpty(); }));
  // The bit is cleared while another view is in front. Three polls give a wrong refresh time to
  // show itself, and the old "1" must survive them.
  Put(paR, bits, {0x00, 0x00, 0x00, 0x00});
  PumpPolls(3);
  EXPECT_EQ(Cell(f, TMonitorGrid::Bits, 8, 1), "1") << "the hidden bits view is not read";
  f.cbbMonitorSelect->setCurrentIndex(2);
  f.mniCopyToCLB_NoLangClick();
  // The copied text is measured by its line ends: sixteen CR LF pairs for the view at index 2.
  EXPECT_EQ(QApplication::clipboard()->text().count(QStringLiteral("\r\n")), 16);
}

// A refresh tells the grid only the rows whose cells moved, so it repaints only those.
TEST_F(Monitor, ARefreshTellsTheGridOnlyTheCellsThatMoved) {
  // The hardware list is filled before the window is built on it. With a null thread no notices
  // arrive, so the ShowRead calls below are the sole source of values.
  THardwareList hardware;
  auto system = std::make_unique<THardware_Module>(mtSystemModule, 0x20, 1);
  system->Groups[1] = std::make_unique<TZarizeni>(ikDI, 32);
  for (int n = 0; n < 32; ++n) {
    TIOZarizeni& p = system->Groups[1]->Points[static_cast<std::size_t>(n)];
    p.Data.Emplace<TDataCNTR_TIM>();
    p.FBType = fbCNTR;
    // Each counter gets its own address, four apart: 800 for the first and 924 for the last of the
    // 32.
    p.FBAddress = 800 + 4 * n;
  }
  hardware.push_back(std::move(system));
  TfrmMonitor f(Context(nullptr, &hardware, nullptr), true);
  f.cbbMonitorSelect->setCurrentIndex(1);
  TServedRead read;
  for (std::size_t n = 0; n < 32; ++n) read.Values[n] = static_cast<uint32_t>(100 + n);
  f.ShowRead(read);
  // The spy is attached after the first ShowRead, so the initial filling of the cells is not
  // counted.
  QSignalSpy changed(f.Grid(TMonitorGrid::Counters)->model(), &QAbstractItemModel::dataChanged);
  f.ShowRead(read);
  EXPECT_EQ(changed.count(), 0) << "nothing moved";
  // Counter 5 goes from 105 to 7 and the other 31 keep their values, so one signal is expected.
  read.Values[5] = 7;
  f.ShowRead(read);
  ASSERT_EQ(changed.count(), 1);
  // The first two arguments of dataChanged are the top left and bottom right corners of the
  // changed area. Equal corners mean a single cell.
  const QModelIndex first = changed[0][0].value<QModelIndex>(), last = changed[0][1].value<QModelIndex>();
  EXPECT_EQ(first, last) << "the moved counter's cell alone";
  EXPECT_EQ(Cell(f, TMonitorGrid::Counters, first.row(), first.column()), QStringLiteral("7"));
}

TEST_F(Monitor, AControllerThatStopsLeavesTheWindowAndItsValues) {
  ConnectAndStart();
  TfrmMonitor f(Context(Thread.get(), nullptr, nullptr), false);
  const uint16_t bits = f.Views().Map().Word(TOrvanMap::IndxDataSpaceNoREM);
  Put(paR, bits, {0xFF, 0x00, 0x00, 0x00});
  ASSERT_TRUE(PumpUntil([&] { return Cell(f, TMonitorGrid::Bits, 0, 1) == "1"; }));
  Server.Stop();
  // The thread has to notice the silence by itself, so this wait is longer than the default. The
  // 200 ms after it let late notices reach the window before the value is checked again.
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() != csRun; }, 15000));
  PumpFor(200);
  EXPECT_EQ(Cell(f, TMonitorGrid::Bits, 0, 1), "1");
}

TEST_F(Monitor, EveryViewInCzechAt150PercentFont) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("program"));
  lang.SetLanguage(1029);
  // The scale is in place before the window is built, so the widgets are laid out with the larger
  // font from the start.
  TFontScale scale(150);
  ConnectAndStart();
  TfrmMonitor f(Context(Thread.get(), nullptr, &lang), true);
  f.show();
  EXPECT_EQ(f.cbbMonitorSelect->itemText(0).toStdString(), "Sledování bitů");
  for (int i = 0; i < f.cbbMonitorSelect->count(); ++i) {
    f.cbbMonitorSelect->setCurrentIndex(i);
    PumpPolls(2);
    EXPECT_FALSE(SaveScreenshot(&f, "frmMonitor_cs_150_view" + std::to_string(i)).empty());
  }
  // Closing ends the subscription while the window object still exists, so it does not depend on
  // the destructor.
  f.close();
  EXPECT_EQ(f.Subscription(), nullptr);
}
