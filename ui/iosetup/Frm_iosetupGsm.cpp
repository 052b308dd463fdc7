// The IO editor's GSM pages: phone numbers, outgoing and incoming SMS, active SMS and the gate, over
// the headless edits of automation/GsmEdit; the rows follow the records' order.
#include <optional>

#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>

#include "automation/GsmEdit.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
// The form holding the widget on its page, made beside the page's list when there is none.
QFormLayout* FormBeside(QWidget* page, QWidget* inForm) {
  // Searches the page's forms, nested ones included, for one that lays out inForm. With a null
  // inForm the search finds nothing, so a new form is made.
  for (QFormLayout* f : page->findChildren<QFormLayout*>())
    if (inForm && f->indexOf(inForm) >= 0) return f;
  auto* form = new QFormLayout;
  // The cast is unchecked: the page's own layout must be a box layout. Adding the form to it also
  // gives the form the page as its parent widget, which the box lambda in BuildGsmDetails asks
  // for.
  static_cast<QBoxLayout*>(page->layout())->addLayout(form, 2);
  return form;
}

// The list a GSM page shows; none for the set-up and monitor pages.
std::optional<TGsmList> GsmListOfPage(int page) {
  switch (page) {
    case tsTelNumbers: return TGsmList::TelNumbers;
    case tsSMSOut: return TGsmList::SMSOut;
    case tsSMSIn: return TGsmList::SMSIn;
    case tsActiveSMS: return TGsmList::ActiveSMS;
    default: return std::nullopt;
  }
}
}  // namespace

