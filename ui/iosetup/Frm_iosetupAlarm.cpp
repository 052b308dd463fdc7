// The IO editor's alarm pages: zones, the system module's alarm groups and their online commands,
// users and the common timing, thin over automation/AlarmEdit and online/AlarmGroupCommand.
#include <QBoxLayout>
#include <QFormLayout>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <tuple>

#include "automation/AlarmEdit.h"
#include "automation/HeatingCircuitEdit.h"
#include "lang/Fce_language.h"
#include "online/AlarmGroupCommand.h"
#include "ui/common/Frm_selectio.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
// Finds the detail form beside a list by position: the list's page must have a box layout whose
// second item is that form. The cast of the page layout is unchecked and the callers use the
// result directly, so a change to the page's arrangement has to keep the form at index 1.
QFormLayout* DetailForm(TListView* list) {
  auto* page = static_cast<QBoxLayout*>(list->parentWidget()->layout());
  return qobject_cast<QFormLayout*>(page->itemAt(1)->layout());
}

// The order is shared. Index i here is also index i of the Events arrays that ShowAlarmGroup fills
// and EditAlarmGroups reads, and of eventControls in edtAlarmGroupNameChange, so a combo moved
// here must move there too.
constexpr const char* kGroupEventCombos[] = {"cbbAlarmGroupLockEvent", "cbbAlarmGroupUnLockEvent",
                                             "cbbAlarmGroupStartEvent", "cbbAlarmGroupRefreshEvent"};
}  // namespace

