// The IO editor's binary input, binary output and analog input pages: the controls of their
// settings and the handlers, thin over automation/BinaryPointEdit and automation/AnalogPointEdit.
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <string>
#include <type_traits>

#include "automation/AnalogPointEdit.h"
#include "automation/BinaryPointEdit.h"
#include "automation/OutputSwitch.h"
#include "common/Functions.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"
#include "ui/iosetup/TestValueTabs.h"

using namespace iosetup_pages;


// Builds the editors of the binary input, binary output and analog input pages and connects them
// in both directions. When a list's current row changes, its handler reads the point through a
// Show function and fills the editors under a TUpdatingGuard. When the user changes an editor, the
// matching handler gathers the page's values into one struct, names the control that changed and
// passes both, with the selected rows, to an Edit function. State.Updating is shared between the
// two directions and stops a filling from being stored as an edit. BuildPointDetails has to run
// before these handlers, as they use the widgets it makes.
void TfrmIOSetup::BuildPointDetails() {
  // The page has to exist under this object name already, because the settings box is added to
  // whatever findChild returns.
  QWidget* inputs = findChild<QWidget*>("lvSeznamVstupy_Settings_NoLang");
  grpNastaveniVstupu = AddSettingsBox(inputs, "grpNastaveniVstupu");
  {
    auto* form = new QFormLayout(grpNastaveniVstupu);
    NEW_CONTROL(edtVstupyPopis, grpNastaveniVstupu);
    form->addRow(edtVstupyPopis);
    NEW_CONTROL(chkVstupAktivni, grpNastaveniVstupu, "A -Active (used)");
    NEW_CONTROL(chkVstupVyvazeny, grpNastaveniVstupu, "B -Balanced input (security system)");
    NEW_CONTROL(chkVstupNegovany, grpNastaveniVstupu, "I -Inverted input (active if open, NC)");
    NEW_CONTROL(chkPushDistinction, grpNastaveniVstupu, "D -Hard distinction of short/long push");
    NEW_CONTROL(chkVstupDvojiteVyvazeny, grpNastaveniVstupu, "Double balanced input");
    for (QCheckBox* c : {chkVstupAktivni, chkVstupVyvazeny, chkVstupNegovany, chkPushDistinction, chkVstupDvojiteVyvazeny}) {
      form->addRow(c);
      // The pointer is captured by value, so each box passes itself as the sender and
      // OnVstupyChange can tell which field changed.
      connect(c, &QCheckBox::toggled, this, [this, c] { OnVstupyChange(c); });
    }
    // textChanged fires for setText as well as for typing, so the handler relies on State.Updating
    // to tell the two apart.
    connect(edtVstupyPopis, &QLineEdit::textChanged, this, [this] { OnVstupyChange(edtVstupyPopis); });
    for (const char* n : {"cbbBinarAct", "cbbBinarAct_Long", "cbbBinarDeact", "cbbBinarDeact_Long"}) {
      QComboBox* combo = EventCombo(n);
      connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { OnVstupyChange(combo); });
    }
  }

  QWidget* outputs = findChild<QWidget*>("lvSeznamVystupu_Settings_NoLang");
  grpNastaveniVystupu = AddSettingsBox(outputs, "grpNastaveniVystupu");
  {
    auto* form = new QFormLayout(grpNastaveniVystupu);
    NEW_CONTROL(edtVystupPopis, grpNastaveniVystupu);
    form->addRow(edtVystupPopis);
    NEW_CONTROL(chkNegOutput, grpNastaveniVystupu, "Neg output");
    form->addRow(chkNegOutput);
    connect(edtVystupPopis, &QLineEdit::textChanged, this, [this] { OnVystupyChange(edtVystupPopis); });
    connect(chkNegOutput, &QCheckBox::toggled, this, [this] { OnVystupyChange(chkNegOutput); });
    for (const char* n : {"cbbBOutAct", "cbbBOutDeact"}) {
      QComboBox* combo = EventCombo(n);
      connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { OnVystupyChange(combo); });
    }
    NEW_CONTROL(lblBinarniSkupiny, outputs, "Groups of digital outputs");
    NEW_CONTROL(btnBinarGroupAction, outputs, "Binar groups");
    // The new row goes in just above the form's last one. With three rows in the form, row is 2
    // and the group list moves from index 2 to index 3.
    const int row = FormOf(outputs)->rowCount() - 1;  // the group list
    FormOf(outputs)->insertRow(row, lblBinarniSkupiny, btnBinarGroupAction);
  }

  QWidget* ai = findChild<QWidget*>("lvInputsAI_Settings_NoLang");
  grpInputAI_Setup = AddSettingsBox(ai, "grpInputAI_Setup");
  {
    auto* form = new QFormLayout(grpInputAI_Setup);
    NEW_CONTROL(edtInputAI, grpInputAI_Setup);
    form->addRow(edtInputAI);
    // The type combo and the three condition combos were made with the page; they move in here.
    lblAI_Type = findChild<QLabel*>("lblAI_Type");
    // takeRow lifts the row out of the page's form without deleting its label and combo, so the
    // same widgets can be given a new parent and shown inside the box.
    FormOf(ai)->takeRow(cbbAI_Type);
    cbbAI_Type->setParent(grpInputAI_Setup);
    lblAI_Type->setParent(grpInputAI_Setup);
    form->addRow(lblAI_Type, cbbAI_Type);
    auto* filter = new QHBoxLayout;
    NEW_CONTROL(edtAI_Filtr, grpInputAI_Setup);
    // One decimal agrees with edtInputAIChange, which formats the value with one decimal too, so
    // what the field shows is what is passed on.
    edtAI_Filtr->setDecimals(1);
    edtAI_Filtr->setRange(0.0, 25.5);
    edtAI_Filtr->setSingleStep(0.5);
    NEW_CONTROL(lblSec_NoLang, grpInputAI_Setup, "[ s ]");
    filter->addWidget(edtAI_Filtr, 1);
    filter->addWidget(lblSec_NoLang);
    NEW_CONTROL(lblAI_Filtr, grpInputAI_Setup, "Filter");
    form->addRow(lblAI_Filtr, filter);
    auto* direct = new QHBoxLayout;
    NEW_CONTROL(edtInputAI_DirectControl, grpInputAI_Setup);
    // The target is picked with the button beside the field, so typing is barred. The text is just
    // for reading; lvInputsAIChange keeps the number itself in the field's Tag property.
    edtInputAI_DirectControl->setReadOnly(true);
    NEW_CONTROL(btnInputAI_DirectControl_NoLang, grpInputAI_Setup);
    btnInputAI_DirectControl_NoLang->setText(QStringLiteral("*"));
    direct->addWidget(edtInputAI_DirectControl, 1);
    direct->addWidget(btnInputAI_DirectControl_NoLang);
    form->addRow(NewControl<QLabel>(grpInputAI_Setup, "lblInputAI_DirectControl", "Direct control"), direct);
    connect(btnInputAI_DirectControl_NoLang, &QToolButton::clicked, this,
            [this] { OnSelectIOClick(btnInputAI_DirectControl_NoLang); });
    // Makes a group box with a minimum and a maximum field and stores all three in the members
    // passed by reference. The field's class follows from the member's own type, so one lambda
    // makes line edits for the entry limits and spin boxes for the output limits.
    auto pair = [&](QGroupBox*& box, const char* name, const char* caption, auto*& min, const char* minName,
                    auto*& max, const char* maxName) {
      box = NewControl<QGroupBox>(grpInputAI_Setup, name, caption);
      auto* l = new QFormLayout(box);
      // Dereferencing a pointer gives a reference type under decltype, so the reference is
      // stripped to get the plain widget class that NewControl needs.
      min = NewControl<std::remove_reference_t<decltype(*min)>>(box, minName);
      max = NewControl<std::remove_reference_t<decltype(*max)>>(box, maxName);
      // The label is named after its field with the first three letters replaced: edtInputAI_MinIN
      // gives lblInputAI_MinIN. The temporary string lives until the end of the whole statement,
      // so c_str() stays valid during the call.
      l->addRow(NewControl<QLabel>(box, ("lbl" + std::string(minName).substr(3)).c_str(), "Minimum"), min);
      l->addRow(NewControl<QLabel>(box, ("lbl" + std::string(maxName).substr(3)).c_str(), "Maximum"), max);
      return l;
    };
    auto* limits = new QHBoxLayout;
    pair(grpDirectInput, "grpDirectInput", "Entry limit", edtInputAI_MinIN, "edtInputAI_MinIN", edtInputAI_MaxIN,
         "edtInputAI_MaxIN");
    pair(grpDirectOutput, "grpDirectOutput", "Output limit", edtInputAI_MinOut, "edtInputAI_MinOut", edtInputAI_MaxOut,
         "edtInputAI_MaxOut");
    limits->addWidget(grpDirectInput);
    limits->addWidget(grpDirectOutput);
    form->addRow(limits);
    grpDirectCheck = NewControl<QGroupBox>(grpInputAI_Setup, "grpDirectCheck", "Limit checks");
    auto* checks = new QGridLayout(grpDirectCheck);
    NEW_CONTROL(chkDirectControl_CheckMIN, grpDirectCheck, "Minimum check");
    NEW_CONTROL(chkDirectControl_CheckMAX, grpDirectCheck, "Maximum check");
    NEW_CONTROL(edtDC_CHMinIN, grpDirectCheck);
    NEW_CONTROL(edtDC_CHMinOUT, grpDirectCheck);
    NEW_CONTROL(edtDC_CHMaxIN, grpDirectCheck);
    NEW_CONTROL(edtDC_CHMaxOUT, grpDirectCheck);
    // One grid row for each limit: the check box in column 0, the input value in column 1 and the
    // output value in column 2.
    checks->addWidget(chkDirectControl_CheckMIN, 0, 0);
    checks->addWidget(edtDC_CHMinIN, 0, 1);
    checks->addWidget(edtDC_CHMinOUT, 0, 2);
    checks->addWidget(chkDirectControl_CheckMAX, 1, 0);
    checks->addWidget(edtDC_CHMaxIN, 1, 1);
    checks->addWidget(edtDC_CHMaxOUT, 1, 2);
    form->addRow(grpDirectCheck);
    for (QLineEdit* e : {edtInputAI, edtInputAI_MinIN, edtInputAI_MaxIN, edtDC_CHMaxIN, edtDC_CHMinIN})
      connect(e, &QLineEdit::textChanged, this, [this, e] { edtInputAIChange(e); });
    // the output percentages are whole numbers 0 to 100, so that the field shows what is stored
    for (QSpinBox* s : {edtInputAI_MinOut, edtInputAI_MaxOut, edtDC_CHMinOUT, edtDC_CHMaxOUT}) {
      s->setRange(0, 100);
      connect(s, &QSpinBox::valueChanged, this, [this, s] { edtInputAIChange(s); });
    }
    for (QCheckBox* c : {chkDirectControl_CheckMIN, chkDirectControl_CheckMAX})
      connect(c, &QCheckBox::toggled, this, [this, c] { edtInputAIChange(c); });
    connect(cbbAI_Type, &QComboBox::currentIndexChanged, this, [this] { edtInputAIChange(cbbAI_Type); });
    connect(edtAI_Filtr, &QDoubleSpinBox::valueChanged, this, [this] { edtInputAIChange(edtAI_Filtr); });
  }
  {  // The test values below the settings, above the condition combos.
    tsAIValue_NoLang = new TTestValueTabs(ai);
    tsAIValue_NoLang->setObjectName("tsAIValue_NoLang");
    // Captions count from 1 and tab indexes from 0, so VAL1 is index 0 and VAL8 is index 7. The
    // index is what the Show and Edit functions receive.
    for (int i = 1; i <= 8; ++i) tsAIValue_NoLang->addTab(QStringLiteral("VAL%1").arg(i));
    // Tells whether the test value behind a tab is switched on for the current analog input. It is
    // worked out afresh on each call from the row current at that time, and without a usable row
    // the answer is true.
    tsAIValue_NoLang->Enabled = [this](int index) {
      TPointRowsModel* model = PointListModel(TPointList::AnalogInputs);
      const int current = lvInputsAI->currentIndex().row();
      if (!model || current < 0 || current >= model->RowCount()) return true;
      return TestValueEnabled(State.Hardware, model->Rows[static_cast<std::size_t>(current)], index);
    };
    NEW_CONTROL(chkAITestValue, ai, "Test value");
    NEW_CONTROL(edtAIHystereze, ai);
    NEW_CONTROL(edtAITestValue1, ai);
    NEW_CONTROL(edtAITestValue2, ai);
    QFormLayout* form = FormOf(ai);
    // Inserting starts below the form's first row, and row++ keeps the rows in the order written
    // here. The condition combos already stand in this form, so each is taken out before it is put
    // back at its new place; takeRow closes the gap it leaves.
    int row = 1;
    form->insertRow(row++, tsAIValue_NoLang);
    form->insertRow(row++, chkAITestValue);
    form->insertRow(row++, NewControl<QLabel>(ai, "lblAIHystereze", "Hysteresis"), edtAIHystereze);
    form->insertRow(row++, NewControl<QLabel>(ai, "lblAITestValue1", "Value 1"), edtAITestValue1);
    FormOf(ai)->takeRow(cbbAITestCondition1);
    form->insertRow(row++, findChild<QLabel*>("lblAITestCondition1"), cbbAITestCondition1);
    FormOf(ai)->takeRow(cbbAICond12);
    form->insertRow(row++, findChild<QLabel*>("lblAICond12"), cbbAICond12);
    form->insertRow(row++, NewControl<QLabel>(ai, "lblAITestValue2", "Value 2"), edtAITestValue2);
    FormOf(ai)->takeRow(cbbAITestCondition2);
    form->insertRow(row++, findChild<QLabel*>("lblAITestCondition2"), cbbAITestCondition2);
    connect(tsAIValue_NoLang, &QTabBar::currentChanged, this, [this](int index) { tsAIValue_NoLangChange(index); });
    connect(chkAITestValue, &QCheckBox::toggled, this, [this] { chkAITestValueClick(chkAITestValue); });
    for (QLineEdit* e : {edtAIHystereze, edtAITestValue1, edtAITestValue2})
      connect(e, &QLineEdit::textChanged, this, [this, e] { chkAITestValueClick(e); });
    // The two event combos are looked up by name and join the condition combos here, since all
    // five belong to the test value on the open tab and share its handler.
    for (QComboBox* c : {cbbAITestCondition1, cbbAITestCondition2, cbbAICond12, EventCombo("cbbAICond_True"),
                         EventCombo("cbbAICond_False")})
      connect(c, &QComboBox::currentIndexChanged, this, [this, c] { chkAITestValueClick(c); });
  }
  BuildLightingDetails();
  BuildThermometerDetails();
  BuildSystemDetails();
  connect(lvSeznamVystupu, &QAbstractItemView::doubleClicked, this, [this] { lvSeznamVystupuDblClick(); });
  connect(lvInputsAI, &QAbstractItemView::doubleClicked, this, [this] { lvInputsAIDblClick(); });
  connect(lvSeznamOsvetleni, &QAbstractItemView::doubleClicked, this, [this] { lvSeznamOsvetleniDblClick(); });
  for (TPointList list : {TPointList::Inputs, TPointList::Outputs}) {
    TPointRowsModel* model = PointListModel(list);
    // Gives the model the live state of a row, or no value when there is no thread or the row is
    // out of range. FThread is tested on each call, so the callback can be set before a connection
    // exists. The captured model is the one that holds the callback, so the pointer lasts as long
    // as it is needed.
    model->StateBit = [this, model](int row) -> std::optional<bool> {
      if (!FThread || row < 0 || row >= model->RowCount()) return std::nullopt;
      return PointImageBit(State.Hardware, model->Rows[static_cast<std::size_t>(row)],
                           [this](uint8_t area, uint32_t address) { return LiveByte(area, address); });
    };
  }
}