// Builds the editors beside the four lists and wires them. The event combos, the condition combo
// and the lists must already exist, since they are moved or connected here rather than made; the
// connections come last because they need the new buttons and edits.
void TfrmIOSetup::BuildGsmDetails() {
  auto box = [this](QFormLayout* form, QGroupBox*& member, const char* name) {
    member = NewControl<QGroupBox>(form->parentWidget() ? form->parentWidget() : this, name, QString());
    auto* inner = new QFormLayout(member);
    form->addRow(member);
    return inner;
  };
  // The label's name and caption come from the edit's name without its first three letters:
  // edtTelNumber gives lblTelNumber with the caption TelNumber.
  auto line = [](QFormLayout* form, QWidget* host, QLineEdit*& edit, const char* name, int maxLength) {
    edit = NewControl<QLineEdit>(host, name);
    edit->setMaxLength(maxLength);
    form->addRow(NewControl<QLabel>(host, ("lbl" + std::string(name).substr(3)).c_str(), Q(std::string(name).substr(3))), edit);
  };
  auto buttons = [](QFormLayout* form, QWidget* host, QPushButton*& add, const char* addName, QPushButton*& del,
                    const char* delName) {
    auto* r = new QHBoxLayout;
    add = NewControl<QPushButton>(host, addName, "Add");
    del = NewControl<QPushButton>(host, delName, "Delete");
    r->addWidget(add);
    r->addWidget(del);
    r->addStretch(1);
    form->addRow(r);
  };
  {
    QWidget* page = pgcGSM->widget(tsTelNumbers);
    QFormLayout* form = FormBeside(page, EventCombo("cbbRING"));
    QComboBox* ring = EventCombo("cbbRING");
    // The label is asked for before takeRow, as the form no longer links it to the combo
    // afterwards. takeRow deletes neither widget, so both can move into the group box.
    QWidget* ringLabel = form->labelForField(ring);
    (void)form->takeRow(ring);
    buttons(form, page, btnAdd_TelNumber, "btnAdd_TelNumber", btnDel_TelNumber, "btnDel_TelNumber");
    QFormLayout* in = box(form, grpTelNumber, "grpTelNumber");
    line(in, grpTelNumber, edtTelNumber, "edtTelNumber", 16);
    line(in, grpTelNumber, edtTelNumberCaption, "edtTelNumberCaption", 160);
    ring->setParent(grpTelNumber);
    if (ringLabel) ringLabel->setParent(grpTelNumber);
    in->addRow(ringLabel, ring);
  }
  {
    QWidget* page = pgcGSM->widget(tsSMSOut);
    QFormLayout* form = FormBeside(page, nullptr);
    buttons(form, page, btnAdd_SMSOut, "btnAdd_SMSOut", btnDel_SMSOut, "btnDel_SMSOut");
    QFormLayout* in = box(form, grpSMSOut, "grpSMSOut");
    line(in, grpSMSOut, edtSMSOut_Text, "edtSMSOut_Text", 30);
  }
  {
    QWidget* page = pgcGSM->widget(tsSMSIn);
    QComboBox* event = EventCombo("cbbSMSInEvent");
    QFormLayout* form = FormBeside(page, event);
    QWidget* eventLabel = form->labelForField(event);
    (void)form->takeRow(event);
    buttons(form, page, btnAdd_SMSIn, "btnAdd_SMSIn", btnDel_SMSIn, "btnDel_SMSIn");
    QFormLayout* in = box(form, grpSMSIn, "grpSMSIn");
    line(in, grpSMSIn, edtSMSIn_Text, "edtSMSIn_Text", 20);
    event->setParent(grpSMSIn);
    if (eventLabel) eventLabel->setParent(grpSMSIn);
    in->addRow(eventLabel, event);
    for (auto [member, name, caption] : {std::tuple{&chkTestTelNumber, "chkTestTelNumber", "Only listed numbers"},
                                         {&chkConfirm, "chkConfirm", "Confirm"},
                                         {&chkEnabledUserPIN, "chkEnabledUserPIN", "User PIN"}}) {
      *member = NewControl<QCheckBox>(grpSMSIn, name, caption);
      in->addRow(*member);
    }
  }
  {
    QWidget* page = pgcGSM->widget(tsActiveSMS);
    // The condition combo sits directly in the page's box layout, so it is taken out there before
    // it moves into the group box below.
    static_cast<QBoxLayout*>(page->layout())->removeWidget(cbbActiveSMSCondition_IN);
    QFormLayout* form = FormBeside(page, nullptr);
    buttons(form, page, btnAddActiveSMS, "btnAddActiveSMS", btnDeleteActiveSMS, "btnDeleteActiveSMS");
    QFormLayout* in = box(form, grpActiveSMSSetup, "grpActiveSMSSetup");
    line(in, grpActiveSMSSetup, edtActiveSMSName_IN, "edtActiveSMSName_IN", 20);
    NEW_CONTROL(edtActiveSMS_IN, grpActiveSMSSetup);
    edtActiveSMS_IN->setReadOnly(true);
    // Tag carries the address of the point whose text the edit shows, None standing for no point.
    // lvSMSChange sets text and Tag together.
    edtActiveSMS_IN->setProperty("Tag", QVariant::fromValue<uint32_t>(TIOAddress::None));
    auto* pick = NewControl<QToolButton>(grpActiveSMSSetup, "btnActiveSMS_IN");
    pick->setText(QStringLiteral("*"));
    auto* point = new QHBoxLayout;
    point->addWidget(edtActiveSMS_IN, 1);
    point->addWidget(pick);
    in->addRow(NewControl<QLabel>(grpActiveSMSSetup, "lblActiveSMS_IN", "Point"), point);
    connect(pick, &QToolButton::clicked, this, [this, pick] { OnSelectIOClick(pick); });
    NEW_CONTROL(edtActiveSMSLevel_IN, grpActiveSMSSetup);
    edtActiveSMSLevel_IN->setRange(0, 255);
    in->addRow(NewControl<QLabel>(grpActiveSMSSetup, "lblActiveSMSLevel_IN", "Level"), edtActiveSMSLevel_IN);
    cbbActiveSMSCondition_IN->setParent(grpActiveSMSSetup);
    in->addRow(NewControl<QLabel>(grpActiveSMSSetup, "lblActiveSMSCondition_IN", "Condition"), cbbActiveSMSCondition_IN);
    NEW_CONTROL(chkActiveSMSConfirm, grpActiveSMSSetup, "Confirm");
    in->addRow(chkActiveSMSConfirm);
  }
  edtPIN->setMaxLength(4);
  edtPIN->setEchoMode(QLineEdit::Password);
  // The gate and PIN are read only by the save: an edit of them alone must still ask on Cancel.
  connect(edtPIN, &QLineEdit::textEdited, this, [this] { State.Modified = true; });
  // Unlike textEdited, editTextChanged also fires when FillGSMPages sets the text, so
  // State.Updating is checked to keep a mere fill from counting as a modification.
  connect(cbbSMSCentrum, &QComboBox::editTextChanged, this, [this] {
    if (!State.Updating) State.Modified = true;
  });

  for (auto [view, list] : {std::pair{lvTelNumbers, TGsmList::TelNumbers}, {lvSMSOut, TGsmList::SMSOut},
                            {lvSMSIn, TGsmList::SMSIn}, {lvActiveSMS, TGsmList::ActiveSMS}}) {
    // Several rows can be selected except in the active SMS list. OnSMSEventsChange hands the
    // whole selection to GsmEdit, while the editors show just the current row.
    view->setSelectionMode(list == TGsmList::ActiveSMS ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    connect(view, &QTreeWidget::currentItemChanged, this, [this, list] { lvSMSChange(static_cast<int>(list)); });
  }
  for (auto [b, list] : {std::pair{btnAdd_TelNumber, TGsmList::TelNumbers}, {btnAdd_SMSOut, TGsmList::SMSOut},
                         {btnAdd_SMSIn, TGsmList::SMSIn}, {btnAddActiveSMS, TGsmList::ActiveSMS}})
    connect(b, &QPushButton::clicked, this, [this, list] { btnAdd_LangTrip_SMSClick(static_cast<int>(list)); });
  for (auto [b, list] : {std::pair{btnDel_TelNumber, TGsmList::TelNumbers}, {btnDel_SMSOut, TGsmList::SMSOut},
                         {btnDel_SMSIn, TGsmList::SMSIn}, {btnDeleteActiveSMS, TGsmList::ActiveSMS}})
    connect(b, &QPushButton::clicked, this, [this, list] { btnDel_SMSOutClick(static_cast<int>(list)); });
  auto edited = [this](int field) { return [this, field] { OnSMSEventsChange(field); }; };
  connect(edtTelNumber, &QLineEdit::textEdited, this, edited(static_cast<int>(TGsmField::TelNumber)));
  connect(edtTelNumberCaption, &QLineEdit::textEdited, this, edited(static_cast<int>(TGsmField::TelNumberCaption)));
  connect(EventCombo("cbbRING"), &QComboBox::activated, this, edited(static_cast<int>(TGsmField::RingEvent)));
  connect(edtSMSOut_Text, &QLineEdit::textEdited, this, edited(static_cast<int>(TGsmField::SMSOutText)));
  connect(edtSMSIn_Text, &QLineEdit::textEdited, this, edited(static_cast<int>(TGsmField::SMSInText)));
  connect(EventCombo("cbbSMSInEvent"), &QComboBox::activated, this, edited(static_cast<int>(TGsmField::SMSInEvent)));
  connect(chkTestTelNumber, &QCheckBox::clicked, this, edited(static_cast<int>(TGsmField::TestTelNumber)));
  connect(chkConfirm, &QCheckBox::clicked, this, edited(static_cast<int>(TGsmField::Confirm)));
  connect(chkEnabledUserPIN, &QCheckBox::clicked, this, edited(static_cast<int>(TGsmField::EnabledUserPIN)));
  connect(edtActiveSMSName_IN, &QLineEdit::textEdited, this, edited(static_cast<int>(TGsmField::ActiveName)));
  // valueChanged fires for setValue too, not just for typing, so showing a row would start an edit
  // here if OnSMSEventsChange did not return while State.Updating is set.
  connect(edtActiveSMSLevel_IN, &QSpinBox::valueChanged, this, edited(static_cast<int>(TGsmField::ActiveLevel)));
  connect(cbbActiveSMSCondition_IN, &QComboBox::activated, this, edited(static_cast<int>(TGsmField::ActiveCondition)));
  connect(chkActiveSMSConfirm, &QCheckBox::clicked, this, edited(static_cast<int>(TGsmField::ActiveConfirm)));
}

// A number other than the three named ones falls to the active SMS list.
TListView* TfrmIOSetup::GsmListView(int list) const {
  switch (static_cast<TGsmList>(list)) {
    case TGsmList::TelNumbers: return lvTelNumbers;
    case TGsmList::SMSOut: return lvSMSOut;
    case TGsmList::SMSIn: return lvSMSIn;
    default: return lvActiveSMS;
  }
}

// Fills the lists from State.GSMSetup, or from an empty setup when there is none, which clears the
// pages without creating a record. The detail editors are not filled here, because lvSMSChange
// does nothing while the guard holds; a later call such as ShowGsmPageList brings in the current
// row.
void TfrmIOSetup::FillGSMPages() {
  TUpdatingGuard guard(State);
  const TGSMSetup empty;
  const TGSMSetup& setup = State.GSMSetup ? *State.GSMSetup : empty;
  cbbSMSCentrum->setCurrentText(Q(setup.Gate));
  edtPIN->setText(Q(setup.PIN));
  // Relies on the four TGsmList values being numbered 0 to 3.
  for (int l = 0; l < 4; ++l) {
    TListView* view = GsmListView(l);
    const QSignalBlocker block(view);
    view->clear();
    for (const TGsmRow& r : GsmRows(setup, static_cast<TGsmList>(l), State.Hardware))
      new QTreeWidgetItem(view, QStringList{Q(r.Caption), Q(r.SubItem)});
    if (view->topLevelItemCount() > 0) {
      view->setCurrentItem(view->topLevelItem(0));
      view->scrollToItem(view->topLevelItem(0));
    }
  }
  // Called directly, as lvSMSChange returns before its own call while State.Updating is set.
  ShowGsmBoxes();
}

// An empty list has no row to edit, so its editors are hidden.
void TfrmIOSetup::ShowGsmBoxes() {
  grpTelNumber->setVisible(lvTelNumbers->topLevelItemCount() > 0);
  grpSMSOut->setVisible(lvSMSOut->topLevelItemCount() > 0);
  grpSMSIn->setVisible(lvSMSIn->topLevelItemCount() > 0);
  grpActiveSMSSetup->setVisible(lvActiveSMS->topLevelItemCount() > 0);
}

// Shows the current row of a list in its editors. The boxes are refreshed before the check for a
// row, so that deleting the last row still hides its box.
void TfrmIOSetup::lvSMSChange(int list) {
  if (State.Updating) return;
  ShowGsmBoxes();
  TListView* view = GsmListView(list);
  // With no current item the index is -1. Otherwise the row number doubles as the record's index
  // in the setup, so rows and records must keep the same order.
  const int row = view->indexOfTopLevelItem(view->currentItem());
  if (row < 0 || !State.GSMSetup) return;
  // Taken before the editors are set: setValue on the level would otherwise call OnSMSEventsChange
  // and write back editors that are only partly filled.
  TUpdatingGuard guard(State);
  const TGsmEditors e = GsmShowRow(*State.GSMSetup, static_cast<TGsmList>(list), static_cast<std::size_t>(row), State.Hardware);
  switch (static_cast<TGsmList>(list)) {
    case TGsmList::TelNumbers:
      edtTelNumber->setText(Q(e.TelNumber));
      edtTelNumberCaption->setText(Q(e.TelNumberCaption));
      ShowEvent("cbbRING", e.RingEvent);
      break;
    case TGsmList::SMSOut: edtSMSOut_Text->setText(Q(e.SMSText)); break;
    case TGsmList::SMSIn:
      edtSMSIn_Text->setText(Q(e.SMSText));
      chkTestTelNumber->setChecked(e.TestTelNumber);
      chkConfirm->setChecked(e.Confirm);
      chkEnabledUserPIN->setChecked(e.EnabledUserPIN);
      ShowEvent("cbbSMSInEvent", e.SMSInEvent);
      break;
    case TGsmList::ActiveSMS:
      edtActiveSMSName_IN->setText(Q(e.ActiveName));
      chkActiveSMSConfirm->setChecked(e.ActiveConfirm);
      edtActiveSMSLevel_IN->setValue(static_cast<int>(e.ActiveLevel));
      edtActiveSMS_IN->setText(Q(e.ActivePoint));
      edtActiveSMS_IN->setProperty("Tag", QVariant::fromValue<uint32_t>(e.ActiveAddress));
      // A code the combo does not list shows its first entry and stays stored as it is.
      SelectCode(cbbActiveSMSCondition_IN, e.ActiveCondition.value_or(ifGreaterThanOrEqual));
      break;
  }
}

void TfrmIOSetup::ShowGsmPageList() {
  if (const auto list = GsmListOfPage(pgcGSM->currentIndex())) lvSMSChange(static_cast<int>(*list));
}

// Writes one edit into the records. It gathers the editors and the shown row texts, lets GsmEdit
// apply the field to the selection, and copies the row texts back. Without a setup or a focused
// row it changes nothing.
void TfrmIOSetup::OnSMSEventsChange(int field) {
  if (State.Updating || !State.GSMSetup) return;
  // The page in front decides the list, as field names only the editor.
  const TGsmList list = GsmListOfPage(pgcGSM->currentIndex()).value_or(TGsmList::SMSIn);
  TListView* view = GsmListView(static_cast<int>(list));
  const TPointSelection selection = ListViewSelection(view);
  if (selection.Focused < 0) return;
  State.Modified = true;
  TUpdatingGuard guard(State);
  TGsmEditors e;
  e.TelNumber = S(edtTelNumber->text());
  e.TelNumberCaption = S(edtTelNumberCaption->text());
  e.RingEvent = ComboGUID("cbbRING");
  // Both SMS pages share SMSText, so the list decides which edit is read. The point and its
  // address are left at their defaults, as none of the controls wired to this handler stands for
  // the point.
  e.SMSText = S(list == TGsmList::SMSOut ? edtSMSOut_Text->text() : edtSMSIn_Text->text());
  e.SMSInEvent = ComboGUID("cbbSMSInEvent");
  e.TestTelNumber = chkTestTelNumber->isChecked();
  e.Confirm = chkConfirm->isChecked();
  e.EnabledUserPIN = chkEnabledUserPIN->isChecked();
  e.ActiveName = S(edtActiveSMSName_IN->text());
  e.ActiveLevel = edtActiveSMSLevel_IN->value();
  e.ActiveConfirm = chkActiveSMSConfirm->isChecked();
  e.ActiveCondition = ComboCode(cbbActiveSMSCondition_IN);
  std::vector<TGsmRow> rows;
  for (int i = 0; i < view->topLevelItemCount(); ++i)
    rows.push_back({S(view->topLevelItem(i)->text(0)), S(view->topLevelItem(i)->text(1))});
  GsmEdit(*State.GSMSetup, list, rows, selection, static_cast<TGsmField>(field), e);
  // Stops at the shorter of view and rows, so a differing count cannot lead past the end of
  // either.
  for (int i = 0; i < view->topLevelItemCount() && i < static_cast<int>(rows.size()); ++i) {
    view->topLevelItem(i)->setText(0, Q(rows[static_cast<std::size_t>(i)].Caption));
    view->topLevelItem(i)->setText(1, Q(rows[static_cast<std::size_t>(i)].SubItem));
  }
}

// Adds a record to the list and makes its row current. GsmAdd can refuse, and then no row is
// added.
void TfrmIOSetup::btnAdd_LangTrip_SMSClick(int list) {
  State.Modified = true;
  if (!State.GSMSetup) State.GSMSetup = std::make_unique<TGSMSetup>();
  const auto added = GsmAdd(*State.GSMSetup, static_cast<TGsmList>(list));
  if (!added) return;
  // GsmAdd returns the new record's index. GsmRows builds the texts of the whole list and the
  // index picks the new one, so the caption is formed as in FillGSMPages.
  const TGsmRow row = GsmRows(*State.GSMSetup, static_cast<TGsmList>(list), State.Hardware)[*added];
  TListView* view = GsmListView(list);
  // The item goes to the end of the view, which fits as long as GsmAdd places the record last,
  // because lvSMSChange finds the record by row number.
  auto* item = new QTreeWidgetItem(view, QStringList{Q(row.Caption), Q(row.SubItem)});
  // Drops rows selected earlier, so that the next edit does not reach them as well.
  view->clearSelection();
  view->setCurrentItem(item);
  view->scrollToItem(item);
  lvSMSChange(list);
}

// Deletes the current row only, even where several are selected.
void TfrmIOSetup::btnDel_SMSOutClick(int list) {
  State.Modified = true;
  TListView* view = GsmListView(list);
  const int row = view->indexOfTopLevelItem(view->currentItem());
  if (row < 0 || !State.GSMSetup) return;
  // The record goes first; if GsmDelete refuses, the row stays and both still match.
  if (!GsmDelete(*State.GSMSetup, static_cast<TGsmList>(list), static_cast<std::size_t>(row))) return;
  // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
  delete view->takeTopLevelItem(row);
  // Taking the row out can move the current row while row numbers are still shifting, so the
  // editors are filled again once view and records agree. After the last row this call just hides
  // the box.
  lvSMSChange(list);
}
