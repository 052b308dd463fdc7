/*
 * Edits the parameters of one unit through a working copy. The constructor builds the controls for
 * the largest number of rows and hides their groups; Setup loads the unit into FState, fills the
 * controls and shows what the state allows. On OK, ReadControls copies the controls back into
 * FState and WriteUnitSetup stores that in the unit. Controls and state rows share one index and
 * combo boxes are read by position, so both sides must keep the same order. Setup has to come
 * before showing the dialog: without it no group is visible and OK writes nothing.
 */
#include "ui/devices/Frm_unitsetup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "lang/Fce_language.h"

namespace {

// Gives LoadUnitSetup its texts from a TLanguage, which may be null; the caller's defaults are
// used then.
class TLanguageTexts : public TUnitSetupTexts {
 public:
  explicit TLanguageTexts(TLanguage* language) : FLanguage(language) {}
  std::string Text(std::string_view section, std::string_view key, std::string_view def, bool add) override {
    if (!FLanguage) return std::string(def);
    // Global texts have a lookup of their own, in which add plays no part.
    if (section == TLanguage::GlobalSection) return FLanguage->GetGlobalText(key, def);
    const std::string text = FLanguage->GetText(section, key, add, def);
    // An empty text is replaced by the default only when add is false. With the default "OK" and
    // an empty text, add false gives "OK" and add true gives an empty string.
    return text.empty() && !add ? std::string(def) : text;
  }

 private:
  TLanguage* FLanguage;
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The parent goes last because Qt widget constructors expect it there: a QLabel gets (text,
// parent) or just (parent). The parent owns the new control, so nothing here deletes it.
template <class T, class... A>
T* Named(QWidget* parent, const QString& name, A&&... args) {
  T* w = new T(std::forward<A>(args)..., parent);
  w->setObjectName(name);
  return w;
}

// languageToString returns the English name of a language, whatever language the dialog itself
// uses. An id without a case is shown as its number, so 1036 appears as "1036".
QString VoiceLanguageName(int lcid) {
  switch (lcid) {
    case 1033: return QLocale::languageToString(QLocale::English);
    case 1029: return QLocale::languageToString(QLocale::Czech);
    case 1031: return QLocale::languageToString(QLocale::German);
    case 1049: return QLocale::languageToString(QLocale::Russian);
    default: return QString::number(lcid);
  }
}

// Clearing first keeps the entries from doubling when Setup runs again. Each item carries its
// code, but ReadControls takes the position, so the items must stay in the order of the list.
// Callers set the current index after this call, since clearing drops it.
void FillTypes(QComboBox* combo, const TAITypeList& list) {
  combo->clear();
  for (const TAITypeEntry& e : list) combo->addItem(Q(e.Text), static_cast<int>(e.Code));
}

}  // namespace

// Creates each control once; most captions stay empty until Setup. Object names count from 0 for
// binary inputs and analog outputs but from 1 for the analog inputs and other numbered rows
// outside the air-quality group, so chkDI[0] is "chkDI0" while cbbAI[0] is "cbbAI1".
TfrmUnitSetup::TfrmUnitSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmUnitSetup", nullptr), FTexts(context.Language) {
  SetKeepPlacement(false);
  auto* layout = new QVBoxLayout(this);

  NEW_CONTROL(grpBINAR_INPUTS, this, QStringLiteral("Binary input setup"));
  auto* di = new QGridLayout(grpBINAR_INPUTS);
  for (int i = 0; i < 7; ++i) {
    chkDI[i] = Named<QCheckBox>(grpBINAR_INPUTS, QStringLiteral("chkDI%1").arg(i));
    chkDI_DV[i] = Named<QCheckBox>(grpBINAR_INPUTS, QStringLiteral("chkDI%1_DV").arg(i));
    di->addWidget(chkDI[i], i, 0);
    di->addWidget(chkDI_DV[i], i, 1);
    // All seven boxes share one handler, which works out every row again instead of looking for
    // the sender.
    connect(chkDI[i], &QCheckBox::toggled, this, [this] { chkDI0Click(); });
  }
  layout->addWidget(grpBINAR_INPUTS);

