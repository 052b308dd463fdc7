// The push-button simulator window offscreen against the virtual controller: its panels, a press
// and a release through the buttons, the LEDs, the close, and pictures in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "tests/online/OnlineFixture.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/online/Frm_simulateobject.h"

namespace {
// Builds a push-button unit with two groups: eight inputs mapped to X from byte 16, and outputs
// mapped to Y from byte 20. The output group starts with no points and the listed ones receive
// output data. The tests read and write these same two bytes in the controller.
std::unique_ptr<THardware_Module> Unit(int typeCode, uint16_t id, std::initializer_list<int> ledPoints) {
  auto m = ModuleWithGroup(typeCode, id, 0, ikDI, 8, paX, 16);
  m->Groups[1] = std::make_unique<TZarizeni>(ikDO, 0);
  m->Groups[1]->Used = true;
  m->Groups[1]->Area = paY;
  m->Groups[1]->Address = 20;
  for (int k : ledPoints) Point(*m, 1, k).Data.Emplace<TDataDO>();
  return m;
}

// Sends one left button event to the middle of the widget, synchronously. Qt's buttons state
// describes the moment after the event, so a press carries the left button there and a release
// carries none.
void Mouse(QWidget* w, QEvent::Type type) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TWindowContext Context(TPLCCommThread* thread, TLanguage* lang = nullptr) {
  TWindowContext c;
  c.Language = lang;
  c.CommThread = thread;
  return c;
}

// The hardware list is a fixture member because Setup receives a pointer to it; it outlives the
// windows, which are locals of the tests.
class SimulatorWindow : public ConnectedWindowTest {
 protected:
  // The value is copied out inside WithMemory, so nothing refers to the controller's memory once
  // the call has returned.
  uint8_t Input() {
    uint8_t v = 0;
    Controller.WithMemory([&](TVcMemory& m) { v = m.X[16]; });
    return v;
  }
  std::vector<uint8_t> At(uint32_t address, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(address, n, out); });
    return out;
  }
  THardwareList Hardware;
};
}  // namespace

TEST_F(SimulatorWindow, AFourButtonUnitPressesAndReleasesItsLowerRightButton) {
  Hardware.push_back(Unit(3126, 9, {0, 1, 2, 3}));
  ConnectAndStart();
  TfrmSimulateObject f(nullptr, Context(Thread.get()));
  ASSERT_TRUE(f.Setup(TIOAddress::Make(9, 0, 0), &Hardware));
  EXPECT_EQ(f.Panel(), f.pnlKVL2_40_NoLang);
  ASSERT_EQ(f.Buttons().size(), 4u);
  ASSERT_EQ(f.Leds().size(), 4u);
  EXPECT_EQ(f.Buttons()[3]->objectName(), QStringLiteral("Shape9"));
  f.show();
  // The press waits until the simulator has read its record from the controller.
  ASSERT_TRUE(PumpUntil([&] { return f.Simulator().RecordRead(); }));
  const uint32_t s = Thread->Link.GetMemoryMap().SimulationBase;
  // Button 3 stands for bit 3, so the input byte gains 0x08. The same mask appears in the fourth
  // byte of the unit's record at base + 230, and the two bytes at the base read 1, 0 while the
  // simulation is on.
  Mouse(f.Buttons()[3], QEvent::MouseButtonPress);
  ASSERT_TRUE(PumpUntil([&] { return (Input() & 0x08) != 0; }));
  EXPECT_EQ(At(s + 230, 4)[3], 0x08);
  EXPECT_EQ(At(s, 2), (std::vector<uint8_t>{0x01, 0x00}));
  Mouse(f.Buttons()[3], QEvent::MouseButtonRelease);
  ASSERT_TRUE(PumpUntil([&] { return (Input() & 0x08) == 0; }));
  EXPECT_EQ(At(s + 230, 4)[3], 0x00);
  // 0x05 has bits 0 and 2 set, so the first and third LEDs light up and the second stays dark.
  Controller.WithMemory([](TVcMemory& m) { m.Y[20] = 0x05; });
  ASSERT_TRUE(PumpUntil([&] { return f.Leds()[0]->isVisible() && f.Leds()[2]->isVisible(); }));
  EXPECT_FALSE(f.Leds()[1]->isVisible());
  f.SetModalResult(mrCancel);
  // The controller thread may have carried out the reset already. The request is looked at first:
  // if it is no longer pending, the two bytes must be zero by then.
  EXPECT_TRUE(Thread->ResetSimulation() || At(s, 2) == (std::vector<uint8_t>{0, 0}));
  ASSERT_TRUE(PumpUntil([&] { return !Thread->ResetSimulation(); }));
  EXPECT_EQ(At(s, 2), (std::vector<uint8_t>{0, 0}));
}