// Sends a change in a list to the handler that refills its details. Counters and timers share one
// handler and therefore pass the list along; a list without a case here is ignored.
void TfrmIOSetup::PointListChanged(TPointList list) {
  switch (list) {
    case TPointList::Inputs: lvSeznamVstupyChange(); break;
    case TPointList::Outputs: lvSeznamVystupuChange(); break;
    case TPointList::AnalogInputs: lvInputsAIChange(); break;
    case TPointList::Lighting: lvSeznamOsvetleniChange(); break;
    case TPointList::Thermometers: lvSeznamTeplomeryChange(); break;
    case TPointList::CardReaders: lvCardReadersChange(); break;
    case TPointList::Counters:
    case TPointList::Timers: lvCountersChange(list); break;
    default: break;
  }
}

// Collects the focused row and the selected rows as plain numbers for the Edit functions. Focused
// is -1 when there is no current row, and a list without a view gives a default selection.
TPointSelection TfrmIOSetup::PointSelection(TPointList list) const {
  TPointSelection sel;
  TTableView* view = PointListView(list);
  if (!view) return sel;
  const QModelIndex current = view->selectionModel()->currentIndex();
  sel.Focused = current.isValid() ? current.row() : -1;
  for (const QModelIndex& i : view->selectionModel()->selectedRows()) sel.Selected.push_back(i.row());
  // Qt does not promise an order for selectedRows. If it reports 5 before 2, the Edit functions
  // still receive 2, 5.
  std::sort(sel.Selected.begin(), sel.Selected.end());
  return sel;
}

