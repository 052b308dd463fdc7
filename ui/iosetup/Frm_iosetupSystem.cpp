// The IO editor's counters, timers and system events, thin over automation/SystemPointEdit.
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "automation/PointEdit.h"
#include "automation/SystemPointEdit.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
// Controls made by one run of the build lambda in BuildSystemDetails. Time and Stop are null for
// counters and Value is null for timers, so code that uses the struct has to know which page it
// came from.
struct TCounterPage {
  QGroupBox* Box;
  QLineEdit *Name, *ScadaName, *Time;
  QCheckBox *Scada, *CallEvent;
  QRadioButton *NoAction, *Stop, *Reset;
  QSpinBox* Value;
};
}  // namespace

// Runs one lambda twice, for counters and then for timers, and copies the resulting controls into
// the form's members. Inside the lambda a control's range or mask is set before its signal is
// connected, so building the page does not call OnSystemEditChange while the members it reads are
// still unassigned.
void TfrmIOSetup::BuildSystemDetails() {
  auto build = [&](bool timer) {
    QWidget* settings = findChild<QWidget*>(timer ? "lvTimers_Settings_NoLang" : "lvCounters_Settings_NoLang");
    QGroupBox* box = AddSettingsBox(settings, timer ? "grpTimerSetup" : "grpCounterSetup");
    auto* buttons = new QHBoxLayout;
    QPushButton* add = NewControl<QPushButton>(settings, timer ? "btnAdd_Timer" : "btnAdd_Counter", "Add");
    QPushButton* del = NewControl<QPushButton>(settings, timer ? "btnDel_Timer" : "btnDel_Counter", "Delete");
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    FormOf(settings)->insertRow(0, buttons);
    // Both Add buttons share one handler and both Delete buttons another. The button is passed
    // along because the handler tells counters from timers by comparing that pointer.
    connect(add, &QPushButton::clicked, this, [this, add] { btnAdd_CounterClick(add); });
    connect(del, &QPushButton::clicked, this, [this, del] { btnDel_TimerClick(del); });
    auto* form = new QFormLayout(box);
    QLineEdit* name = NewControl<QLineEdit>(box, timer ? "edtTimerName" : "edtCounterName");
    form->addRow(NewControl<QLabel>(box, timer ? "lblTimerName" : "lblCounterName", "Name"), name);
    QCheckBox* scada = NewControl<QCheckBox>(box, timer ? "chkUseForSCADA_LangTrip2" : "chkUseForSCADA_LangTrip1", "Use for SCADA");
    QLineEdit* scadaName = NewControl<QLineEdit>(box, timer ? "edtNameForSCADA_TIM" : "edtNameForSCADA_CNTR");
    form->addRow(scada, scadaName);
    QCheckBox* call = NewControl<QCheckBox>(box, timer ? "chkTimerOnAnyValueCallEvent" : "chkCounterOnAnyValueCallEvent",
                                            "Event on value");
    form->addRow(call);
    QRadioButton* none = NewControl<QRadioButton>(box, timer ? "rbNoAutoAction_Timer" : "rbNoAutoAction_Counter",
                                                  timer ? "Only start action (Timer on fly)" : "Only start the action");
    form->addRow(none);
    QRadioButton* stop = nullptr;
    if (timer) {
      stop = NewControl<QRadioButton>(box, "rbAutoStop_Timer", "Stop timer");
      form->addRow(stop);
    }
    QRadioButton* reset = NewControl<QRadioButton>(box, timer ? "rbAutoReset_Timer" : "rbAutoReset_Counter",
                                                   timer ? "Reset timer" : "Reset counter");
    form->addRow(reset);
    QComboBox* condition = timer ? cbbTimeTest_NoLang : cbbCounterTest_NoLang;
    // takeRow lifts the combo out of its old row without deleting it, so it can be given the new
    // parent and placed beside the test value; removeRow would destroy the widget.
    FormOf(settings)->takeRow(condition);
    condition->setParent(box);
    auto* test = new QHBoxLayout;
    test->addWidget(condition);
    QSpinBox* value = nullptr;
    QLineEdit* time = nullptr;
    if (timer) {
      time = NewControl<QLineEdit>(box, "medtTIME");
      // Each 9 accepts an optional digit, and the character after the semicolon fills the blanks,
      // so an untouched field displays 00:00:00.000.
      time->setInputMask("99:99:99.999;0");
      test->addWidget(time, 1);
    } else {
      value = NewControl<QSpinBox>(box, "edtCounterTestValue_NoLang");
      // The upper limit matches the clamp in lvCountersChange; change the two together.
      value->setRange(0, 65535);
      test->addWidget(value, 1);
    }
    form->addRow(NewControl<QLabel>(box, timer ? "lblTestValue_LangTrip0" : "lblTestValue_LangTrip1", "Test value"), test);
    QObject* senders[] = {name, scadaName};
    for (QObject* o : senders)
      connect(static_cast<QLineEdit*>(o), &QLineEdit::textChanged, this, [this, o] { OnSystemEditChange(o); });
    for (QCheckBox* c : {scada, call}) connect(c, &QCheckBox::toggled, this, [this, c] { OnSystemEditChange(c); });
    // A radio group toggles twice per click, once for the button switched off and once for the one
    // switched on. Only the second is passed on, so a click gives one edit and names the newly
    // chosen action. Counters have no stop button, hence the null test.
    for (QRadioButton* r : {none, stop, reset})
      if (r) connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
          if (on) OnSystemEditChange(r);
        });
    connect(condition, &QComboBox::currentIndexChanged, this, [this, condition] { OnSystemEditChange(condition); });
    QComboBox* events = EventCombo(timer ? "cbbTimerEvents" : "cbbCounterEvents");
    connect(events, &QComboBox::currentIndexChanged, this, [this, events] { OnSystemEditChange(events); });
    if (value) connect(value, &QSpinBox::valueChanged, this, [this, value] { OnSystemEditChange(value); });
    if (time) connect(time, &QLineEdit::textChanged, this, [this, time] { OnSystemEditChange(time); });
    // a time past its limits shows what was stored once it is left
    if (time) connect(time, &QLineEdit::editingFinished, this, [this] { lvCountersChange(TPointList::Timers); });
    return TCounterPage{box, name, scadaName, time, scada, call, none, stop, reset, value};
  };
  const TCounterPage counters = build(false);
  grpCounterSetup = counters.Box;
  edtCounterName = counters.Name;
  edtNameForSCADA_CNTR = counters.ScadaName;
  chkUseForSCADA_LangTrip1 = counters.Scada;
  chkCounterOnAnyValueCallEvent = counters.CallEvent;
  rbNoAutoAction_Counter = counters.NoAction;
  rbAutoReset_Counter = counters.Reset;
  edtCounterTestValue_NoLang = counters.Value;
  // The buttons are not part of TCounterPage, so they are looked up by the object names given in
  // the lambda.
  btnAdd_Counter = findChild<QPushButton*>("btnAdd_Counter");
  btnDel_Counter = findChild<QPushButton*>("btnDel_Counter");
  const TCounterPage timers = build(true);
  grpTimerSetup = timers.Box;
  edtTimerName = timers.Name;
  edtNameForSCADA_TIM = timers.ScadaName;
  chkUseForSCADA_LangTrip2 = timers.Scada;
  chkTimerOnAnyValueCallEvent = timers.CallEvent;
  rbNoAutoAction_Timer = timers.NoAction;
  rbAutoStop_Timer = timers.Stop;
  rbAutoReset_Timer = timers.Reset;
  medtTIME = timers.Time;
  btnAdd_Timer = findChild<QPushButton*>("btnAdd_Timer");
  btnDel_Timer = findChild<QPushButton*>("btnDel_Timer");

  // These names must match the table in OnSystemEvents_Change, which finds the system event by the
  // combo's name.
  for (const char* n : {"cbbSystemStart", "cbbPSM1_Act", "cbbPSM1_Deact", "cbbPSM2_Act", "cbbPSM2_Deact"}) {
    QComboBox* combo = EventCombo(n);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { OnSystemEvents_Change(combo); });
  }
  connect(edtPSM2_U, &QDoubleSpinBox::valueChanged, this, [this] { OnSystemEvents_Change(edtPSM2_U); });
}