TEST_F(SimulatorWindow, ClosingWithAButtonHeldLeavesNoInputSet) {
  Hardware.push_back(Unit(3125, 9, {0}));
  ConnectAndStart();
  TfrmSimulateObject f(nullptr, Context(Thread.get()));
  ASSERT_TRUE(f.Setup(TIOAddress::Make(9, 0, 0), &Hardware));
  f.show();
  ASSERT_TRUE(PumpUntil([&] { return f.Simulator().RecordRead(); }));
  Mouse(f.Buttons()[1], QEvent::MouseButtonPress);
  ASSERT_TRUE(PumpUntil([&] { return (Input() & 0x02) != 0; }));
  // No release event is sent. The input is read straight after the close with no pumping in
  // between, so the bit must be cleared by the closing itself.
  f.SetModalResult(mrCancel);
  EXPECT_EQ(Input() & 0x02, 0);
}

TEST_F(SimulatorWindow, OtherTypesAndNoThreadAreHandled) {
  // Type 3128 is refused by Setup and leaves no panel. The second unit joins the same list, and
  // the address with id 10 selects it.
  Hardware.push_back(Unit(3128, 9, {0}));
  TfrmSimulateObject refused(nullptr, Context(nullptr));
  EXPECT_FALSE(refused.Setup(TIOAddress::Make(9, 0, 0), &Hardware));
  EXPECT_EQ(refused.Panel(), nullptr);
  Hardware.push_back(Unit(3127, 10, {0}));
  TfrmSimulateObject offline(nullptr, Context(nullptr));
  ASSERT_TRUE(offline.Setup(TIOAddress::Make(10, 0, 0), &Hardware));
  EXPECT_EQ(offline.Buttons().size(), 8u);
  // Without a thread nobody could carry out a press, so it must not stay pending.
  offline.OnKVL08_MouseDown(2);
  EXPECT_FALSE(offline.Simulator().PressPending());
}

TEST_F(SimulatorWindow, EachUnitInCzechAt150PercentFont) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("program"));
  lang.SetLanguage(1029);
  TFontScale scale(150);
  // The list grows by one unit per round, and the distinct ids make Setup find the new one.
  for (auto [type, id] : {std::pair{3125, 1}, std::pair{3126, 2}, std::pair{3127, 3}}) {
    Hardware.push_back(Unit(type, static_cast<uint16_t>(id), {0, 1}));
    TfrmSimulateObject f(nullptr, Context(nullptr, &lang));
    ASSERT_TRUE(f.Setup(TIOAddress::Make(static_cast<uint16_t>(id), 0, 0), &Hardware));
    // There is no controller to light the LEDs, so they are shown by hand for the picture.
    for (QWidget* led : f.Leds()) led->show();
    f.show();
    QApplication::processEvents();
    // The bottom right corner of each button must lie inside the window, otherwise the larger font
    // has pushed it over the edge.
    for (QPushButton* b : f.Buttons()) EXPECT_TRUE(f.rect().contains(b->mapTo(&f, b->rect().bottomRight())));
    EXPECT_FALSE(SaveScreenshot(&f, "frmSimulateObject_" + std::to_string(type) + "_cs_150").empty());
    f.hide();
  }
}