// Shows the event with this GUID in the named combo. ShowEventChoice works on the combo's entry in
// EventLists, and FEventFill then gets the box together with that entry. A name missing from the
// lists or without a combo does nothing.
void TfrmIOSetup::ShowEvent(const char* combo, const std::string& guid) {
  auto it = EventLists.find(combo);
  QComboBox* box = EventCombo(combo);
  if (it == EventLists.end() || !box) return;
  ShowEventChoice(it->second, State.Events, guid);
  FEventFill.Push(box, it->second);
}

// Reads the chosen event's GUID from the item data, not from the visible text. A missing combo, or
// one with no choice, gives an empty string.
std::string TfrmIOSetup::ComboGUID(const char* combo) const {
  const QComboBox* box = EventCombo(combo);
  return box && box->currentIndex() >= 0 ? S(box->currentData().toString()) : std::string();
}

// Fills the input page from the focused row and hides the settings box while the list is empty.
// Focus alone decides what is shown, whereas an edit is handed the whole selection.
void TfrmIOSetup::lvSeznamVstupyChange() {
  TPointRowsModel* model = PointListModel(TPointList::Inputs);
  grpNastaveniVstupu->setVisible(model->RowCount() > 0);
  const int focused = lvSeznamVstupy->currentIndex().row();
  // row() is -1 when there is no current index. The upper bound protects the access to Rows when
  // the index and the model disagree.
  if (focused < 0 || focused >= model->RowCount()) return;
  // The setters below emit the same change signals as the user does. Without the guard
  // OnVstupyChange would mark the configuration as modified and write half-filled editors back to
  // the selected inputs.
  TUpdatingGuard guard(State);
  const TInputShown shown = ShowInput(State.Hardware, model->Rows[static_cast<std::size_t>(focused)]);
  edtVstupyPopis->setText(Q(shown.Values.Description));
  // The order has to match that of Values.Events: index 0 is cbbBinarAct and index 3 is
  // cbbBinarDeact_Long. OnVstupyChange gathers the GUIDs in the same order.
  const char* combos[] = {"cbbBinarAct", "cbbBinarAct_Long", "cbbBinarDeact", "cbbBinarDeact_Long"};
  // The combos are refilled before the record is tested, so a point without a record does not go
  // on showing the events of the row before it.
  for (const char* c : combos) ShowEvent(c, "");
  if (!shown.HasRecord) return;
  chkVstupAktivni->setChecked(shown.Values.Active);
  chkVstupVyvazeny->setChecked(shown.Values.Balanced);
  chkVstupNegovany->setChecked(shown.Values.Negated);
  chkPushDistinction->setChecked(shown.Values.PushDistinction);
  chkVstupDvojiteVyvazeny->setChecked(shown.Values.DoubleBalanced);
  chkVstupVyvazeny->setEnabled(shown.BalancedEnabled);
  chkVstupNegovany->setEnabled(shown.NegatedEnabled);
  chkVstupDvojiteVyvazeny->setEnabled(shown.DoubleBalancedEnabled);
  for (int i = 0; i < 4; ++i) ShowEvent(combos[i], shown.Values.Events[static_cast<std::size_t>(i)]);
}