// Makes the action, test and event controls follow the "Event on value" box of one page; the name
// and SCADA controls are left alone. The lists mix widget types, so the element type is spelled
// out, and a label or combo that is not found is skipped.
void TfrmIOSetup::EnableEventOnValue(bool timer) {
  const bool on = timer ? chkTimerOnAnyValueCallEvent->isChecked() : chkCounterOnAnyValueCallEvent->isChecked();
  if (timer) {
    for (QWidget* w : std::initializer_list<QWidget*>{rbNoAutoAction_Timer, rbAutoStop_Timer, rbAutoReset_Timer,
                                                      cbbTimeTest_NoLang, medtTIME, EventCombo("cbbTimerEvents"),
                                                      findChild<QLabel*>("lblTestValue_LangTrip0")})
      if (w) w->setEnabled(on);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{rbNoAutoAction_Counter, rbAutoReset_Counter, cbbCounterTest_NoLang,
                                                      edtCounterTestValue_NoLang, EventCombo("cbbCounterEvents"),
                                                      findChild<QLabel*>("lblTestValue_LangTrip1")})
      if (w) w->setEnabled(on);
  }
}

// Adds a record to the hardware first and shows it as a row only if that worked. Any sender other
// than btnAdd_Timer counts as the counter button.
void TfrmIOSetup::btnAdd_CounterClick(QObject* sender) {
  const bool timer = sender == btnAdd_Timer;
  const TPointList list = timer ? TPointList::Timers : TPointList::Counters;
  std::optional<TPointRow> row = AddCounterOrTimer(State.Hardware, timer ? kTimerGroup : kCounterGroup);
  // With no row returned, the list, the focus and State.Modified stay as they were.
  if (!row) return;
  TPointRowsModel* model = PointListModel(list);
  std::vector<TPointRow> rows = model->Rows;
  rows.push_back(*row);
  model->SetRows(std::move(rows));
  TTableView* view = PointListView(list);
  // The new row was appended, so it is the last one; making it current puts the focus on the
  // record just added.
  view->selectionModel()->setCurrentIndex(model->index(model->RowCount() - 1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  State.Modified = true;
}

// Deletes only the current row, even when several are selected, and then moves the focus to a
// neighbour.
void TfrmIOSetup::btnDel_TimerClick(QObject* sender) {
  const bool timer = sender == btnDel_Timer;
  const TPointList list = timer ? TPointList::Timers : TPointList::Counters;
  TPointRowsModel* model = PointListModel(list);
  const int focused = PointListView(list)->currentIndex().row();
  // An invalid current index has row -1, which is caught here before it is cast to an unsigned
  // index.
  if (focused < 0 || focused >= model->RowCount()) return;
  // The hardware record goes first, while the model still holds the row that identifies it.
  RemoveCounterOrTimer(State.Hardware, model->Rows[static_cast<std::size_t>(focused)]);
  std::vector<TPointRow> rows = model->Rows;
  rows.erase(rows.begin() + focused);
  model->SetRows(std::move(rows));
  // After the erase the same index holds the row that followed. Deleting index 0 of 3 keeps 0,
  // while deleting index 2 of 3 leaves 2 rows, so min(2, 1) focuses index 1, the new last row.
  if (model->RowCount() > 0)
    PointListView(list)->selectionModel()->setCurrentIndex(model->index(std::min(focused, model->RowCount() - 1), 0),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // An empty list has nothing to edit, so its settings box is hidden.
  grpCounterSetup->setVisible(PointListModel(TPointList::Counters)->RowCount() > 0);
  grpTimerSetup->setVisible(PointListModel(TPointList::Timers)->RowCount() > 0);
  State.Modified = true;
}

// Fills one page from the list's focused row. It also runs when the timer's time field is left,
// replacing what was typed with the stored value.
void TfrmIOSetup::lvCountersChange(TPointList list) {
  grpCounterSetup->setVisible(lvCounters->currentIndex().isValid());
  grpTimerSetup->setVisible(lvTimers->currentIndex().isValid());
  const bool timer = list == TPointList::Timers;
  TPointRowsModel* model = PointListModel(list);
  const int focused = PointListView(list)->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  // The setters below fire the same signals as the user does. Without the guard the first setText
  // would make OnSystemEditChange write back a page that is still half filled with the previous
  // row's values.
  TUpdatingGuard guard(State);
  const TCounterShown shown = ShowCounter(State.Hardware, model->Rows[static_cast<std::size_t>(focused)]);
  ShowEvent(timer ? "cbbTimerEvents" : "cbbCounterEvents", "");
  // A row without a record, or with one of the other kind, leaves the remaining controls as they
  // are.
  if (!shown.HasRecord || shown.Timer != timer) return;
  const TCounterControls& v = shown.Values;
  (timer ? edtTimerName : edtCounterName)->setText(Q(v.Name));
  (timer ? edtNameForSCADA_TIM : edtNameForSCADA_CNTR)->setText(Q(v.ScadaName));
  (timer ? chkUseForSCADA_LangTrip2 : chkUseForSCADA_LangTrip1)->setChecked(v.Scada);
  (timer ? chkTimerOnAnyValueCallEvent : chkCounterOnAnyValueCallEvent)->setChecked(v.CallEvent);
  if (timer) {
    // "No action" is checked first as the fallback, and codes 2 (reset) and 1 (stop) then override
    // it; the radio buttons exclude each other.
    rbNoAutoAction_Timer->setChecked(true);
    if (v.AutoAction == 2) rbAutoReset_Timer->setChecked(true);
    if (v.AutoAction == 1) rbAutoStop_Timer->setChecked(true);
    medtTIME->setText(Q(v.TestTime));
  } else {
    // Counters have no stop choice, so code 1 shows as "no action" here.
    rbNoAutoAction_Counter->setChecked(true);
    if (v.AutoAction == 2) rbAutoReset_Counter->setChecked(true);
    // The minimum is taken in 64 bits before the cast, so a stored 70000 shows as 65535 instead of
    // wrapping or overflowing.
    edtCounterTestValue_NoLang->setValue(static_cast<int>(std::min<int64_t>(v.TestValue, 65535)));
  }
  // A record without a condition is shown as "greater than or equal".
  SelectCode(timer ? cbbTimeTest_NoLang : cbbCounterTest_NoLang, v.Condition.value_or(ifGreaterThanOrEqual));
  ShowEvent(timer ? "cbbTimerEvents" : "cbbCounterEvents", v.Event);
  // Needed explicitly, because the check box's own signal was ignored while the guard was held.
  EnableEventOnValue(timer);
}

// Reads the whole page into one TCounterControls and passes it on with a code for the control that
// changed, so EditCounters can tell which value the edit is about.
void TfrmIOSetup::OnSystemEditChange(QObject* sender) {
  if (State.Updating) return;
  State.Modified = true;
  // The kind comes from the visible tab, not from the sender; on any other tab nothing is stored,
  // though State.Modified is already set.
  const int page = pgcSystem->currentIndex();
  if (page != tsCounters && page != tsTimers) return;
  const bool timer = page == tsTimers;
  const TPointList list = timer ? TPointList::Timers : TPointList::Counters;
  // The two name edits are missing from the table below, so they keep this default.
  TSystemControl control = TSystemControl::Name;
  const std::pair<QObject*, TSystemControl> senders[] = {
      {edtNameForSCADA_CNTR, TSystemControl::ScadaName},      {edtNameForSCADA_TIM, TSystemControl::ScadaName},
      {chkUseForSCADA_LangTrip1, TSystemControl::Scada},       {chkUseForSCADA_LangTrip2, TSystemControl::Scada},
      {chkCounterOnAnyValueCallEvent, TSystemControl::CallEvent}, {chkTimerOnAnyValueCallEvent, TSystemControl::CallEvent},
      {rbNoAutoAction_Counter, TSystemControl::NoAutoAction},  {rbNoAutoAction_Timer, TSystemControl::NoAutoAction},
      {rbAutoStop_Timer, TSystemControl::AutoStop},            {rbAutoReset_Counter, TSystemControl::AutoReset},
      {rbAutoReset_Timer, TSystemControl::AutoReset},          {edtCounterTestValue_NoLang, TSystemControl::TestValue},
      {medtTIME, TSystemControl::TestValue},                   {cbbCounterTest_NoLang, TSystemControl::Condition},
      {cbbTimeTest_NoLang, TSystemControl::Condition},         {EventCombo("cbbCounterEvents"), TSystemControl::Event},
      {EventCombo("cbbTimerEvents"), TSystemControl::Event}};
  for (const auto& [object, which] : senders)
    if (object == sender) control = which;
  TCounterControls c;
  c.Name = S((timer ? edtTimerName : edtCounterName)->text());
  c.ScadaName = S((timer ? edtNameForSCADA_TIM : edtNameForSCADA_CNTR)->text());
  c.Scada = (timer ? chkUseForSCADA_LangTrip2 : chkUseForSCADA_LangTrip1)->isChecked();
  c.CallEvent = (timer ? chkTimerOnAnyValueCallEvent : chkCounterOnAnyValueCallEvent)->isChecked();
  // Same codes as lvCountersChange reads: 2 for reset, 1 for stop, 0 for neither. A timer with
  // "Stop timer" checked gives 1, and a counter can only give 2 or 0.
  c.AutoAction = timer ? (rbAutoReset_Timer->isChecked() ? 2 : rbAutoStop_Timer->isChecked() ? 1 : 0)
                       : (rbAutoReset_Counter->isChecked() ? 2 : 0);
  // The counter's value and the timer's time are both read on either page; both controls exist
  // once BuildSystemDetails has run.
  c.TestValue = edtCounterTestValue_NoLang->value();
  c.TestTime = S(medtTIME->displayText());  // the mask's blanks show as "0"
  c.Condition = ComboCode(timer ? cbbTimeTest_NoLang : cbbCounterTest_NoLang);
  c.Event = ComboGUID(timer ? "cbbTimerEvents" : "cbbCounterEvents");
  TPointRowsModel* model = PointListModel(list);
  // The whole selection is passed, not just the focused row, so one edit can apply to several
  // points.
  EditCounters(list, State.Hardware, model->Rows, PointSelection(list), control, c);
  EnableEventOnValue(timer);
  // Keeps selection handlers quiet while the model announces the edited rows, so none of them can
  // refill the controls the user is still typing in.
  const QSignalBlocker block(PointListView(list)->selectionModel());
  model->RowsEdited();
}

// Stores the battery level or one of the five system events, depending on the sender. Unlike
// OnSystemEditChange, it marks the setup as modified only when the setter reports that something
// was written.
void TfrmIOSetup::OnSystemEvents_Change(QObject* sender) {
  // Like every page: quiet while the page is filled, and an edit is a change to save.
  if (State.Updating) return;
  bool written = false;
  if (sender == edtPSM2_U) {
    written = SetBatteryLevel(State.Hardware, static_cast<float>(edtPSM2_U->value()));
  } else {
    const std::pair<const char*, TSystemEvent> combos[] = {{"cbbSystemStart", TSystemEvent::Start},
                                                           {"cbbPSM1_Act", TSystemEvent::MainsLoss},
                                                           {"cbbPSM1_Deact", TSystemEvent::MainsReturn},
                                                           {"cbbPSM2_Act", TSystemEvent::BatteryLow},
                                                           {"cbbPSM2_Deact", TSystemEvent::BatteryReturn}};
    // The sender is compared with each named combo by pointer; if none matches, written stays
    // false and nothing is marked.
    for (const auto& [name, which] : combos)
      if (sender == EventCombo(name)) written = SetSystemEvent(State.Hardware, which, ComboGUID(name));
  }
  if (written) State.Modified = true;
}
