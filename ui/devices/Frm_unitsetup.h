#pragma once
// The unit parameter dialog: balanced inputs, analog input and sensor types with their filters,
// the air-quality range and calibration, thermometer offsets, analog output ranges, output block
// modes and the voice language of one unit, as its type and points allow. OK writes them back into
// the unit's records; Cancel changes nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "model/UnitSetup.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/WindowContext.h"

class TfrmUnitSetup : public TDialogForm {
  Q_OBJECT

 public:
  // The dialog sets its own texts from the language in Setup.
  TfrmUnitSetup(QWidget* owner, const TWindowContext& context);

  QGroupBox* grpBINAR_INPUTS = nullptr;
  std::array<QCheckBox*, 7> chkDI{};
  std::array<QCheckBox*, 7> chkDI_DV{};
  QGroupBox* grpCAQ = nullptr;
  QGroupBox* rgCAQRozsah = nullptr;
  QGroupBox* rgCAQKalibrace = nullptr;
  std::array<QRadioButton*, 2> rbRange{};
  std::array<QRadioButton*, 2> rbCalibration{};
  QGroupBox* grpANALOG_INPUTS = nullptr;
  std::array<QLabel*, 4> lblAI{};
  std::array<QComboBox*, 4> cbbAI{};
  std::array<QLabel*, 4> lblAI_Filtr{};
  std::array<QDoubleSpinBox*, 4> edtAI_Filtr{};
  QWidget* pnlTEMP = nullptr;
  QGroupBox* grpTEMP = nullptr;
  QGroupBox* grpTEMPTypAI = nullptr;
  std::array<QLabel*, 4> lblOffsetovaTeplota{};
  std::array<QDoubleSpinBox*, 4> edtOffset_NoLang{};
  std::array<QLabel*, 4> lblCelsius_NoLang{};
  std::array<QLabel*, 4> lblThermoAI_NoLang{};
  std::array<QComboBox*, 4> cbbThermoAI_NoLang{};
  QGroupBox* grpBINAR_OUTPUTS = nullptr;
  std::array<QLabel*, 8> lblDOUT{};
  std::array<QComboBox*, 8> cbbDOUT{};
  std::array<QCheckBox*, 8> chkDOUTMan{};
  QGroupBox* grpANALOG_OUTPUTS = nullptr;
  std::array<QLabel*, 4> lblAO{};
  std::array<QComboBox*, 4> cbbAO{};
  QGroupBox* grpBLKAOUT = nullptr;
  std::array<QLabel*, 2> lblAOUT{};
  std::array<QComboBox*, 2> cbbAOUT{};
  QGroupBox* grpTAMIK = nullptr;
  QLabel* lblTamikLanguage = nullptr;
  QComboBox* cbbTamikLanguage = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  // Builds and fills the dialog for the unit; false without one.
  bool Setup(THardware_Module* unit);
  const TUnitSetupState& State() const { return FState; }

  void chkDI0Click();

 private:
  void ReadControls();

  TLanguage* FTexts;
  THardware_Module* FUnit = nullptr;
  TUnitSetupState FState;
};