// Adds the alarm pages' remaining controls and makes the connections. The lists, the choice
// combos, the event combos and the timing edits must exist already, because they are dereferenced
// here without a test.
void TfrmIOSetup::BuildAlarmDetails() {
  // Several rows can be selected, and the change handlers pass the whole selection on, so one edit
  // can apply to many zones, groups or users.
  for (TListView* l : {lvAlarmArea51, lvAlarmGroup, lvAlarmUsers}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // Zones.
  QWidget* zones = lvAlarmArea51->parentWidget();
  QFormLayout* zf = DetailForm(lvAlarmArea51);
  auto* zoneButtons = new QHBoxLayout;
  NEW_CONTROL(btnAlarmAreaADD, zones, "Add");
  NEW_CONTROL(btnAlarmAreaEdit, zones, "Change input");
  NEW_CONTROL(btnAlarmAreaDelete, zones, "Delete");
  for (QPushButton* b : {btnAlarmAreaADD, btnAlarmAreaEdit, btnAlarmAreaDelete}) {
    b->setAutoDefault(true);
    zoneButtons->addWidget(b);
  }
  // Row 0 puts the buttons above whatever rows the form already holds.
  zf->insertRow(0, zoneButtons);
  connect(btnAlarmAreaADD, &QPushButton::clicked, this, [this] { btnAlarmAreaADDClick(false); });
  connect(btnAlarmAreaEdit, &QPushButton::clicked, this, [this] { btnAlarmAreaADDClick(true); });
  connect(btnAlarmAreaDelete, &QPushButton::clicked, this, [this] { btnAlarmAreaDeleteClick(); });
  connect(cbbAlarmAreaType, &QComboBox::currentIndexChanged, this, [this] { cbbAlarmAreaTypeChange(cbbAlarmAreaType); });
  // Toggling a check box need not make its row current, but the handler finds the entry through
  // currentRow. The toggled item is therefore made current first, with NoUpdate so that the list's
  // selection stays as it was. itemChanged also fires when code sets a check mark or a text, which
  // is why the code that fills this list blocks its signals.
  connect(chklstAlarmAreaGroup, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    chklstAlarmAreaGroup->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    cbbAlarmAreaTypeChange(chklstAlarmAreaGroup);
  });
  connect(lvAlarmArea51, &QTreeWidget::currentItemChanged, this, [this] { lvAlarmArea51Change(); });

  // Groups.
  QWidget* groups = lvAlarmGroup->parentWidget();
  QFormLayout* gf = DetailForm(lvAlarmGroup);
  NEW_CONTROL(edtAlarmGroupName, groups);
  gf->insertRow(0, NewControl<QLabel>(groups, "lblAlarmGroupName", "Name"), edtAlarmGroupName);
  NEW_CONTROL(chkVociferousAlarm, groups, "Loud alarm");
  gf->addRow(chkVociferousAlarm);
  auto* commands = new QGridLayout;
  NEW_CONTROL(btnLockAlarmGroup, groups, "Guard Alarm group activation");
  NEW_CONTROL(btnUnLockAlarmGroup, groups, "Unguard Alarm Group");
  NEW_CONTROL(btnAlarmTest, groups, "Test the break of alarm group");
  NEW_CONTROL(btnAlarmRefreshTest, groups, "Restore alarm group after test");
  // Lays the four buttons out two to a row: the third has at = 2, so it lands in row 2 / 2 = 1,
  // column 2 % 2 = 0.
  int at = 0;
  for (QPushButton* b : {btnLockAlarmGroup, btnUnLockAlarmGroup, btnAlarmTest, btnAlarmRefreshTest}) {
    b->setAutoDefault(true);
    commands->addWidget(b, at / 2, at % 2);
    ++at;
    connect(b, &QPushButton::clicked, this, [this, b] { OnAlarmGroupClick(b); });
  }
  gf->addRow(commands);
  // The group's five points, each picked by its "*" button through the IO picker.
  const std::array<std::tuple<QLineEdit**, const char*, const char*, const char*>, 5> points{{
      {&edtAlarmSignal, "edtAlarmSignal", "btnAlarmSignal_NoLang", "Guard signal output"},
      {&edtAlarmAlarm, "edtAlarmAlarm", "btnAlarmAlarm_NoLang", "Alarm output"},
      {&edtAlarmLock, "edtAlarmLock", "btnAlarmLock", "Guard on input"},
      {&edtAlarmUnLock, "edtAlarmUnLock", "btnAlarmUnLock", "Guard off input"},
      {&edtAlarmRefresh, "edtAlarmRefresh", "btnAlarmRefresh", "Restore input"},
  }};
  // The first tuple entry is the address of the member pointer, so the loop can store each new
  // edit in its field. The edits are read-only; their content changes through the picker or when a
  // group is shown.
  for (const auto& [member, editName, buttonName, label] : points) {
    auto* edit = NewControl<QLineEdit>(groups, editName);
    edit->setReadOnly(true);
    // The Tag property carries the point's full address, while the text is only its display. It
    // starts as None and lvAlarmGroupChange replaces it with the address of the group shown.
    edit->setProperty("Tag", QVariant::fromValue<uint32_t>(TIOAddress::None));
    *member = edit;
    auto* button = NewControl<QToolButton>(groups, buttonName);
    button->setText(QStringLiteral("*"));
    auto* line = new QHBoxLayout;
    line->addWidget(edit, 1);
    line->addWidget(button);
    // The label's name is the edit's with its first three letters exchanged: edtAlarmSignal gives
    // lblAlarmSignal.
    gf->addRow(NewControl<QLabel>(groups, ("lbl" + std::string(editName).substr(3)).c_str(), label), line);
    connect(button, &QToolButton::clicked, this, [this, button] { OnSelectIOClick(button); });
  }
  // textEdited fires only for the user's typing, not for setText. The check box and combo signals
  // below fire for changes made by code as well, so those rely on blocked signals or on
  // State.Updating.
  connect(edtAlarmGroupName, &QLineEdit::textEdited, this, [this] { edtAlarmGroupNameChange(edtAlarmGroupName); });
  connect(chkVociferousAlarm, &QCheckBox::toggled, this, [this] { edtAlarmGroupNameChange(chkVociferousAlarm); });
  for (const char* n : kGroupEventCombos) {
    QComboBox* combo = EventCombo(n);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { edtAlarmGroupNameChange(combo); });
  }
  connect(lvAlarmGroup, &QTreeWidget::currentItemChanged, this, [this] { lvAlarmGroupChange(); });

  // Users.
  QWidget* users = lvAlarmUsers->parentWidget();
  QFormLayout* uf = DetailForm(lvAlarmUsers);
  auto* userButtons = new QHBoxLayout;
  NEW_CONTROL(btnAlarmUsersAdd, users, "Add user");
  NEW_CONTROL(btnAlarmUsersDelete, users, "Delete user");
  for (QPushButton* b : {btnAlarmUsersAdd, btnAlarmUsersDelete}) {
    b->setAutoDefault(true);
    userButtons->addWidget(b);
  }
  uf->insertRow(0, userButtons);
  NEW_CONTROL(edtAlarmUsersName, users);
  uf->insertRow(1, NewControl<QLabel>(users, "lblAlarmUsersName", "Name"), edtAlarmUsersName);
  edtUserLevel = NewControl<QSpinBox>(users, "edtUserLevel");
  edtUserLevel->setRange(0, 255);
  uf->insertRow(2, NewControl<QLabel>(users, "lblUserLevel", "Level"), edtUserLevel);
  NEW_CONTROL(lblUserDefaultPIN, users, "The user still has the default access code; give him a code of his own.");
  lblUserDefaultPIN->setWordWrap(true);
  lblUserDefaultPIN->setStyleSheet(QStringLiteral("color: #b00000"));
  uf->addRow(lblUserDefaultPIN);
  // shown only for a focused user who has the code, so never while there is no user
  lblUserDefaultPIN->hide();
  // Refused at the field: a code over eight characters, a card number not of hex pairs or over ten.
  edtUserPIN->setMaxLength(static_cast<int>(MaxUserPINLength));
  edtUserCardNumber->setMaxLength(static_cast<int>(MaxUserCardLength));
  // The optional last digit lets half a pair stand while it is typed: 12A passes here as one pair
  // and a digit, and edtAlarmUsersNameChange holds it back until the next digit arrives.
  edtUserCardNumber->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9A-Fa-f]{2}){0,5}[0-9A-Fa-f]?")), this));
  connect(btnAlarmUsersAdd, &QPushButton::clicked, this, [this] { btnAlarmUsersAddClick(); });
  connect(btnAlarmUsersDelete, &QPushButton::clicked, this, [this] { btnAlarmUsersDeleteClick(); });
  connect(edtAlarmUsersName, &QLineEdit::textEdited, this, [this] { edtAlarmUsersNameChange(edtAlarmUsersName); });
  // valueChanged also fires for setValue, so lvAlarmUsersChange blocks the spin box while it shows
  // a user.
  connect(edtUserLevel, &QSpinBox::valueChanged, this, [this] { edtAlarmUsersNameChange(edtUserLevel); });
  connect(edtUserPIN, &QLineEdit::textEdited, this, [this] { edtAlarmUsersNameChange(edtUserPIN); });
  connect(edtUserCardNumber, &QLineEdit::textEdited, this, [this] { edtAlarmUsersNameChange(edtUserCardNumber); });
  QComboBox* login = EventCombo("cbbAlarmUsersLogin");
  connect(login, &QComboBox::currentIndexChanged, this, [this, login] { edtAlarmUsersNameChange(login); });
  connect(chklstUserInAlarmGroup, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    chklstUserInAlarmGroup->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    edtAlarmUsersNameChange(chklstUserInAlarmGroup);
  });
  connect(lvAlarmUsers, &QTreeWidget::currentItemChanged, this, [this] { lvAlarmUsersChange(); });

  // Timing: whole numbers in the ranges of the controller's program.
  const std::tuple<QLineEdit*, int, int> timing[] = {
      {edtAlarm_Length_NoLang, 1, 240},           {edtAlarm_Delay1_NoLang, 1, 250},
      {edtAlarm_Delay2_NoLang, 1, 250},           {edtAlarm_CountOfFalseLogin_NoLang, 1, 99},
      {edtAlarm_DelayDepart_NoLang, 1, 250},      {edtAlarm_ToAlarm_NoLang, 5, 10}};
  // The limits do double duty: the validator restricts typing, and OnAlarmSetupChange asks the
  // same validator whether a text may be stored.
  for (const auto& [edit, low, high] : timing) {
    edit->setValidator(new QIntValidator(low, high, edit));
    connect(edit, &QLineEdit::textEdited, this, [this] { OnAlarmSetupChange(); });
    // The unit after the value: minutes for the time to the next alarm, else seconds.
    auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
    int row = -1;
    QFormLayout::ItemRole role;
    // An edit that is not directly in a form layout leaves row at -1 and gets no unit label, but
    // keeps its validator and connection. row has to be tested before role, since role is not set
    // when the edit is not found.
    if (form) form->getWidgetPosition(edit, &row, &role);
    if (row < 0 || role != QFormLayout::FieldRole) continue;
    // The hidden edit stays connected to the others' handling: OnAlarmSetupChange still reads its
    // text whenever that lies in range.
    if (edit == edtAlarm_CountOfFalseLogin_NoLang) {
      // Kept in the alarm file, but not offered on the page.
      edit->hide();
      if (QWidget* label = form->labelForField(edit)) label->hide();
      continue;
    }
    const bool minutes = edit == edtAlarm_ToAlarm_NoLang;
    auto* unit = new QLabel(Q(minutes ? Text(GlobalKey("lblMin"), "min") : Text(GlobalKey("lblSec"), "s")), edit->parentWidget());
    // The edit must leave the form before the row's field place can take the new layout.
    // removeWidget keeps the edit and the row's label alive, whereas removing the whole row would
    // delete them.
    form->removeWidget(edit);
    auto* field = new QHBoxLayout;
    field->addWidget(edit, 1);
    field->addWidget(unit);
    form->setLayout(row, QFormLayout::FieldRole, field);
  }
}