// Passes a user's edit to the selected inputs. The struct carries the state of all the page's
// editors, and control says which of them the user touched. A sender that matches no branch, such
// as the description field, leaves control at Description.
void TfrmIOSetup::OnVstupyChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  TInputControl control = TInputControl::Description;
  if (sender == chkVstupAktivni) control = TInputControl::Active;
  else if (sender == chkVstupVyvazeny) control = TInputControl::Balanced;
  else if (sender == chkVstupNegovany) control = TInputControl::Negated;
  else if (sender == chkPushDistinction) control = TInputControl::PushDistinction;
  else if (sender == chkVstupDvojiteVyvazeny) control = TInputControl::DoubleBalanced;
  else if (sender == EventCombo("cbbBinarAct")) control = TInputControl::ActEvent;
  else if (sender == EventCombo("cbbBinarAct_Long")) control = TInputControl::ActLongEvent;
  else if (sender == EventCombo("cbbBinarDeact")) control = TInputControl::DeactEvent;
  else if (sender == EventCombo("cbbBinarDeact_Long")) control = TInputControl::DeactLongEvent;
  TInputControls c;
  c.Description = S(edtVstupyPopis->text());
  c.Active = chkVstupAktivni->isChecked();
  c.Balanced = chkVstupVyvazeny->isChecked();
  c.Negated = chkVstupNegovany->isChecked();
  c.PushDistinction = chkPushDistinction->isChecked();
  c.DoubleBalanced = chkVstupDvojiteVyvazeny->isChecked();
  c.Events = {ComboGUID("cbbBinarAct"), ComboGUID("cbbBinarAct_Long"), ComboGUID("cbbBinarDeact"),
              ComboGUID("cbbBinarDeact_Long")};
  TPointRowsModel* model = PointListModel(TPointList::Inputs);
  const TInputEdited edited = EditInputs(State.Hardware, model->Rows, PointSelection(TPointList::Inputs), control, c);
  // The result is optional: without a value the double balanced box keeps the state it has.
  if (edited.DoubleBalancedEnabled) chkVstupDvojiteVyvazeny->setEnabled(*edited.DoubleBalancedEnabled);
  // Signals of the selection model are held back until the method returns, so nothing that
  // RowsEdited sets off there can come back as a change of row and refill the editors while the
  // user is typing.
  const QSignalBlocker block(lvSeznamVstupy->selectionModel());
  model->RowsEdited();
}

