#pragma once
// The event action editor: the target point or system command of one action, its command, its
// parameters and its condition. Also the parameter prompt of a direct command (SetPromptMode).
// Thin over TEventActionSetup (automation/EventActionSetup.h); after OK the caller reads Choice().
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "automation/EventActionSetup.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/WindowContext.h"

class TfrmEventActionSetup : public TDialogForm {
  Q_OBJECT

 public:
  // The context's language.
  TfrmEventActionSetup(QWidget* owner, const TWindowContext& context);

  // Its lists are set before Setup, as the caller has them; Setup reads the week programs and the
  // groups the caller did not give from the project (when given).
  TEventActionSetup Presenter;
  TMemIniFile* ProjectIni = nullptr;

  // The direct-command prompt: the target and command fixed, no condition. Before Setup.
  void SetPromptMode();
  void Setup(const THardwareList* modules, TEventList* events, const TEventAction* action, int32_t code,
             TIOAddress target);
  // What OK closed with.
  TEventActionChoice Choice() const { return FChoice; }
  int32_t ResultValue = 0;
  int32_t ResultDelay = 0;
  float ResultLevel = 0;

  QGroupBox* grpVyberIO = nullptr;
  QRadioButton* rbHardwareControl = nullptr;
  QRadioButton* rbUserAction = nullptr;
  QLineEdit* edtJednotkaVytapeni = nullptr;
  QPushButton* btnJednotkaVytapeni = nullptr;
  QLabel* lblHWInfo_NoLang = nullptr;
  QComboBox* cbbSystem = nullptr;
  QComboBox* cbbVyberIO_Akce = nullptr;
  QGroupBox* grpParametrs = nullptr;
  QWidget* pnlDMR = nullptr;
  QLabel* lblUOut = nullptr;
  QLineEdit* edtUOut = nullptr;
  QWidget* pnlTime = nullptr;
  QLabel* lblTIME = nullptr;
  QLineEdit* medtTIME = nullptr;
  QWidget* pnlCNTRTIM_NoLang = nullptr;
  QLabel* lblValue = nullptr;
  QSpinBox* edtCNTRValue_NoLang = nullptr;
  QLineEdit* medtTIMValue_NoLang = nullptr;
  QWidget* pnlSMS_OUT = nullptr;
  QLabel* lblTelNumber = nullptr;
  QComboBox* cbbTelNumber = nullptr;
  QWidget* pnlSendIRCode_Setup_NoLang = nullptr;
  QLabel* lblTamik = nullptr;
  QComboBox* cbbTamik = nullptr;
  QWidget* pnlVoice_Setup_NoLang = nullptr;
  QLabel* lblVoice = nullptr;
  QComboBox* cbbVoice = nullptr;
  QWidget* pnlDelayTime_NoLang = nullptr;
  QLabel* lblDelayTime = nullptr;
  QLineEdit* medtDelayTime = nullptr;
  QCheckBox* chkUseCondition = nullptr;
  QWidget* pnlIF_NoLang = nullptr;
  QPushButton* btnHWCondition = nullptr;
  QLineEdit* edtHWCondition = nullptr;
  QLabel* lblInfo_NoLang = nullptr;
  QLabel* lblConditionFunction = nullptr;
  QComboBox* cbbConditionFunction = nullptr;
  QLabel* lblConditionValue = nullptr;
  QLineEdit* edtConditionValue = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  // Both "*" buttons: the IO picker for the target or the condition point.
  void btnJednotkaVytapeniClick(bool condition);

 protected:
  void FormShow() override;

 private:
  void BuildTarget();
  void BuildParameters();
  void BuildCondition();
  // Shows the presenter's state in the controls.
  void Sync();
  void ApplyConditionEnabling();
  bool CloseQuery(TModalResult& result);

  TTimeProgList FOwnPrograms;
  TGroupList FOwnLighting;
  TGroupList FOwnBinary;
  bool FSyncing = false;
  bool FPrompt = false;
  TEventActionChoice FChoice;
};
