// The IO editor's heating page, thin over automation/HeatingCircuitEdit: the circuit list, the
// focused circuit's settings and their write into the circuits the edit applies to.
#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "automation/HeatingCircuitEdit.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"
#include "ui/iosetup/SettingsScroll.h"

using namespace iosetup_pages;

namespace {
// Edits the heating and cooling circuits held in State.Heating, each shown as the list row of the
// same index. Choosing a row runs lvOkruhyVytapeniChange, which turns the circuit into control
// values through ShowCircuit; a user's edit runs OnVytapeniChange, which collects the controls and
// lets EditCircuits write the touched setting. State.Updating keeps the filling of controls from
// being taken for an edit. Adding and deleting change State.Heating first and the list after it,
// so that row numbers keep pointing at the right circuit.
constexpr const char* kTimeMask = "99:99:99.999;0";

// Reads the object number stored with the chosen entry; a combo without a selection gives None.
uint32_t ComboObject(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? TIOAddress::None : combo->currentData().value<uint32_t>();
}

// An object the combo does not list shows the first entry. With entries holding 4, 7 and 9, object
// 9 selects row 2 and object 5 row 0; an empty combo gets -1, no selection.
void SelectObject(QComboBox* combo, uint32_t object) {
  const int i = combo->findData(QVariant::fromValue<uint32_t>(object));
  combo->setCurrentIndex(i < 0 ? (combo->count() > 0 ? 0 : -1) : i);
}
}  // namespace