// Fills the output page from the focused row, including the ticks in the group list. A point
// without a record gets its description and refilled combos, while the other controls stay as they
// are.
void TfrmIOSetup::lvSeznamVystupuChange() {
  TPointRowsModel* model = PointListModel(TPointList::Outputs);
  grpNastaveniVystupu->setVisible(model->RowCount() > 0);
  const int focused = lvSeznamVystupu->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  TUpdatingGuard guard(State);
  ShowEvent("cbbBOutAct", "");
  ShowEvent("cbbBOutDeact", "");
  // The group numbers are collected in list order, so GroupChecks[i] in the answer belongs to item
  // i. With items numbered 4 and 7, GroupChecks[1] says whether the output is in group 7.
  std::vector<int> numbers;
  for (int i = 0; i < chklstBinarniSkupiny->count(); ++i)
    numbers.push_back(chklstBinarniSkupiny->item(i)->data(Qt::UserRole).toInt());
  const TOutputShown shown = ShowOutput(State.Hardware, model->Rows[static_cast<std::size_t>(focused)], numbers);
  edtVystupPopis->setText(Q(shown.Values.Description));
  if (!shown.HasRecord) return;
  chkNegOutput->setChecked(shown.Values.Negated);
  // Setting a check state emits itemChanged, so the list is silenced to keep these ticks from
  // passing for the user's own.
  const QSignalBlocker block(chklstBinarniSkupiny);
  for (int i = 0; i < chklstBinarniSkupiny->count(); ++i)
    chklstBinarniSkupiny->item(i)->setCheckState(shown.GroupChecks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  ShowEvent("cbbBOutAct", shown.Values.ActEvent);
  ShowEvent("cbbBOutDeact", shown.Values.DeactEvent);
}

// Follows the same course as OnVstupyChange, with Description as the default. The ticks of the
// group list are not gathered here.
void TfrmIOSetup::OnVystupyChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  TOutputControl control = TOutputControl::Description;
  if (sender == chkNegOutput) control = TOutputControl::Negated;
  else if (sender == EventCombo("cbbBOutAct")) control = TOutputControl::ActEvent;
  else if (sender == EventCombo("cbbBOutDeact")) control = TOutputControl::DeactEvent;
  TOutputControls c;
  c.Description = S(edtVystupPopis->text());
  c.Negated = chkNegOutput->isChecked();
  c.ActEvent = ComboGUID("cbbBOutAct");
  c.DeactEvent = ComboGUID("cbbBOutDeact");
  TPointRowsModel* model = PointListModel(TPointList::Outputs);
  EditOutputs(State.Hardware, model->Rows, PointSelection(TPointList::Outputs), control, c);
  const QSignalBlocker block(lvSeznamVystupu->selectionModel());
  model->RowsEdited();
}

