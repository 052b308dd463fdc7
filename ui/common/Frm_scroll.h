#pragma once
// The value slider: one vertical track bar that sets an analogue output, a thermometer or input
// value, or a dimmer block's level on the running controller. Each new position is sent at the
// next notice of the communication thread, at most one value per cycle; the end of a drag sends
// the last position. Writes need access level 1 or 2 and are confirmed once per opening.
#include <QLabel>
#include <QSlider>
#include <memory>

#include "link/Subscription.h"
#include "model/HardwareServices.h"
#include "online/ScrollScale.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"

class TPLCCommThread;
class TQuestions;
struct TWindowContext;

class TfrmScroll : public TDialogForm {
  Q_OBJECT

 public:
  // The language and the questions are the context's; the link, the modules and the level are the
  // caller's (the IO editor works on its own copy of the modules), given to Setup.
  TfrmScroll(QWidget* owner, const TWindowContext& context);
  ~TfrmScroll() override;

  QWidget* pnlSoupak_NoLang = nullptr;
  QSlider* trckbrSoupak_NoLang = nullptr;
  QLabel* lblMax_NoLang = nullptr;
  QLabel* lblActual_NoLang = nullptr;
  QLabel* lblMin_NoLang = nullptr;
  // a value the controller did not take, until one is taken again
  QLabel* lblFailed_NoLang = nullptr;

  // True when the slider is ready: a thread in RUN, a module and group for the address, the
  // readings it needs. `level` is the user's access level; at 0 the bar only shows. Dimmer
  // limits that give no range are said in a message box.
  bool Setup(TPLCCommThread* thread, const THardwareList* hardware, TZarizeni* group, TIOAddress address,
             float value, int level);

  // The bar's position in its own terms (Min at the top).
  void trckbrSoupak_NoLangChange();
  void trckbrSoupak_NoLangOnMouseUp();
  intptr_t WndProc(const TMessage& message);
  const TScrollScale* Scale() const { return FScale.get(); }
  const TNotifyWindow* Subscription() const { return FSubscription.Record(); }

 public:
  void done(int modalResult) override;

 private:
  bool MayWrite();
  void Compose(bool mouseUp);
  void ShowLabels();
  void SetBar(int min, int max, int position);
  std::string Text(const char* key, const char* english);

  TQuestions& FQuestions;
  TPLCCommThread* FThread = nullptr;
  std::unique_ptr<TScrollScale> FScale;
  TQtMessageTarget FTarget;
  TSubscription FSubscription;
  bool FConfirmed = false;
  bool FAttached = false;
};