// Makes the controls first and the connections last. eventRow must have filled FEventCombos before
// EventCombo is asked for the two critical temperature combos.
void TfrmIOSetup::BuildHeatingPage() {
  auto* row = new QHBoxLayout(tsVytapeni);
  NEW_CONTROL(grpSeznamOkruhuVytapeni, tsVytapeni, "Heated/cooled sections");
  auto* listBox = new QVBoxLayout(grpSeznamOkruhuVytapeni);
  NEW_CONTROL(lvOkruhyVytapeni, grpSeznamOkruhuVytapeni);
  lvOkruhyVytapeni->SetColumns({{"Circuit", 200}, {"State", 80}});
  lvOkruhyVytapeni->setSelectionMode(QAbstractItemView::SingleSelection);
  listBox->addWidget(lvOkruhyVytapeni, 1);
  NEW_CONTROL(btnAddOkruhVytapeni, grpSeznamOkruhuVytapeni, "Add heated/cooled section");
  NEW_CONTROL(btnDeleteOkruhVytapeni, grpSeznamOkruhuVytapeni, "Delete heated/cooled section");
  listBox->addWidget(btnAddOkruhVytapeni);
  listBox->addWidget(btnDeleteOkruhVytapeni);
  row->addWidget(grpSeznamOkruhuVytapeni, 0);

  // The settings are taller than the page at a large font: they scroll.
  auto* scroll = NewControl<TSettingsScroll>(tsVytapeni, "sbNastaveniOkruhu_NoLang");
  NEW_CONTROL(grpNastaveniOkruhu, scroll, "Settings");
  scroll->setWidget(grpNastaveniOkruhu);
  row->addWidget(scroll, 1);
  auto* settings = new QVBoxLayout(grpNastaveniOkruhu);
  // Two columns, so that the settings fit the page of a 1024 x 768 screen at a large font: the
  // heating beside the rest.
  auto* columns = new QHBoxLayout;
  auto* leftColumn = new QVBoxLayout;
  auto* rightColumn = new QVBoxLayout;
  columns->addLayout(leftColumn, 1);
  columns->addLayout(rightColumn, 1);
  settings->addLayout(columns);
  auto* top = new QFormLayout;
  leftColumn->addLayout(top);
  NEW_CONTROL(edtNazevOkruhu, grpNastaveniOkruhu);
  top->addRow(NewControl<QLabel>(grpNastaveniOkruhu, "lblNazevOkruhu", "Name"), edtNazevOkruhu);
  NEW_CONTROL(cbbVytapeniTeplomer, grpNastaveniOkruhu);
  top->addRow(NewControl<QLabel>(grpNastaveniOkruhu, "lblVytapeniTeplomer", "Select thermometer"), cbbVytapeniTeplomer);

  NEW_CONTROL(grpVytapeniTydeniProgram, grpNastaveniOkruhu, "Week program");
  auto* week = new QVBoxLayout(grpVytapeniTydeniProgram);
  NEW_CONTROL(cbbVytapeniTydeniProgram, grpVytapeniTydeniProgram);
  NEW_CONTROL(btnNastaveniTydenihoProgramu, grpVytapeniTydeniProgram, "Setup time/week schedule");
  week->addWidget(cbbVytapeniTydeniProgram);
  week->addWidget(btnNastaveniTydenihoProgramu, 0, Qt::AlignLeft);
  leftColumn->addWidget(grpVytapeniTydeniProgram);

  NEW_CONTROL(grpTSetup, grpNastaveniOkruhu, "Thermoregulation");
  auto* thermostat = new QFormLayout(grpTSetup);
  NEW_CONTROL(cbbOvladacTerm, grpTSetup);
  thermostat->addRow(NewControl<QLabel>(grpTSetup, "lblOvladacTerm", "Select Setpoint unit"), cbbOvladacTerm);
  NEW_CONTROL(edtOkruhHystereze, grpTSetup);
  thermostat->addRow(NewControl<QLabel>(grpTSetup, "lblOkruhHystereze", "Hysteresis"), edtOkruhHystereze);
  leftColumn->addWidget(grpTSetup);

  // A read-only edit showing a point with its "*" button that picks it.
  auto pointRow = [this](QWidget* parent, QFormLayout* form, QLineEdit*& edit, const char* editName,
                         QToolButton*& button, const char* buttonName, const char* label) {
    edit = NewControl<QLineEdit>(parent, editName);
    edit->setReadOnly(true);
    edit->setProperty("Tag", QVariant::fromValue<uint32_t>(TIOAddress::None));
    button = NewControl<QToolButton>(parent, buttonName);
    button->setText(QStringLiteral("*"));
    auto* line = new QHBoxLayout;
    // A nested layout takes its spacing from the form's, which has none of its own once its
    // rows are tightened.
    line->setSpacing(form->horizontalSpacing());
    line->addWidget(edit, 1);
    line->addWidget(button);
    form->addRow(NewControl<QLabel>(parent, ("lbl" + std::string(editName).substr(3)).c_str(), label), line);
    QToolButton* b = button;
    // One handler serves the four point rows, so the button is passed along to tell which row is
    // meant.
    connect(b, &QToolButton::clicked, this, [this, b] { OnSelectIOClick(b); });
  };

  NEW_CONTROL(grpNastaveniVytapeni, grpNastaveniOkruhu, "Setup heating");
  auto* heating = new QFormLayout(grpNastaveniVytapeni);
  // The long captions go above their fields rather than widen the page.
  heating->setRowWrapPolicy(QFormLayout::WrapAllRows);
  heating->setVerticalSpacing(2);
  pointRow(grpNastaveniVytapeni, heating, edtJednotkaVytapeni, "edtJednotkaVytapeni", btnJednotkaVytapeni,
           "btnJednotkaVytapeni", "Heat control valve");
  pointRow(grpNastaveniVytapeni, heating, edtRizeniVytapeni, "edtRizeniVytapeni", btnRizeniVytapeni, "btnRizeniVytapeni",
           "Domestic boiler");
  NEW_CONTROL(chkCooperDelayTime, grpNastaveniVytapeni, "Use delayed switch on cooper");
  NEW_CONTROL(medtCooperDelayTime, grpNastaveniVytapeni);
  // The mask takes nine digits, and the 0 after the semicolon fills the empty places, so an
  // untouched field reads 00:00:00.000.
  medtCooperDelayTime->setInputMask(kTimeMask);
  heating->addRow(chkCooperDelayTime, medtCooperDelayTime);
  NEW_CONTROL(cbbKritickaTeplotaOkruhu, grpNastaveniVytapeni);
  heating->addRow(NewControl<QLabel>(grpNastaveniVytapeni, "lblKritickaTeplotaOkruhu", "Critical temperature thermometer"),
                  cbbKritickaTeplotaOkruhu);
  NEW_CONTROL(edtKritickaTeplotaOkruhu, grpNastaveniVytapeni);
  heating->addRow(NewControl<QLabel>(grpNastaveniVytapeni, "lblKritickaTeplota", "Critical temperature [°C]"),
                  edtKritickaTeplotaOkruhu);
  auto eventRow = [this, heating](const char* combo, QLabel*& label, const char* labelName, const char* text) {
    auto* box = NewControl<QComboBox>(grpNastaveniVytapeni, combo);
    label = NewControl<QLabel>(grpNastaveniVytapeni, labelName, text);
    label->setBuddy(box);
    heating->addRow(label, box);
    // Registered under its name, which is how EventCombo, ShowEvent and ComboGUID reach the combo
    // from the other methods of this page.
    FEventCombos[combo] = box;
  };
  eventRow("cbbKT_Activate_NoLang", lblKT_Activate_Action_GlobalLang, "lblKT_Activate_Action_GlobalLang",
           "Critical temperature exceeded");
  eventRow("cbbKT_DEActivate_NoLang", lblKT_DEActivate_Action_GlobalLang, "lblKT_DEActivate_Action_GlobalLang",
           "Critical temperature left");
  rightColumn->addWidget(grpNastaveniVytapeni);
  rightColumn->addStretch(1);

  NEW_CONTROL(grpNastaveniChlazeni, grpNastaveniOkruhu, "Setup the cooling");
  auto* cooling = new QFormLayout(grpNastaveniChlazeni);
  cooling->setRowWrapPolicy(QFormLayout::WrapAllRows);
  pointRow(grpNastaveniChlazeni, cooling, edtJednotkaChlazeni, "edtJednotkaChlazeni", btnJednotkaChlazeni,
           "btnJednotkaChlazeni", "Cool control valve");
  pointRow(grpNastaveniChlazeni, cooling, edtVystupChlazeni, "edtVystupChlazeni", btnVystupChlazeni, "btnVystupChlazeni",
           "Cooler control");
  leftColumn->addWidget(grpNastaveniChlazeni);
  leftColumn->addStretch(1);
  settings->addStretch(1);
  // Long point and event names do not widen the columns; the open list shows them whole.
  for (QComboBox* c : {cbbVytapeniTydeniProgram, cbbOvladacTerm, cbbKritickaTeplotaOkruhu,
                       EventCombo("cbbKT_Activate_NoLang"), EventCombo("cbbKT_DEActivate_NoLang")}) {
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
  }
  for (QLabel* l : {lblKT_Activate_Action_GlobalLang, lblKT_DEActivate_Action_GlobalLang}) l->setWordWrap(true);

  // currentItemChanged also fires when code moves the current row, which is why the add and delete
  // handlers block the list's signals.
  connect(lvOkruhyVytapeni, &QTreeWidget::currentItemChanged, this, [this] { lvOkruhyVytapeniChange(); });
  connect(btnAddOkruhVytapeni, &QPushButton::clicked, this, [this] { btnAddOkruhVytapeniClick(); });
  connect(btnDeleteOkruhVytapeni, &QPushButton::clicked, this, [this] { btnDeleteOkruhVytapeniClick(); });
  connect(btnNastaveniTydenihoProgramu, &QPushButton::clicked, this,
          [this] { btnNastaveniTydenihoProgramuClick(btnNastaveniTydenihoProgramu); });
  // textEdited fires for the user's typing only, so the setText calls in lvOkruhyVytapeniChange do
  // not come back as edits. The same holds for activated and clicked below.
  for (QLineEdit* e : {edtNazevOkruhu, edtOkruhHystereze, edtKritickaTeplotaOkruhu, medtCooperDelayTime})
    connect(e, &QLineEdit::textEdited, this, [this, e] { OnVytapeniChange(e); });
  // a delay past its limits (75 minutes) shows what was stored once it is left
  connect(medtCooperDelayTime, &QLineEdit::editingFinished, this, [this] { lvOkruhyVytapeniChange(); });
  for (QComboBox* c : {cbbVytapeniTeplomer, cbbVytapeniTydeniProgram, cbbOvladacTerm, cbbKritickaTeplotaOkruhu,
                       EventCombo("cbbKT_Activate_NoLang"), EventCombo("cbbKT_DEActivate_NoLang")})
    connect(c, &QComboBox::activated, this, [this, c] { OnVytapeniChange(c); });
  connect(chkCooperDelayTime, &QCheckBox::clicked, this, [this] { OnVytapeniChange(chkCooperDelayTime); });
}