// Fills the analog input page from the focused row and finishes by loading the test value of the
// open tab.
void TfrmIOSetup::lvInputsAIChange() {
  TPointRowsModel* model = PointListModel(TPointList::AnalogInputs);
  grpInputAI_Setup->setVisible(model->RowCount() > 0);
  const int focused = lvInputsAI->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  TUpdatingGuard guard(State);
  // AITypeCombo keeps the type entries between calls, and ShowAnalogInput reports through
  // Type.Rebuilt that they have changed.
  const TAnalogShown shown =
      ShowAnalogInput(State.Hardware, model->Rows[static_cast<std::size_t>(focused)], AITypeCombo, Language());
  edtInputAI->setText(Q(shown.Values.Description));
  if (!shown.HasRecord) return;
  // The items are replaced when the entries were rebuilt or when the counts differ, as with a
  // combo that has not been filled yet. Otherwise the existing items stay and just the choice
  // changes.
  if (shown.Type.Rebuilt || cbbAI_Type->count() != static_cast<int>(AITypeCombo.Entries.size())) {
    const QSignalBlocker block(cbbAI_Type);
    cbbAI_Type->clear();
    for (const TAITypeEntry& e : AITypeCombo.Entries) cbbAI_Type->addItem(Q(e.Text), e.Code);
  }
  // A negative Selected falls back to the first entry. The guard is up, so this fallback is shown
  // without being stored.
  cbbAI_Type->setCurrentIndex(shown.Type.Selected < 0 ? 0 : shown.Type.Selected);
  edtAI_Filtr->setValue(QString::fromStdString(shown.Values.Filter).toDouble());
  edtInputAI_DirectControl->setProperty("Tag", QVariant::fromValue<uint32_t>(shown.DirectControl));
  edtInputAI_DirectControl->setText(Q(shown.DirectControlText));
  edtInputAI_MinIN->setText(Q(shown.Values.MinIn));
  edtInputAI_MaxIN->setText(Q(shown.Values.MaxIn));
  // The percentages arrive as text; a text that is not a number shows as 0.
  edtInputAI_MinOut->setValue(TextToIntDef(shown.Values.MinOut, 0));
  edtInputAI_MaxOut->setValue(TextToIntDef(shown.Values.MaxOut, 0));
  chkDirectControl_CheckMIN->setChecked(shown.Values.CheckMin);
  chkDirectControl_CheckMAX->setChecked(shown.Values.CheckMax);
  edtDC_CHMaxIN->setText(Q(shown.Values.CheckMaxIn));
  edtDC_CHMinIN->setText(Q(shown.Values.CheckMinIn));
  edtDC_CHMinOUT->setValue(TextToIntDef(shown.Values.CheckMinOut, 0));
  edtDC_CHMaxOUT->setValue(TextToIntDef(shown.Values.CheckMaxOut, 0));
  // The type and the filter, with their labels, are enabled or greyed together, while the limits
  // and checks are left alone.
  for (QWidget* w : std::initializer_list<QWidget*>{lblAI_Type, cbbAI_Type, lblAI_Filtr, edtAI_Filtr, lblSec_NoLang})
    w->setEnabled(shown.Type.Enabled);
  // The tab index has not changed, so currentChanged does not fire and the new row's test value
  // has to be loaded by hand.
  tsAIValue_NoLangChange(tsAIValue_NoLang->currentIndex());
}