// Serves both Add and Change input. With repoint set and a zone focused, that zone's input is
// exchanged; without a focused zone, onZone is false and the call goes on just as for Add.
void TfrmIOSetup::btnAlarmAreaADDClick(bool repoint) {
  const int focused = lvAlarmArea51->indexOfTopLevelItem(lvAlarmArea51->currentItem());
  const bool onZone = repoint && focused >= 0 && focused < static_cast<int>(State.AlarmZones.size());
  // -1 stands for no input, both as the picker's starting value for a new zone and as its clear
  // result.
  const int32_t current = onZone ? State.AlarmZones[static_cast<std::size_t>(focused)].Zone->ZoneIO : -1;
  std::optional<int32_t> picked;
  if (PickZoneInput) {
    picked = PickZoneInput(current);
  } else {
    TfrmSelectIO picker(this, Language());
    const TIOAddress a = TIOAddress::FromFileValue(current);
    picker.Setup(State.Hardware, ikDI, &a, false, false);
    const TModalResult result = picker.ShowModal();
    // OK gives the chosen point and No gives the clear result -1. After any other result picked
    // stays empty, which means cancelled.
    if (result == mrOk) picked = picker.SelectedIO.FileValue();
    if (result == mrNo) picked = -1;
  }
  // Only an empty result ends here; -1 is a value and goes on to be stored.
  if (!picked) return;
  // The leading :: is needed because the member PickZoneInput, the replaceable picker, hides the
  // free function of the same name. The returned row is the zone's index in State.AlarmZones.
  const int row = ::PickZoneInput(State, onZone, focused, *picked);
  TUpdatingGuard guard(State);
  // A repointed zone reuses its item, while a new one lies just past the end: with three items,
  // row 3 appends a fourth. The tree owns the item from its construction on.
  if (row >= lvAlarmArea51->topLevelItemCount()) new QTreeWidgetItem(lvAlarmArea51, QStringList{QString(), QString()});
  QTreeWidgetItem* item = lvAlarmArea51->topLevelItem(row);
  item->setText(0, Q(State.AlarmZones[static_cast<std::size_t>(row)].Caption));
  lvAlarmArea51->clearSelection();
  lvAlarmArea51->setCurrentItem(item);
  // Ends the updating state before the guard's scope does, but leaves it on while a load is
  // running.
  State.Updating = State.Loading;
  // Called directly because repointing the focused zone leaves the current item the same, and then
  // Qt sends no currentItemChanged.
  lvAlarmArea51Change();
}

