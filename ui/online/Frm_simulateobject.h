#pragma once
// The push-button simulator window: a drawn wall unit of two, four or eight buttons and its
// LEDs. Pressing a button (mouse or Space) presses it on the controller through TSimulator,
// releasing it releases; the LEDs follow the unit's LED outputs at each notice.
#include <QPushButton>
#include <QWidget>
#include <array>
#include <vector>

#include "link/Subscription.h"
#include "model/HardwareServices.h"
#include "online/Simulator.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/WindowContext.h"

class TPLCCommThread;

class TfrmSimulateObject : public TDialogForm {
  Q_OBJECT

 public:
  // Without a thread the window opens, subscribes nothing and does nothing on clicks.
  TfrmSimulateObject(QWidget* owner, const TWindowContext& context);
  ~TfrmSimulateObject() override;

  QWidget* pnlKVL2_80_NoLang = nullptr;
  QWidget* pnlKVL2_40_NoLang = nullptr;
  QWidget* pnlKVL2_20_NoLang = nullptr;

  // Finds the module of the address; false for none or a type that is not simulated.
  bool Setup(TIOAddress address, const THardwareList* hardware);
  // The panel shown, its buttons by tag and its LEDs by number - 1.
  QWidget* Panel() const { return FPanel; }
  const std::vector<QPushButton*>& Buttons() const { return FButtons; }
  const std::vector<QWidget*>& Leds() const { return FLeds; }
  const TSimulator& Simulator() const { return FSimulator; }

  void OnKVL08_MouseDown(int tag);
  void OnKVL08_MouseUp();
  intptr_t WndProc(const TMessage& message);

 public:
  void done(int modalResult) override;

 private:
  QWidget* MakePanel(const char* name, int buttons);
  void ShowLeds();

  TPLCCommThread* FThread;
  TSimulator FSimulator;
  QWidget* FPanel = nullptr;
  std::vector<QPushButton*> FButtons;
  std::vector<QWidget*> FLeds;
  std::array<std::vector<QPushButton*>, 3> FPanelButtons;
  std::array<std::vector<QWidget*>, 3> FPanelLeds;
  TQtMessageTarget FTarget;
  TSubscription FSubscription;
};