  NEW_CONTROL(grpCAQ, this);
  auto* caq = new QHBoxLayout(grpCAQ);
  NEW_CONTROL(rgCAQRozsah, grpCAQ);
  NEW_CONTROL(rgCAQKalibrace, grpCAQ);
  auto* range = new QVBoxLayout(rgCAQRozsah);
  auto* cal = new QVBoxLayout(rgCAQKalibrace);
  // Radio buttons with the same parent exclude one another. The range and calibration pairs
  // therefore need separate group boxes as parents, or choosing a range would clear the
  // calibration.
  for (int i = 0; i < 2; ++i) {
    rbRange[i] = Named<QRadioButton>(rgCAQRozsah, QStringLiteral("rbRange%1_NoLang").arg(i));
    rbCalibration[i] = Named<QRadioButton>(rgCAQKalibrace, QStringLiteral("rbCalibration%1_NoLang").arg(i));
    range->addWidget(rbRange[i]);
    cal->addWidget(rbCalibration[i]);
  }
  caq->addWidget(rgCAQRozsah);
  caq->addWidget(rgCAQKalibrace);
  layout->addWidget(grpCAQ);

  NEW_CONTROL(grpANALOG_INPUTS, this, QStringLiteral("Analog input setup"));
  auto* ai = new QGridLayout(grpANALOG_INPUTS);
  for (int i = 0; i < 4; ++i) {
    lblAI[i] = Named<QLabel>(grpANALOG_INPUTS, QStringLiteral("lblAI%1").arg(i + 1));
    cbbAI[i] = Named<QComboBox>(grpANALOG_INPUTS, QStringLiteral("cbbAI%1").arg(i + 1));
    lblAI_Filtr[i] = Named<QLabel>(grpANALOG_INPUTS, QStringLiteral("lblAI%1_Filtr").arg(i + 1));
    edtAI_Filtr[i] = Named<QDoubleSpinBox>(grpANALOG_INPUTS, QStringLiteral("edtAI%1_Filtr").arg(i + 1));
    // The box rounds a loaded value to one decimal and holds it within the range, so 30.0 would be
    // shown, and read back on OK, as 25.5. The arrows move by 0.5, but a typed 0.3 is accepted.
    edtAI_Filtr[i]->setDecimals(1);
    edtAI_Filtr[i]->setSingleStep(0.5);
    edtAI_Filtr[i]->setRange(0.0, 25.5);
    ai->addWidget(lblAI[i], i, 0);
    ai->addWidget(cbbAI[i], i, 1);
    ai->addWidget(lblAI_Filtr[i], i, 2);
    ai->addWidget(edtAI_Filtr[i], i, 3);
  }
  ai->setColumnStretch(1, 1);
  layout->addWidget(grpANALOG_INPUTS);

  NEW_CONTROL(pnlTEMP, this);
  auto* temp = new QHBoxLayout(pnlTEMP);
  temp->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(grpTEMP, pnlTEMP);
  NEW_CONTROL(grpTEMPTypAI, pnlTEMP);
  auto* offsets = new QGridLayout(grpTEMP);
  auto* sensors = new QGridLayout(grpTEMPTypAI);
  for (int i = 0; i < 4; ++i) {
    lblOffsetovaTeplota[i] = Named<QLabel>(grpTEMP, QStringLiteral("lblOffsetovaTeplota%1").arg(i + 1));
    edtOffset_NoLang[i] = Named<QDoubleSpinBox>(grpTEMP, QStringLiteral("edtOffset%1_NoLang").arg(i + 1));
    edtOffset_NoLang[i]->setDecimals(1);
    edtOffset_NoLang[i]->setSingleStep(1.0);
    // The default range of a QDoubleSpinBox starts at 0 and would turn a negative offset into 0.
    edtOffset_NoLang[i]->setRange(-1e6, 1e6);
    lblCelsius_NoLang[i] = Named<QLabel>(grpTEMP, QStringLiteral("lblCelsius%1_NoLang").arg(i + 1), QStringLiteral("°C"));
    offsets->addWidget(lblOffsetovaTeplota[i], i, 0);
    offsets->addWidget(edtOffset_NoLang[i], i, 1);
    offsets->addWidget(lblCelsius_NoLang[i], i, 2);
    lblThermoAI_NoLang[i] = Named<QLabel>(grpTEMPTypAI, QStringLiteral("lblThermoAI%1_NoLang").arg(i + 1));
    cbbThermoAI_NoLang[i] = Named<QComboBox>(grpTEMPTypAI, QStringLiteral("cbbThermoAI%1_NoLang").arg(i + 1));
    sensors->addWidget(lblThermoAI_NoLang[i], i, 0);
    sensors->addWidget(cbbThermoAI_NoLang[i], i, 1);
  }
  temp->addWidget(grpTEMP, 1);
  temp->addWidget(grpTEMPTypAI, 1);
  layout->addWidget(pnlTEMP);