// Shows the focused zone in the controls. The tree's rows and State.AlarmZones must stay in the
// same order, since the row number is used as the index. The controls are enabled by the list
// having rows, not by one being focused.
void TfrmIOSetup::lvAlarmArea51Change() {
  const int focused = lvAlarmArea51->indexOfTopLevelItem(lvAlarmArea51->currentItem());
  const bool any = lvAlarmArea51->topLevelItemCount() > 0;
  cbbAlarmAreaType->setEnabled(any);
  chklstAlarmAreaGroup->setEnabled(any);
  btnAlarmAreaEdit->setEnabled(any);
  btnAlarmAreaDelete->setEnabled(any);
  if (focused < 0 || focused >= static_cast<int>(State.AlarmZones.size())) return;
  const TAlarm_Zona* zone = State.AlarmZones[static_cast<std::size_t>(focused)].Zone.get();
  if (!zone) return;
  // Without the guard and the two blockers, setting the combo and the check marks would run
  // cbbAlarmAreaTypeChange and write the shown values back into every selected zone.
  TUpdatingGuard guard(State);
  const TZoneShown shown = ShowZone(*zone);
  const QSignalBlocker blockType(cbbAlarmAreaType);
  const QSignalBlocker blockGroups(chklstAlarmAreaGroup);
  cbbAlarmAreaType->setCurrentIndex(shown.TypeIndex);
  for (int i = 0; i < chklstAlarmAreaGroup->count() && i < static_cast<int>(State.AlarmGroups.size()); ++i) {
    // An entry's position is not its group's bit, which comes from the IO part of the group's
    // address. If the first entry's address has IO 3, its mark comes from shown.Groups[3]. A bit
    // of AlarmGroupCount or more is shown unchecked and never used as an index.
    const int bit = TIOAddress(State.AlarmGroups[static_cast<std::size_t>(i)].Address).IO();
    chklstAlarmAreaGroup->item(i)->setCheckState(bit < AlarmGroupCount && shown.Groups[static_cast<std::size_t>(bit)]
                                                     ? Qt::Checked
                                                     : Qt::Unchecked);
  }
}