// The two events matter only with a critical thermometer chosen. Row 0 counts as none chosen: rows
// -1 and 0 disable the combos and their labels, row 1 enables them.
void TfrmIOSetup::EnableCriticalEvents() {
  const bool on = cbbKritickaTeplotaOkruhu->currentIndex() > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{EventCombo("cbbKT_Activate_NoLang"), EventCombo("cbbKT_DEActivate_NoLang"),
                                                    lblKT_Activate_Action_GlobalLang, lblKT_DEActivate_Action_GlobalLang})
    w->setEnabled(on);
}

// Rewrites the caption and sets the changed mark on the given rows. A row without an item is
// skipped before State.Heating is indexed, so the list must not hold more rows than there are
// circuits.
void TfrmIOSetup::MarkCircuitRows(const std::vector<int>& rows) {
  for (int r : rows) {
    QTreeWidgetItem* item = lvOkruhyVytapeni->topLevelItem(r);
    if (!item) continue;
    item->setText(0, Q(State.Heating[static_cast<std::size_t>(r)].Caption));
    item->setIcon(0, ChangedMarkIcon());
  }
}

// Shows the focused circuit. Besides a change of row it runs when the delay edit is left and after
// a deletion, so it must work with no focused row as well.
void TfrmIOSetup::lvOkruhyVytapeniChange() {
  const int focused = ListViewSelection(lvOkruhyVytapeni).Focused;
  // A focus of -1, a row past the circuits or an entry without an object gives a null circuit. The
  // point edits are set even then, with None as their Tag; the other controls are set only when
  // HasCircuit is true.
  const TOkruhVytapeni* circuit =
      focused >= 0 && focused < static_cast<int>(State.Heating.size()) ? State.Heating[focused].Object.get() : nullptr;
  const TCircuitShown shown = ShowCircuit(State.Hardware, circuit);
  // The order must match that of Points and PointTexts, as all three are read with the same index.
  QLineEdit* points[] = {edtJednotkaVytapeni, edtRizeniVytapeni, edtJednotkaChlazeni, edtVystupChlazeni};
  {
    TUpdatingGuard guard(State);
    for (int i = 0; i < 4; ++i) {
      const uint32_t tag = shown.HasCircuit ? shown.Points[static_cast<std::size_t>(i)] : TIOAddress::None;
      points[i]->setProperty("Tag", QVariant::fromValue<uint32_t>(tag));
      points[i]->setText(Q(shown.PointTexts[static_cast<std::size_t>(i)]));
      // setText leaves the cursor at the end; moved to 0, a long text shows its beginning.
      points[i]->setCursorPosition(0);
    }
    if (shown.HasCircuit) {
      const TCircuitControls& v = shown.Values;
      const QSignalBlocker b1(edtNazevOkruhu), b2(edtKritickaTeplotaOkruhu), b3(edtOkruhHystereze), b4(medtCooperDelayTime);
      edtNazevOkruhu->setText(Q(v.Caption));
      edtKritickaTeplotaOkruhu->setText(Q(v.CriticalTemperature));
      edtOkruhHystereze->setText(Q(v.Hysteresis));
      if (shown.HasBoilerDelay) {
        chkCooperDelayTime->setChecked(v.BoilerDelay);
        // The time can be typed only while the delay is on; OnVytapeniChange keeps the same rule
        // after a click.
        medtCooperDelayTime->setEnabled(v.BoilerDelay);
        medtCooperDelayTime->setText(Q(v.BoilerDelayTime));
      }
      ShowEvent("cbbKT_Activate_NoLang", v.CriticalOn);
      ShowEvent("cbbKT_DEActivate_NoLang", v.CriticalOff);
      SelectObject(cbbVytapeniTeplomer, v.Thermometer);
      SelectObject(cbbKritickaTeplotaOkruhu, v.CriticalThermometer);
      // Reads the row of the critical thermometer combo, so it has to follow the selection made
      // just above.
      EnableCriticalEvents();
      SelectObject(cbbOvladacTerm, v.Thermostat);
      // The combo's rows run in the order of State.WeekPrograms, so WeekProgramRow turns the
      // stored program into a row; OnVytapeniChange goes the other way.
      cbbVytapeniTydeniProgram->setCurrentIndex(WeekProgramRow(State.WeekPrograms, v.WeekProgram));
    }
  }
  // Placed outside the check for a circuit, so that deleting the last one hides the settings.
  grpNastaveniOkruhu->setVisible(lvOkruhyVytapeni->topLevelItemCount() > 0);
}