  NEW_CONTROL(grpBINAR_OUTPUTS, this, QStringLiteral("Binary output setup"));
  auto* dout = new QGridLayout(grpBINAR_OUTPUTS);
  for (int i = 0; i < 8; ++i) {
    lblDOUT[i] = Named<QLabel>(grpBINAR_OUTPUTS, QStringLiteral("lblDOUT%1").arg(i + 1));
    cbbDOUT[i] = Named<QComboBox>(grpBINAR_OUTPUTS, QStringLiteral("cbbDOUT%1").arg(i + 1));
    // Sizes the box for 12 characters instead of its longest item, so long mode texts do not widen
    // the dialog.
    cbbDOUT[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbDOUT[i]->setMinimumContentsLength(12);
    chkDOUTMan[i] = Named<QCheckBox>(grpBINAR_OUTPUTS, QStringLiteral("chkDOUTMan%1").arg(i + 1),
                                     QStringLiteral("Blokovat manuální režim"));
    dout->addWidget(lblDOUT[i], i, 0);
    dout->addWidget(cbbDOUT[i], i, 1);
    dout->addWidget(chkDOUTMan[i], i, 2);
  }
  dout->setColumnStretch(1, 1);
  layout->addWidget(grpBINAR_OUTPUTS);

  NEW_CONTROL(grpANALOG_OUTPUTS, this, QStringLiteral("Analog output setup"));
  auto* ao = new QGridLayout(grpANALOG_OUTPUTS);
  for (int i = 0; i < 4; ++i) {
    lblAO[i] = Named<QLabel>(grpANALOG_OUTPUTS, QStringLiteral("lblAO%1").arg(i));
    cbbAO[i] = Named<QComboBox>(grpANALOG_OUTPUTS, QStringLiteral("cbbAO%1").arg(i));
    // Filled here once, as Setup only selects an item in these boxes. The position is the
    // OutputType itself: 0 for the first range, 1 for the second.
    cbbAO[i]->addItem(QStringLiteral("0 - 10V"), 0);
    cbbAO[i]->addItem(QStringLiteral("1 - 10V"), 1);
    ao->addWidget(lblAO[i], i, 0);
    ao->addWidget(cbbAO[i], i, 1);
  }
  NEW_CONTROL(grpBLKAOUT, grpANALOG_OUTPUTS);
  auto* blk = new QGridLayout(grpBLKAOUT);
  for (int i = 0; i < 2; ++i) {
    lblAOUT[i] = Named<QLabel>(grpBLKAOUT, QStringLiteral("lblAOUT%1").arg(i + 1));
    cbbAOUT[i] = Named<QComboBox>(grpBLKAOUT, QStringLiteral("cbbAOUT%1").arg(i + 1));
    blk->addWidget(lblAOUT[i], i, 0);
    blk->addWidget(cbbAOUT[i], i, 1);
  }
  blk->setColumnStretch(1, 1);
  // Row 4 lies just below the output rows 0 to 3, and the group spans both columns.
  ao->addWidget(grpBLKAOUT, 4, 0, 1, 2);
  ao->setColumnStretch(1, 1);
  layout->addWidget(grpANALOG_OUTPUTS);

  NEW_CONTROL(grpTAMIK, this);
  auto* tamik = new QHBoxLayout(grpTAMIK);
  NEW_CONTROL(lblTamikLanguage, grpTAMIK);
  NEW_CONTROL(cbbTamikLanguage, grpTAMIK);
  tamik->addWidget(lblTamikLanguage);
  tamik->addWidget(cbbTamikLanguage, 1);
  layout->addWidget(grpTAMIK);

  layout->addStretch(1);
  NEW_CONTROL(pnlButtons, this);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  NEW_CONTROL(btnOK_GlobalLang, pnlButtons, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, pnlButtons, QStringLiteral("Cancel"));
  buttons->addWidget(btnOK_GlobalLang);
  buttons->addWidget(btnCancel_GlobalLang);
  layout->addWidget(pnlButtons);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetDefaultButton(btnOK_GlobalLang);

  // Setup shows the groups the unit needs. A new group belongs both in this list and among the
  // setVisible calls at the end of Setup.
  for (QWidget* g : std::initializer_list<QWidget*>{grpBINAR_INPUTS, grpCAQ, grpANALOG_INPUTS, pnlTEMP, grpBINAR_OUTPUTS,
                                                   grpANALOG_OUTPUTS, grpTAMIK})
    g->hide();

  // Only mrOk with a unit set changes the unit. ReadControls must run first, because
  // WriteUnitSetup takes its values from FState. FUnit is a plain pointer, so the unit has to
  // outlive the dialog's closing. The query returns true for every result and so never holds the
  // dialog open.
  SetOnCloseQuery([this](TModalResult& result) {
    if (result == mrOk && FUnit) {
      ReadControls();
      WriteUnitSetup(*FUnit, FState);
    }
    return true;
  });
}

// The second box of a row can be used only while the first is both ticked and enabled. Disabling
// it does not clear its tick, and ReadControls reads that tick as it stands.
void TfrmUnitSetup::chkDI0Click() {
  for (int i = 0; i < 7; ++i) chkDI_DV[i]->setEnabled(chkDI[i]->isChecked() && chkDI[i]->isEnabled());
}

// Without a unit it returns before changing anything. Otherwise it keeps the pointer for the write
// on OK and replaces FState as a whole, so edits from an earlier call that were not written are
// dropped.
bool TfrmUnitSetup::Setup(THardware_Module* unit) {
  if (!unit) return false;
  FUnit = unit;
  TLanguageTexts texts(FTexts);
  // Without a language, the id 1029 is used, which VoiceLanguageName shows as Czech, and the texts
  // are the built-in defaults.
  FState = LoadUnitSetup(*unit, texts, FTexts ? FTexts->LanguageId() : 1029);
  const TUnitSetupState& s = FState;
  setWindowTitle(Q(s.Caption));
  btnOK_GlobalLang->setText(Q(texts.Global("btnOK", "OK")));
  btnCancel_GlobalLang->setText(Q(texts.Global("btnCANCEL", "Cancel")));
  grpBINAR_INPUTS->setTitle(Q(s.GroupTexts[0]));
  grpCAQ->setTitle(Q(s.GroupTexts[1]));
  grpANALOG_INPUTS->setTitle(Q(s.GroupTexts[2]));
  grpANALOG_OUTPUTS->setTitle(Q(s.GroupTexts[3]));
  grpTEMP->setTitle(Q(s.GroupTexts[4]));
  grpTEMPTypAI->setTitle(Q(s.GroupTexts[5]));
  grpTAMIK->setTitle(Q(s.GroupTexts[6]));
  grpBINAR_OUTPUTS->setTitle(Q(s.GroupTexts[7]));

  for (int i = 0; i < 7; ++i) {
    const TBalanceRow& r = s.BinaryInputs[i];
    chkDI[i]->setVisible(r.Shown);
    chkDI_DV[i]->setVisible(r.Shown);
    // Keeps setChecked from running chkDI0Click while the rows are only partly filled. The single
    // call after the loop then works from the final ticks and enabled states.
    const QSignalBlocker block(chkDI[i]);
    chkDI[i]->setText(Q(r.Label));
    chkDI_DV[i]->setText(Q(r.DoubleLabel));
    chkDI[i]->setChecked(r.Balanced);
    chkDI_DV[i]->setChecked(r.DoubleBalanced);
    chkDI[i]->setEnabled(r.Enabled);
  }
  chkDI0Click();

  rgCAQRozsah->setTitle(Q(s.RangeLabel));
  rgCAQKalibrace->setTitle(Q(s.CalibrationLabel));
  for (int i = 0; i < 2; ++i) {
    rbRange[i]->setText(Q(s.RangeTexts[i]));
    rbCalibration[i]->setText(Q(s.CalibrationTexts[i]));
  }
  // A negative selection means that no button is chosen, and it must not reach the array as an
  // index.
  if (s.Range.Selected >= 0) rbRange[s.Range.Selected]->setChecked(true);
  if (s.Calibration.Selected >= 0) rbCalibration[s.Calibration.Selected]->setChecked(true);
  rgCAQRozsah->setEnabled(s.AirQualityEnabled);
  rgCAQKalibrace->setEnabled(s.AirQualityEnabled);

  for (int i = 0; i < 4; ++i) {
    const TAnalogInputRow& r = s.AnalogInputs[i];
    FillTypes(cbbAI[i], s.AnalogTypes);
    // Has to follow the filling, since an empty box has no item to select. An index of -1 leaves
    // the box without a choice.
    cbbAI[i]->setCurrentIndex(r.Type.Selected);
    edtAI_Filtr[i]->setValue(r.Filter);
    lblAI[i]->setText(Q(r.Label));
    lblAI_Filtr[i]->setText(Q(s.FilterLabel));
    for (QWidget* w : std::initializer_list<QWidget*>{lblAI[i], cbbAI[i], lblAI_Filtr[i], edtAI_Filtr[i]}) {
      w->setVisible(r.Shown);
      w->setEnabled(r.Enabled);
    }
  }

  for (int i = 0; i < 4; ++i) {
    const TThermometerRow& r = s.Thermometers[i];
    lblOffsetovaTeplota[i]->setText(Q(r.Label));
    edtOffset_NoLang[i]->setValue(r.Offset);
    for (QWidget* w : std::initializer_list<QWidget*>{lblOffsetovaTeplota[i], edtOffset_NoLang[i], lblCelsius_NoLang[i]}) {
      w->setVisible(r.Shown);
      w->setEnabled(r.Enabled);
    }
    FillTypes(cbbThermoAI_NoLang[i], s.SensorTypes);
    cbbThermoAI_NoLang[i]->setCurrentIndex(r.Sensor.Selected);
    lblThermoAI_NoLang[i]->setText(Q(r.SensorLabel));
    for (QWidget* w : std::initializer_list<QWidget*>{lblThermoAI_NoLang[i], cbbThermoAI_NoLang[i]}) {
      // The sensor choice needs both its row and its own flag, so a thermometer can appear with an
      // offset and no sensor choice beside it.
      w->setVisible(r.Shown && r.SensorShown);
      w->setEnabled(r.SensorEnabled);
    }
  }
  // Set apart from pnlTEMP, so the offsets can take the whole panel when sensor types are not
  // offered.
  grpTEMPTypAI->setVisible(s.ShowSensorTypes);

  for (int i = 0; i < 8; ++i) {
    const TBlockRow& r = s.BinaryOutputs[i];
    cbbDOUT[i]->clear();
    for (const std::string& t : s.BlockModeTexts) cbbDOUT[i]->addItem(Q(t));
    cbbDOUT[i]->setCurrentIndex(r.Mode);
    chkDOUTMan[i]->setChecked(r.Manual);
    lblDOUT[i]->setText(Q(r.Label));
    lblDOUT[i]->setVisible(r.Shown);
    cbbDOUT[i]->setVisible(r.Shown);
    cbbDOUT[i]->setEnabled(r.Enabled);
    chkDOUTMan[i]->setVisible(r.Shown && r.ManualShown);
  }

  // The analog output group has two layouts. With AnalogBlockRows set, the four range rows are
  // hidden whatever their Shown says and grpBLKAOUT appears; without it, the range rows follow
  // Shown and the block group is hidden.
  for (int i = 0; i < 4; ++i) {
    const TAnalogOutputRow& r = s.AnalogOutputs[i];
    lblAO[i]->setText(Q(r.Label));
    cbbAO[i]->setCurrentIndex(r.OutputType);
    lblAO[i]->setVisible(r.Shown && !s.AnalogBlockRows);
    cbbAO[i]->setVisible(r.Shown && !s.AnalogBlockRows);
    lblAO[i]->setEnabled(r.Enabled);
    cbbAO[i]->setEnabled(r.Enabled);
  }
  for (int i = 0; i < 2; ++i) {
    const TBlockRow& r = s.AnalogBlocks[i];
    cbbAOUT[i]->clear();
    for (const std::string& t : s.BlockModeTexts) cbbAOUT[i]->addItem(Q(t));
    cbbAOUT[i]->setCurrentIndex(r.Mode);
    lblAOUT[i]->setText(Q(r.Label));
    lblAOUT[i]->setVisible(r.Shown);
    cbbAOUT[i]->setVisible(r.Shown);
    cbbAOUT[i]->setEnabled(r.Enabled);
  }
  grpBLKAOUT->setVisible(s.AnalogBlockRows);

  lblTamikLanguage->setText(Q(s.VoiceLabel));
  cbbTamikLanguage->clear();
  // Items follow the order of kVoiceLanguages, so Voice.Selected is a position in that array, not
  // a language id.
  for (int lcid : kVoiceLanguages) cbbTamikLanguage->addItem(VoiceLanguageName(lcid), lcid);
  cbbTamikLanguage->setCurrentIndex(s.Voice.Selected);
  lblTamikLanguage->setEnabled(s.VoiceEnabled);
  cbbTamikLanguage->setEnabled(s.VoiceEnabled);

  grpBINAR_INPUTS->setVisible(s.ShowBinaryInputs);
  grpCAQ->setVisible(s.ShowAirQuality);
  grpANALOG_INPUTS->setVisible(s.ShowAnalogInputs);
  pnlTEMP->setVisible(s.ShowThermometers);
  grpBINAR_OUTPUTS->setVisible(s.ShowBinaryOutputs);
  grpANALOG_OUTPUTS->setVisible(s.ShowAnalogOutputs);
  grpTAMIK->setVisible(s.ShowVoice);
  // With no group shown only the button row is left, and a height of 90 is passed instead of 0.
  SetDesignedSize(s.Width(), s.AnyGroupShown() ? 0 : 90);
  return true;
}

// Hidden and disabled rows are read too. Setup filled them from the same state, so an untouched
// row gives back what its controls were holding.
void TfrmUnitSetup::ReadControls() {
  TUnitSetupState& s = FState;
  for (int i = 0; i < 7; ++i) {
    s.BinaryInputs[i].Balanced = chkDI[i]->isChecked();
    s.BinaryInputs[i].DoubleBalanced = chkDI_DV[i]->isChecked();
  }
  for (int i = 0; i < 2; ++i) {
    // When neither button of a pair is checked, Selected keeps the value that was loaded, which
    // can be negative.
    if (rbRange[i]->isChecked()) s.Range.Selected = i;
    if (rbCalibration[i]->isChecked()) s.Calibration.Selected = i;
  }
  for (int i = 0; i < 4; ++i) {
    // A box without a choice gives -1 here and is stored that way, unlike the two-way modes below.
    s.AnalogInputs[i].Type.Selected = cbbAI[i]->currentIndex();
    s.AnalogInputs[i].Filter = edtAI_Filtr[i]->value();
    s.Thermometers[i].Offset = edtOffset_NoLang[i]->value();
    s.Thermometers[i].Sensor.Selected = cbbThermoAI_NoLang[i]->currentIndex();
    // Anything but position 1 counts as 0, so a box without a choice (-1) still yields a valid
    // type. The block modes below follow the same rule.
    s.AnalogOutputs[i].OutputType = cbbAO[i]->currentIndex() == 1 ? 1 : 0;
  }
  for (int i = 0; i < 8; ++i) {
    s.BinaryOutputs[i].Mode = cbbDOUT[i]->currentIndex() == 1 ? 1 : 0;
    s.BinaryOutputs[i].Manual = chkDOUTMan[i]->isChecked();
  }
  for (int i = 0; i < 2; ++i) s.AnalogBlocks[i].Mode = cbbAOUT[i]->currentIndex() == 1 ? 1 : 0;
  s.Voice.Selected = cbbTamikLanguage->currentIndex();
}