// Handles the type combo and the group marks. Only the control that changed is named to EditZones,
// so the other settings of the selected zones are not replaced by what the page happens to show.
void TfrmIOSetup::cbbAlarmAreaTypeChange(QObject* sender) {
  if (State.Updating) return;
  TUpdatingGuard guard(State);
  const TPointSelection selection = ListViewSelection(lvAlarmArea51);
  int edited = 0;
  if (sender == cbbAlarmAreaType) {
    // A combo without a usable code passes type 0; the -1 says that no group is concerned.
    edited = EditZones(State.AlarmZones, selection, TZoneControl::Type, ComboCode(cbbAlarmAreaType).value_or(0), -1, false);
  } else {
    const int entry = chklstAlarmAreaGroup->currentRow();
    if (entry < 0 || entry >= static_cast<int>(State.AlarmGroups.size())) return;
    const int bit = TIOAddress(State.AlarmGroups[static_cast<std::size_t>(entry)].Address).IO();
    edited = EditZones(State.AlarmZones, selection, TZoneControl::Group, 0, bit,
                       chklstAlarmAreaGroup->item(entry)->checkState() == Qt::Checked);
  }
  // The project counts as modified only when at least one zone was edited.
  if (edited > 0) State.Modified = true;
}

// Removes the focused zone only, even when more rows are selected.
void TfrmIOSetup::btnAlarmAreaDeleteClick() {
  const int focused = lvAlarmArea51->indexOfTopLevelItem(lvAlarmArea51->currentItem());
  if (focused < 0 || focused >= static_cast<int>(State.AlarmZones.size())) return;
  State.Modified = true;
  {
    TUpdatingGuard guard(State);
    State.AlarmZones.erase(State.AlarmZones.begin() + focused);
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete lvAlarmArea51->takeTopLevelItem(focused);
  }
  // Qt may move the current item while the row is being taken out, when State.AlarmZones is
  // already one shorter than the tree. This call shows the focused zone again once both agree, and
  // disables the controls if the last zone has gone.
  lvAlarmArea51Change();
}

// Shows the focused group and decides which of its commands are offered. A group without a record
// leaves the page as it was.
void TfrmIOSetup::lvAlarmGroupChange() {
  const int focused = lvAlarmGroup->indexOfTopLevelItem(lvAlarmGroup->currentItem());
  if (focused < 0 || focused >= static_cast<int>(State.AlarmGroups.size())) return;
  TUpdatingGuard guard(State);
  const TAlarmGroupShown shown = ShowAlarmGroup(State.Hardware, State.AlarmGroups[static_cast<std::size_t>(focused)]);
  if (!shown.HasRecord) return;
  // Commands need both a connection and a level above alUser. Guarding and unguarding also need
  // shown.CanLock, while the two test commands do not.
  const bool online = FThread != nullptr && FLevel != alUser;
  btnLockAlarmGroup->setEnabled(online && shown.CanLock);
  btnUnLockAlarmGroup->setEnabled(online && shown.CanLock);
  btnAlarmTest->setEnabled(online);
  btnAlarmRefreshTest->setEnabled(online);
  // The hint appears only when the level is what stands in the way; off line, or with a sufficient
  // level, the tooltip is cleared.
  const QString why = FThread && FLevel == alUser ? Q(Text(GlobalKey("textINFO_WriteNeedsLevel"),
                                                            "Writing to the controller needs access level 1 or 2."))
                                                  : QString();
  for (QPushButton* b : {btnLockAlarmGroup, btnUnLockAlarmGroup, btnAlarmTest, btnAlarmRefreshTest}) b->setToolTip(why);
  const QSignalBlocker blockName(edtAlarmGroupName);
  const QSignalBlocker blockLoud(chkVociferousAlarm);
  edtAlarmGroupName->setText(Q(shown.Values.Name));
  chkVociferousAlarm->setChecked(shown.Values.Loud);
  // The event combos are not blocked here; the guard above keeps their change signals from being
  // taken for edits, because edtAlarmGroupNameChange returns while State.Updating is set.
  for (int i = 0; i < 4; ++i) ShowEvent(kGroupEventCombos[i], shown.Values.Events[static_cast<std::size_t>(i)]);
  // Must follow the order of shown.Points, which may hold no more entries than the five edits
  // here.
  QLineEdit* points[] = {edtAlarmSignal, edtAlarmAlarm, edtAlarmLock, edtAlarmUnLock, edtAlarmRefresh};
  for (std::size_t i = 0; i < shown.Points.size(); ++i) {
    const uint32_t address = shown.Points[i].FullAddress;
    points[i]->setProperty("Tag", QVariant::fromValue<uint32_t>(address));
    points[i]->setText(Q(CircuitPointText(State.Hardware, address)));
    // setText leaves the cursor at the end, which would scroll a long point text out of view;
    // position 0 shows its beginning.
    points[i]->setCursorPosition(0);
  }
}