// Passes an edit of the settings box to the selected analog inputs, in the same way as
// OnVstupyChange. The direct control target is not among the values gathered, as it is chosen
// through the button.
void TfrmIOSetup::edtInputAIChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  TAnalogControl control = TAnalogControl::Description;
  // Pairs each editor with the field it stands for. A sender that is not in the table counts as
  // the description, so a new editor needs an entry here besides its connection.
  const std::pair<QObject*, TAnalogControl> senders[] = {
      {cbbAI_Type, TAnalogControl::Type},           {edtAI_Filtr, TAnalogControl::Filter},
      {edtInputAI_MinIN, TAnalogControl::MinIn},     {edtInputAI_MaxIN, TAnalogControl::MaxIn},
      {edtInputAI_MinOut, TAnalogControl::MinOut},   {edtInputAI_MaxOut, TAnalogControl::MaxOut},
      {chkDirectControl_CheckMIN, TAnalogControl::CheckMin}, {chkDirectControl_CheckMAX, TAnalogControl::CheckMax},
      {edtDC_CHMaxIN, TAnalogControl::CheckMaxIn},   {edtDC_CHMinIN, TAnalogControl::CheckMinIn},
      {edtDC_CHMinOUT, TAnalogControl::CheckMinOut}, {edtDC_CHMaxOUT, TAnalogControl::CheckMaxOut}};
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  TAnalogControls c;
  c.Description = S(edtInputAI->text());
  // With no type chosen, c.Type keeps the default of TAnalogControls.
  if (cbbAI_Type->currentIndex() >= 0) c.Type = static_cast<uint8_t>(cbbAI_Type->currentData().toInt());
  c.Filter = S(QString::number(edtAI_Filtr->value(), 'f', 1));
  c.MinIn = S(edtInputAI_MinIN->text());
  c.MaxIn = S(edtInputAI_MaxIN->text());
  c.MinOut = std::to_string(edtInputAI_MinOut->value());
  c.MaxOut = std::to_string(edtInputAI_MaxOut->value());
  c.CheckMin = chkDirectControl_CheckMIN->isChecked();
  c.CheckMax = chkDirectControl_CheckMAX->isChecked();
  c.CheckMaxIn = S(edtDC_CHMaxIN->text());
  c.CheckMinIn = S(edtDC_CHMinIN->text());
  c.CheckMinOut = std::to_string(edtDC_CHMinOUT->value());
  c.CheckMaxOut = std::to_string(edtDC_CHMaxOUT->value());
  TPointRowsModel* model = PointListModel(TPointList::AnalogInputs);
  EditAnalogInputs(State.Hardware, model->Rows, PointSelection(TPointList::AnalogInputs), control, c);
  // Held back for the same reason as in OnVstupyChange: the refresh must not refill the editors in
  // the middle of typing.
  const QSignalBlocker block(lvInputsAI->selectionModel());
  model->RowsEdited();
}