// Writes one setting after a user's edit. The sender is turned into control, which tells
// EditCircuits what was touched, while c carries the values of the other controls along with it.
void TfrmIOSetup::OnVytapeniChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  TUpdatingGuard guard(State);
  const QSignalBlocker block(lvOkruhyVytapeni);
  // Brings the dependent controls in line with the edit, which may have switched the delay or the
  // critical thermometer.
  medtCooperDelayTime->setEnabled(chkCooperDelayTime->isChecked());
  EnableCriticalEvents();
  // The name edit has no entry in the table below, so a sender not found there counts as a caption
  // edit.
  TCircuitControl control = TCircuitControl::Caption;
  const std::pair<QObject*, TCircuitControl> senders[] = {
      {cbbVytapeniTeplomer, TCircuitControl::Thermometer},
      {cbbVytapeniTydeniProgram, TCircuitControl::WeekProgram},
      {cbbOvladacTerm, TCircuitControl::Thermostat},
      {edtOkruhHystereze, TCircuitControl::Hysteresis},
      {chkCooperDelayTime, TCircuitControl::BoilerDelay},
      {medtCooperDelayTime, TCircuitControl::BoilerDelayTime},
      {cbbKritickaTeplotaOkruhu, TCircuitControl::CriticalThermometer},
      {edtKritickaTeplotaOkruhu, TCircuitControl::CriticalTemperature},
      {EventCombo("cbbKT_Activate_NoLang"), TCircuitControl::CriticalOn},
      {EventCombo("cbbKT_DEActivate_NoLang"), TCircuitControl::CriticalOff}};
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  TCircuitControls c;
  c.Caption = S(edtNazevOkruhu->text());
  c.Thermometer = ComboObject(cbbVytapeniTeplomer);
  c.CriticalThermometer = ComboObject(cbbKritickaTeplotaOkruhu);
  c.Thermostat = ComboObject(cbbOvladacTerm);
  const int program = cbbVytapeniTydeniProgram->currentIndex();
  // An index of -1, one past the programs or an entry without an object leaves WeekProgram at its
  // initial value.
  if (program >= 0 && program < static_cast<int>(State.WeekPrograms.size()) && State.WeekPrograms[program].Object)
    c.WeekProgram = State.WeekPrograms[program].Object->GUID;
  c.Hysteresis = S(edtOkruhHystereze->text());
  c.CriticalTemperature = S(edtKritickaTeplotaOkruhu->text());
  c.BoilerDelay = chkCooperDelayTime->isChecked();
  c.BoilerDelayTime = S(medtCooperDelayTime->displayText());  // the mask's blanks show as "0"
  c.CriticalOn = ComboGUID("cbbKT_Activate_NoLang");
  c.CriticalOff = ComboGUID("cbbKT_DEActivate_NoLang");
  const TPointSelection selection = ListViewSelection(lvOkruhyVytapeni);
  // EditCircuits returns row numbers, and just these rows get their caption rewritten and the
  // mark.
  MarkCircuitRows(EditCircuits(State.Hardware, State.Heating, selection, control, c));
}