// Carries a group's name into the three lists that show it. The entries are found by address, and
// their positions match State.AlarmGroups.
void TfrmIOSetup::RenameAlarmGroupEntries(uint32_t address, const QString& name) {
  for (int i = 0; i < static_cast<int>(State.AlarmGroups.size()); ++i) {
    if (State.AlarmGroups[static_cast<std::size_t>(i)].Address != address) continue;
    for (QListWidget* l : {chklstAlarmAreaGroup, chklstUserInAlarmGroup}) {
      // Changing an entry's text sends itemChanged, which the pages would otherwise take for a
      // toggled check mark. The tree needs no blocker, as only its current item change is
      // connected.
      const QSignalBlocker block(l);
      if (i < l->count()) l->item(i)->setText(name);
    }
    if (i < lvAlarmGroup->topLevelItemCount()) lvAlarmGroup->topLevelItem(i)->setText(0, name);
  }
}

// Collects the values of all the controls but names the changed one to EditAlarmGroups. A sender
// matching none of the tests counts as the name edit.
void TfrmIOSetup::edtAlarmGroupNameChange(QObject* sender) {
  if (State.Updating) return;
  TUpdatingGuard guard(State);
  TAlarmGroupControl control = TAlarmGroupControl::Name;
  if (sender == chkVociferousAlarm) control = TAlarmGroupControl::Loud;
  // Runs parallel to kGroupEventCombos: a change of cbbAlarmGroupStartEvent, index 2, becomes
  // AlarmEvent.
  const TAlarmGroupControl eventControls[] = {TAlarmGroupControl::GuardOnEvent, TAlarmGroupControl::GuardOffEvent,
                                              TAlarmGroupControl::AlarmEvent, TAlarmGroupControl::RestoreEvent};
  for (int i = 0; i < 4; ++i)
    if (sender == EventCombo(kGroupEventCombos[i])) control = eventControls[i];
  TAlarmGroupControls c;
  c.Name = S(edtAlarmGroupName->text());
  for (int i = 0; i < 4; ++i) c.Events[static_cast<std::size_t>(i)] = ComboGUID(kGroupEventCombos[i]);
  c.Loud = chkVociferousAlarm->isChecked();
  const TPointSelection selection = ListViewSelection(lvAlarmGroup);
  if (EditAlarmGroups(State.Hardware, State.AlarmGroups, selection, control, c) == 0) return;
  State.Modified = true;
  // Runs after an edit of any control, not just the name. The name field belongs to the focused
  // group, so only that group's entries are rewritten.
  if (selection.Focused >= 0 && selection.Focused < static_cast<int>(State.AlarmGroups.size()))
    RenameAlarmGroupEntries(State.AlarmGroups[static_cast<std::size_t>(selection.Focused)].Address,
                            edtAlarmGroupName->text());
}