// Loads the editors with one test value of the current analog input. It runs when the user changes
// the tab and, through lvInputsAIChange, when the row changes.
void TfrmIOSetup::tsAIValue_NoLangChange(int index) {
  TPointRowsModel* model = PointListModel(TPointList::AnalogInputs);
  const int current = lvInputsAI->currentIndex().row();
  // The repaint is asked for before any return, so the tabs are redrawn for the new row even when
  // there is nothing to load.
  tsAIValue_NoLang->update();
  // Being current is not enough: the selection must take the row as well, or the editors keep what
  // they show.
  if (current < 0 || current >= model->RowCount() || !PointSelection(TPointList::AnalogInputs).Takes(current)) return;
  TUpdatingGuard guard(State);
  const TTestValueShown shown = ShowTestValue(State.Hardware, model->Rows[static_cast<std::size_t>(current)], index);
  if (!shown.HasRecord) return;
  const TTestValueControls& v = shown.Values;
  chkAITestValue->setChecked(v.Enabled);
  edtAIHystereze->setText(Q(v.Hysteresis));
  edtAITestValue1->setText(Q(v.Value1));
  edtAITestValue2->setText(Q(v.Value2));
  // A condition without a value is shown as ifEqual and a missing join as ifNone. These are
  // display defaults; the guard keeps them from being written to the record.
  SelectCode(cbbAITestCondition1, v.Condition1.value_or(ifEqual));
  SelectCode(cbbAITestCondition2, v.Condition2.value_or(ifEqual));
  SelectCode(cbbAICond12, v.Join.value_or(ifNone));
  ShowEvent("cbbAICond_True", v.TrueEvent);
  ShowEvent("cbbAICond_False", v.FalseEvent);
}

// Passes an edit of the open tab's test value to the analog inputs. The check box is not in the
// table of senders, because Enabled is the default.
void TfrmIOSetup::chkAITestValueClick(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  TTestValueControl control = TTestValueControl::Enabled;
  const std::pair<QObject*, TTestValueControl> senders[] = {
      {edtAIHystereze, TTestValueControl::Hysteresis},       {edtAITestValue1, TTestValueControl::Value1},
      {edtAITestValue2, TTestValueControl::Value2},          {cbbAITestCondition1, TTestValueControl::Condition1},
      {cbbAITestCondition2, TTestValueControl::Condition2},  {cbbAICond12, TTestValueControl::Join},
      {EventCombo("cbbAICond_True"), TTestValueControl::TrueEvent},
      {EventCombo("cbbAICond_False"), TTestValueControl::FalseEvent}};
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  TTestValueControls c;
  c.Enabled = chkAITestValue->isChecked();
  c.Hysteresis = S(edtAIHystereze->text());
  c.Value1 = S(edtAITestValue1->text());
  c.Value2 = S(edtAITestValue2->text());
  // ComboCode reads the code of the chosen entry, the reverse of SelectCode in
  // tsAIValue_NoLangChange.
  c.Condition1 = ComboCode(cbbAITestCondition1);
  c.Condition2 = ComboCode(cbbAITestCondition2);
  c.Join = ComboCode(cbbAICond12);
  c.TrueEvent = ComboGUID("cbbAICond_True");
  c.FalseEvent = ComboGUID("cbbAICond_False");
  TPointRowsModel* model = PointListModel(TPointList::AnalogInputs);
  // The guard stays up through the edit and the refresh, so an editor that changes meanwhile does
  // not start a second edit.
  TUpdatingGuard guard(State);
  // The current row is passed besides the selection because it is the row whose values the editors
  // show. The tab index picks one of the eight test values.
  EditTestValue(State.Hardware, model->Rows, lvInputsAI->currentIndex().row(), PointSelection(TPointList::AnalogInputs),
                tsAIValue_NoLang->currentIndex(), control, c);
  // The edit may have switched the test value on or off, so the tab bar is asked to repaint.
  tsAIValue_NoLang->update();
  const QSignalBlocker block(lvInputsAI->selectionModel());
  model->RowsEdited();
}
