/*
 * Draws a push-button unit and ties its buttons and LEDs to TSimulator. The constructor builds
 * three hidden panels; Setup picks one by the module's button count, shows it and subscribes to
 * the communication thread. Presses and releases go to the simulator, and each notice lets it work
 * on the link before the LEDs are redrawn from its state. Without a subscription the panel is a
 * mere picture, and closing the window ends the subscription before the simulation.
 */
#include "ui/online/Frm_simulateobject.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "link/Plccommthread.h"
#include "model/ModuleCatalogue.h"

namespace {
// Rocker r's upper button is tag 2r, its lower 2r + 1; LED 2r + 1 (green) sits over LED 2r + 2 (red).
const char* kButtonNames80[8] = {"shpKVL2_80_UP1", "shpKVL2_80_DOWN1", "shpKVL2_80_UP2", "shpKVL2_80_DOWN2",
                                 "shpKVL2_80_UP3", "shpKVL2_80_DOWN3", "shpKVL2_80_UP4", "shpKVL2_80_DOWN4"};
const char* kButtonNames40[4] = {"Shape2", "Shape8", "Shape3", "Shape9"};
const char* kButtonNames20[2] = {"Shape1", "Shape6"};
}  // namespace

TfrmSimulateObject::TfrmSimulateObject(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmSimulateObject", context.Language),
      FThread(context.CommThread),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowFlags(windowFlags() | Qt::Tool);
  SetDesignedSize(264, 254);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  pnlKVL2_80_NoLang = MakePanel("pnlKVL2_80_NoLang", 8);
  pnlKVL2_40_NoLang = MakePanel("pnlKVL2_40_NoLang", 4);
  pnlKVL2_20_NoLang = MakePanel("pnlKVL2_20_NoLang", 2);
  for (QWidget* p : {pnlKVL2_80_NoLang, pnlKVL2_40_NoLang, pnlKVL2_20_NoLang}) {
    p->hide();
    layout->addWidget(p);
  }
}

TfrmSimulateObject::~TfrmSimulateObject() { FSubscription.Reset(); }

// Builds one panel and files its buttons and LEDs under slot 0, 1 or 2 for 8, 4 or 2 buttons.
// Setup repeats this mapping, so the two must agree.
QWidget* TfrmSimulateObject::MakePanel(const char* name, int buttons) {
  // our own picture of the unit: a light plate with one rocker of two buttons per pair
  auto* panel = NewControl<QWidget>(this, name);
  panel->setObjectName(QString::fromUtf8(name));
  panel->setAutoFillBackground(true);
  panel->setStyleSheet(QStringLiteral("#%1 { background: #f4f4f0; border: 2px solid #b0b0a8; border-radius: 12px; }")
                           .arg(QString::fromUtf8(name)));
  panel->setMinimumSize(249, 241);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(18, 18, 18, 18);
  grid->setSpacing(6);
  const std::size_t slot = buttons == 8 ? 0 : buttons == 4 ? 1 : 2;
  const char* const* names = buttons == 8 ? kButtonNames80 : buttons == 4 ? kButtonNames40 : kButtonNames20;
  for (int b = 0; b < buttons; ++b) {
    const int rocker = b / 2;
    auto* button = NewControl<QPushButton>(panel, names[b]);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(28, 60);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #ffffff; border: 1px dotted #707070; }"
                                         "QPushButton:pressed { background: #d8d8d0; }"));
    button->setProperty("tag", b);
    connect(button, &QPushButton::pressed, this, [this, b] { OnKVL08_MouseDown(b); });
    connect(button, &QPushButton::released, this, [this] { OnKVL08_MouseUp(); });
    // Grid rows of a rocker from the top: green LED, upper button, red LED, lower button. Button 5
    // belongs to rocker 2 and lands in row 1 + 2 * 1 = 3, column 2; the LED with k = 5 takes row 2
    // above it.
    grid->addWidget(button, 1 + 2 * (b % 2), rocker, Qt::AlignHCenter);
    FPanelButtons[slot].push_back(button);
  }
  for (int k = 0; k < buttons; ++k) {
    const int rocker = k / 2;
    auto* led = NewControl<QWidget>(panel, QString("shpKVL%1_LED%2").arg(buttons * 10).arg(k + 1).toUtf8().constData());
    led->setFixedSize(9, 9);
    led->setStyleSheet(k % 2 == 0 ? QStringLiteral("background: #20c020; border-radius: 4px;")
                                  : QStringLiteral("background: #e02020; border-radius: 4px;"));
    // Stays hidden until ShowLeds finds its bit set.
    led->hide();
    grid->addWidget(led, 2 * (k % 2), rocker, Qt::AlignHCenter);
    FPanelLeds[slot].push_back(led);
  }
  return panel;
}

// True means that a panel is shown, not that it is connected: without a thread, or when
// FSimulator.Setup refuses the module, nothing is subscribed and clicks do nothing.
bool TfrmSimulateObject::Setup(TIOAddress address, const THardwareList* hardware) {
  const THardware_Module* module = HW_FindModule(hardware, &address);
  const int buttons = module != nullptr ? TSimulator::ButtonsOf(module->TypeCode) : 0;
  // Also covers a module that was not found, so the code below can use the pointer.
  if (buttons == 0) return false;
  const std::size_t slot = buttons == 8 ? 0 : buttons == 4 ? 1 : 2;
  FPanel = slot == 0 ? pnlKVL2_80_NoLang : slot == 1 ? pnlKVL2_40_NoLang : pnlKVL2_20_NoLang;
  FButtons = FPanelButtons[slot];
  FLeds = FPanelLeds[slot];
  FPanel->show();
  setWindowTitle(QString::fromStdString(HW_GetTypeName(module->TypeCode, false)));
  if (FThread == nullptr) return true;
  if (!FSimulator.Setup(module, FThread->Link.GetMemoryMap())) return true;
  auto record = std::make_unique<TNotifyWindow>();
  record->Wnd = &FTarget;
  record->Enabled = true;
  FSubscription = FThread->Subscribe(std::move(record));
  return true;
}

void TfrmSimulateObject::OnKVL08_MouseDown(int tag) {
  if (FThread != nullptr && FSubscription) FSimulator.Press(tag);
}

void TfrmSimulateObject::OnKVL08_MouseUp() {
  if (FThread != nullptr && FSubscription) FSimulator.Release();
}

intptr_t TfrmSimulateObject::WndProc(const TMessage& message) {
  const TNotifyWindow* record = FSubscription.Record();
  if (message.Msg != WM_COMM_NOTIFY || record == nullptr || message.WParam != reinterpret_cast<uintptr_t>(record) ||
      FThread == nullptr)
    return 0;
  // The simulator handles the link first, so ShowLeds shows the state after this notice.
  FSimulator.Notice(FThread->Link);
  ShowLeds();
  return 0;
}

void TfrmSimulateObject::ShowLeds() {
  // Bit k belongs to LED k + 1: a value of 5, binary 101, shows LEDs 1 and 3 and hides the others.
  for (std::size_t k = 0; k < FLeds.size(); ++k) FLeds[k]->setVisible((FSimulator.Leds() >> k) & 1);
}

void TfrmSimulateObject::done(int modalResult) {
  // Remembered before Reset clears it. The subscription ends first so that no further notice is
  // passed to the simulator, and Close runs just for a simulation that had been subscribed.
  const bool subscribed = static_cast<bool>(FSubscription);
  FSubscription.Reset();
  if (subscribed) FSimulator.Close(FThread);
  TDialogForm::done(modalResult);
}