// Sends one command to the focused group, whatever else is selected. Connection and level are
// tested again because the buttons' enabled state was set when the group was last shown.
void TfrmIOSetup::OnAlarmGroupClick(QObject* sender) {
  if (!FThread || FLevel == alUser) return;
  const int focused = lvAlarmGroup->indexOfTopLevelItem(lvAlarmGroup->currentItem());
  if (focused < 0 || focused >= static_cast<int>(State.AlarmGroups.size())) return;
  const TAlarmGroupRow& row = State.AlarmGroups[static_cast<std::size_t>(focused)];
  const int32_t block = AlarmGroupCommandAddress(State.Hardware, row);
  // A negative address means that there is nothing to send to, so the user is not even asked.
  if (block < 0) return;
  // Test is what remains for btnAlarmTest; the other three buttons replace it below.
  TAlarmGroupCommand command = TAlarmGroupCommand::Test;
  if (sender == btnAlarmRefreshTest) command = TAlarmGroupCommand::RestoreAfterTest;
  if (sender == btnLockAlarmGroup) command = TAlarmGroupCommand::Guard;
  if (sender == btnUnLockAlarmGroup) command = TAlarmGroupCommand::Unguard;
  const QString caption = static_cast<QPushButton*>(sender)->text();
  // The question names the button's caption and the group on lines of their own, so the user
  // confirms a particular command for a particular group.
  const std::string question = Text(GlobalKey("textMSG_AlarmCommandConfirm"), "Send this command to the controller?") +
                               "\n" + S(caption) + "\n" + row.Caption;
  if (!FQuestions.Confirm(this, question)) return;
  // Success is silent; only a failed write is told.
  if (SendAlarmGroupCommand(*FThread, block, command)) return;
  const std::string failed =
      Text(GlobalKey("textMSG_AlarmCommandFailed"), "The command could not be sent to the controller:") + "\n" +
      S(caption);
  FQuestions.Tell(this, failed, true);
}

// The new user is the last in State.Users and its item the last in the tree, which keeps row and
// index equal. Making the item current sends the signal that runs lvAlarmUsersChange, and that
// fills the page and updates the Add button.
void TfrmIOSetup::btnAlarmUsersAddClick() {
  if (!AddAlarmUser(State.Users, Text(GlobalKey("txtNewAlarmUser"), "User name"))) return;
  State.Modified = true;
  auto* item = new QTreeWidgetItem(lvAlarmUsers, QStringList{Q(State.Users.back()->Name), QString()});
  lvAlarmUsers->clearSelection();
  lvAlarmUsers->setCurrentItem(item);
}

void TfrmIOSetup::lvAlarmUsersChange() {
  const int focused = lvAlarmUsers->indexOfTopLevelItem(lvAlarmUsers->currentItem());
  const bool any = lvAlarmUsers->topLevelItemCount() > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{edtAlarmUsersName, edtUserLevel, edtUserPIN, edtUserCardNumber,
                                                    chklstUserInAlarmGroup, btnAlarmUsersDelete})
    w->setEnabled(any);
  // Add is disabled as soon as the count reaches MaxAlarmUsers and offered again once a user is
  // deleted.
  btnAlarmUsersAdd->setEnabled(State.Users.size() < MaxAlarmUsers);
  // Hidden before the early return, so that the warning about the default code does not outlive
  // the user it was shown for.
  lblUserDefaultPIN->setVisible(false);
  if (focused < 0 || focused >= static_cast<int>(State.Users.size()) || !State.Users[static_cast<std::size_t>(focused)])
    return;
  // Showing a user changes nothing: only edits mark the window as modified.
  TUpdatingGuard guard(State);
  const TUserShown shown = ShowUser(*State.Users[static_cast<std::size_t>(focused)]);
  // The spin box would report setValue as an edit. The login combo is set after the signals are
  // released and depends on the guard instead.
  for (QObject* o : std::initializer_list<QObject*>{edtAlarmUsersName, edtUserLevel, edtUserPIN, edtUserCardNumber}) o->blockSignals(true);
  edtAlarmUsersName->setText(Q(shown.Values.Name));
  edtUserLevel->setValue(shown.Values.Level);
  edtUserPIN->setText(Q(shown.Values.PIN));
  edtUserCardNumber->setText(Q(shown.Values.Card));
  for (QObject* o : std::initializer_list<QObject*>{edtAlarmUsersName, edtUserLevel, edtUserPIN, edtUserCardNumber}) o->blockSignals(false);
  lblUserDefaultPIN->setVisible(shown.DefaultPIN);
  ShowEvent("cbbAlarmUsersLogin", shown.Values.LoginEvent);
  const QSignalBlocker block(chklstUserInAlarmGroup);
  for (int i = 0; i < chklstUserInAlarmGroup->count() && i < static_cast<int>(State.AlarmGroups.size()); ++i) {
    // The same translation from entry to bit as for the zones: the mark follows the group's
    // address, not its place in the list.
    const int bit = TIOAddress(State.AlarmGroups[static_cast<std::size_t>(i)].Address).IO();
    chklstUserInAlarmGroup->item(i)->setCheckState(
        bit < AlarmGroupCount && shown.Groups[static_cast<std::size_t>(bit)] ? Qt::Checked : Qt::Unchecked);
  }
}