// Appends a circuit and its row; if AddCircuit refuses, the project is not marked as modified.
void TfrmIOSetup::btnAddOkruhVytapeniClick() {
  if (!AddCircuit(State.Heating)) return;
  State.Modified = true;
  // The new row is not focused: the circuit shown stays the one being edited.
  const QSignalBlocker block(lvOkruhyVytapeni);
  // The new circuit is the last in State.Heating and the item goes to the end of the list, so both
  // have the same index.
  new QTreeWidgetItem(lvOkruhyVytapeni, QStringList{Q(State.Heating.back().Caption), QString()});
}

// Deletes the current circuit after a confirmation; without a current row nothing is asked.
void TfrmIOSetup::btnDeleteOkruhVytapeniClick() {
  QTreeWidgetItem* current = lvOkruhyVytapeni->currentItem();
  if (!current) return;
  const std::string question =
      Text(GlobalKey("textMSG_ConfirmOnDeleteHeatingCircle"), "Delete the heated/cooled zone?");
  if (!FQuestions.Confirm(this, question, S(pgcMainSetup->tabText(pgcMainSetup->indexOf(tsVytapeni))))) return;
  // Taken while the item is still in the list: DeleteCircuit needs the number, and the row goes
  // only if the circuit could be deleted.
  const int row = lvOkruhyVytapeni->indexOfTopLevelItem(current);
  if (!DeleteCircuit(State.Heating, row)) return;
  State.Modified = true;
  {
    // The rows and the circuits must agree before the next row is shown.
    const QSignalBlocker block(lvOkruhyVytapeni);
    // Deleting a QTreeWidgetItem also removes it from its tree.
    delete current;
  }
  // The blocked signal did not report the new current row, so its circuit is shown by this call;
  // after the last circuit it hides the settings.
  lvOkruhyVytapeniChange();
}
