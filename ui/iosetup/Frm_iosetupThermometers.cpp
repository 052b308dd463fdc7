// The IO editor's thermometer page, thin over automation/ThermometerPointEdit.
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include "automation/ThermometerPointEdit.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

// Each control's change signal leads to OnTeplomeryChange with the control itself as sender, which
// is how that method learns which field was edited.
void TfrmIOSetup::BuildThermometerDetails() {
  QWidget* settings = findChild<QWidget*>("lvSeznamTeplomery_Settings_NoLang");
  grpnastaveniTeplomery = AddSettingsBox(settings, "grpnastaveniTeplomery");
  auto* form = new QFormLayout(grpnastaveniTeplomery);
  NEW_CONTROL(edtTeplomerPopis, grpnastaveniTeplomery);
  form->addRow(edtTeplomerPopis);
  connect(edtTeplomerPopis, &QLineEdit::textChanged, this, [this] { OnTeplomeryChange(edtTeplomerPopis); });
  // Label names come from the edit names: substr(3) drops "edt", so "edtOffset" gets the label
  // "lblOffset". The single decimal matches the one-decimal text that OnTeplomeryChange builds.
  auto spin = [&](QDoubleSpinBox*& member, const char* name, const char* label) {
    member = NewControl<QDoubleSpinBox>(grpnastaveniTeplomery, name);
    member->setDecimals(1);
    member->setRange(-1000.0, 1000.0);
    form->addRow(NewControl<QLabel>(grpnastaveniTeplomery, ("lbl" + std::string(name).substr(3)).c_str(), label), member);
    QDoubleSpinBox* s = member;
    connect(s, &QDoubleSpinBox::valueChanged, this, [this, s] { OnTeplomeryChange(s); });
  };
  spin(edtNizkaTeplota, "edtNizkaTeplota", "Low temperature");
  spin(edtVysokaTeplota, "edtVysokaTeplota", "High temperature");
  spin(edtOffset, "edtOffset", "Offset");
  spin(edtHystereze, "edtHystereze", "Hysteresis");
  for (const char* n : {"cbbHiTermAct", "cbbHiTermDeact", "cbbLoTermAct", "cbbLoTermDeact"}) {
    QComboBox* combo = EventCombo(n);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { OnTeplomeryChange(combo); });
  }
  connect(lvSeznamTeplomery, &QAbstractItemView::doubleClicked, this, [this] { lvSeznamTeplomeryDblClick(); });
}

// Fills the details from the focused row. The box is hidden while the list is empty, and without a
// valid focused row the controls keep what they last showed.
void TfrmIOSetup::lvSeznamTeplomeryChange() {
  TPointRowsModel* model = PointListModel(TPointList::Thermometers);
  grpnastaveniTeplomery->setVisible(model->RowCount() > 0);
  const int focused = lvSeznamTeplomery->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  // Setting the controls below fires their change signals. While the guard lives,
  // OnTeplomeryChange ignores them; otherwise merely showing a row would mark the setup modified
  // and write to the selected rows.
  TUpdatingGuard guard(State);
  const TThermometerShown shown = ShowThermometer(State.Hardware, model->Rows[static_cast<std::size_t>(focused)]);
  edtTeplomerPopis->setText(Q(shown.Values.Description));
  const char* combos[] = {"cbbHiTermAct", "cbbHiTermDeact", "cbbLoTermAct", "cbbLoTermDeact"};
  // Done before the record check, so the event combos are reset for a row without a record too;
  // the spin boxes are left as they were for such a row.
  for (const char* c : combos) ShowEvent(c, "");
  if (!shown.HasRecord) return;
  edtNizkaTeplota->setValue(Q(shown.Values.Low).toDouble());
  edtVysokaTeplota->setValue(Q(shown.Values.High).toDouble());
  edtOffset->setValue(Q(shown.Values.Offset).toDouble());
  edtHystereze->setValue(Q(shown.Values.Hysteresis).toDouble());
  // Events are matched by position: 0 is high on, 1 high off, 2 low on and 3 low off, the order in
  // which OnTeplomeryChange fills them.
  for (int i = 0; i < 4; ++i) ShowEvent(combos[i], shown.Values.Events[static_cast<std::size_t>(i)]);
}

// Collects the values of all the controls, but passes along which one changed, so that
// EditThermometers can tell the edited field from the others across the selected rows.
void TfrmIOSetup::OnTeplomeryChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  // The description edit is not in the table below, so a sender that is not found there counts as
  // the description.
  TThermometerControl control = TThermometerControl::Description;
  const std::pair<QObject*, TThermometerControl> senders[] = {
      {edtNizkaTeplota, TThermometerControl::Low},       {edtVysokaTeplota, TThermometerControl::High},
      {edtOffset, TThermometerControl::Offset},          {edtHystereze, TThermometerControl::Hysteresis},
      {EventCombo("cbbHiTermAct"), TThermometerControl::HighOn},
      {EventCombo("cbbHiTermDeact"), TThermometerControl::HighOff},
      {EventCombo("cbbLoTermAct"), TThermometerControl::LowOn},
      {EventCombo("cbbLoTermDeact"), TThermometerControl::LowOff}};
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  auto text = [](const QDoubleSpinBox* s) { return S(QString::number(s->value(), 'f', 1)); };
  TThermometerControls c;
  c.Description = S(edtTeplomerPopis->text());
  c.Low = text(edtNizkaTeplota);
  c.High = text(edtVysokaTeplota);
  c.Offset = text(edtOffset);
  c.Hysteresis = text(edtHystereze);
  c.Events = {ComboGUID("cbbHiTermAct"), ComboGUID("cbbHiTermDeact"), ComboGUID("cbbLoTermAct"),
              ComboGUID("cbbLoTermDeact")};
  TPointRowsModel* model = PointListModel(TPointList::Thermometers);
  EditThermometers(State.Hardware, model->Rows, PointSelection(TPointList::Thermometers), control, c);
  // The selection model stays silent while the model announces its edited rows, so the refresh
  // raises no selection change in the middle of an edit.
  const QSignalBlocker block(lvSeznamTeplomery->selectionModel());
  model->RowsEdited();
}

void TfrmIOSetup::lvSeznamTeplomeryDblClick() { OpenSlider(TPointList::Thermometers, grpnastaveniTeplomery); }