// Works like the group handler: all values are collected, and control tells EditUsers which one
// changed for the selected users.
void TfrmIOSetup::edtAlarmUsersNameChange(QObject* sender) {
  if (State.Updating) return;
  TUpdatingGuard guard(State);
  TUserControl control = TUserControl::Name;
  if (sender == edtUserLevel) control = TUserControl::Level;
  if (sender == edtUserPIN) control = TUserControl::PIN;
  if (sender == edtUserCardNumber) control = TUserControl::Card;
  if (sender == EventCombo("cbbAlarmUsersLogin")) control = TUserControl::LoginEvent;
  if (sender == chklstUserInAlarmGroup) control = TUserControl::Group;
  TUserControls c;
  c.Name = S(edtAlarmUsersName->text());
  c.Level = edtUserLevel->value();
  c.PIN = S(edtUserPIN->text());
  c.Card = S(edtUserCardNumber->text());
  // A card number of half a pair is still being typed; it is stored once the pair is whole.
  if (control == TUserControl::Card && !UserCardAccepted(c.Card)) return;
  c.LoginEvent = ComboGUID("cbbAlarmUsersLogin");
  // The current entry is the one just toggled when the group list is the sender. For the other
  // controls it is merely the last one used, and control keeps it from counting as the change.
  const int entry = chklstUserInAlarmGroup->currentRow();
  if (entry >= 0 && entry < static_cast<int>(State.AlarmGroups.size())) {
    c.GroupIndex = TIOAddress(State.AlarmGroups[static_cast<std::size_t>(entry)].Address).IO();
    c.GroupChecked = chklstUserInAlarmGroup->item(entry)->checkState() == Qt::Checked;
  }
  const TPointSelection selection = ListViewSelection(lvAlarmUsers);
  if (EditUsers(State.Users, selection, control, c) == 0) return;
  State.Modified = true;
  // The names are read back from State.Users for all rows, so the list shows what was stored, also
  // when the edit touched several users.
  for (int i = 0; i < lvAlarmUsers->topLevelItemCount() && i < static_cast<int>(State.Users.size()); ++i)
    if (State.Users[static_cast<std::size_t>(i)]) lvAlarmUsers->topLevelItem(i)->setText(0, Q(State.Users[static_cast<std::size_t>(i)]->Name));
  // The warning follows the code while it is being typed, and concerns the focused user only.
  if (selection.Focused >= 0 && selection.Focused < static_cast<int>(State.Users.size()))
    lblUserDefaultPIN->setVisible(State.Users[static_cast<std::size_t>(selection.Focused)]->DefaultPIN());
}

// Removes the focused user only, from the vector and the tree together, so that later rows keep
// matching indexes.
void TfrmIOSetup::btnAlarmUsersDeleteClick() {
  const int focused = lvAlarmUsers->indexOfTopLevelItem(lvAlarmUsers->currentItem());
  if (focused < 0 || focused >= static_cast<int>(State.Users.size())) return;
  {
    TUpdatingGuard guard(State);
    State.Users.erase(State.Users.begin() + focused);
    delete lvAlarmUsers->takeTopLevelItem(focused);
  }
  State.Modified = true;
  // Shows the user now focused, after vector and tree agree again, and re-enables Add if the list
  // had been full.
  lvAlarmUsersChange();
}

// Starts from the stored timing, replaces the fields whose text is acceptable and stores the whole
// set again. For the time to the next alarm, 5 to 10, typing 10 passes through 1, which is out of
// range: the stored value stays until the 0 follows.
void TfrmIOSetup::OnAlarmSetupChange() {
  if (State.Updating) return;
  State.Modified = true;
  auto value = [](const QLineEdit* e) { return e->text().toInt(); };
  TAlarmTiming t = ShowAlarmTiming(State.AlarmSetup);
  // A field left empty while it is retyped keeps its stored value.
  const std::pair<QLineEdit*, int*> fields[] = {{edtAlarm_Length_NoLang, &t.Length},
                                                {edtAlarm_Delay1_NoLang, &t.Delay1},
                                                {edtAlarm_Delay2_NoLang, &t.Delay2},
                                                {edtAlarm_CountOfFalseLogin_NoLang, &t.CountOfFalseLogin},
                                                {edtAlarm_DelayDepart_NoLang, &t.DelayDepart},
                                                {edtAlarm_ToAlarm_NoLang, &t.ToAlarm}};
  for (const auto& [edit, field] : fields)
    if (edit->hasAcceptableInput()) *field = value(edit);
  StoreAlarmTiming(State.AlarmSetup, t);
}
