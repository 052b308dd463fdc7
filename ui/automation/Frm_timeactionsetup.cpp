/*
 * Shows the list of time actions beside a panel for the focused one, and turns each edit into a
 * call on Presenter, which holds the rows and the changes. The constructor builds and connects the
 * controls; Setup then loads the presenter and fills the list, so it has to run before the window
 * has anything to show. Data reaches the panel through lvSeznamAkciChange and goes back through
 * Store. Both raise FUpdating while they write to controls, so that the signals caused by the code
 * are not stored as edits by the user.
 */
#include "ui/automation/Frm_timeactionsetup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/CalendarNames.h"
#include "common/Functions.h"
#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "ui/automation/SideFileCloseQuery.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

namespace {
// Takes the bytes as UTF-8, which is what fromStdString expects.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Fills the list it is given and returns the same pointer. Each item is built with the list as its
// parent, so the list owns it. The order of the items matters: the row number is later the bit
// number in an action's DayMask.
QListWidget* NewCheckList(QListWidget* list, const QStringList& items) {
  for (const QString& text : items) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  return list;
}
}  // namespace

// Questions is dereferenced here, so the context must carry one; the openers are kept as a
// pointer. The list and the panel are built before the body layout takes them, because the group
// box and the panel widget exist only after those calls.
TfrmTimeActionSetup::TfrmTimeActionSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmTimeActionSetup", context.Language),
      FQuestions(*context.Questions),
      FOpeners(context.Openers) {
  setWindowTitle(QStringLiteral("Time events management"));
  SetDesignedSize(570, 685);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  BuildList();
  BuildPanel();
  body->addWidget(grpSeznamUdalosti, 0);
  body->addWidget(pnlSetup_NoLang, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(115);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
}

void TfrmTimeActionSetup::BuildList() {
  NEW_CONTROL(grpSeznamUdalosti, this, QStringLiteral("List of events"));
  auto* l = new QVBoxLayout(grpSeznamUdalosti);
  NEW_CONTROL(lvSeznamAkci, grpSeznamUdalosti);
  lvSeznamAkci->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvSeznamAkci->setMinimumWidth(180);
  l->addWidget(lvSeznamAkci, 1);
  auto* row = new QHBoxLayout;
  NEW_CONTROL(btnAdd, grpSeznamUdalosti, QStringLiteral("Add new"));
  NEW_CONTROL(btnDelete, grpSeznamUdalosti, QStringLiteral("Delete"));
  row->addWidget(btnAdd);
  row->addWidget(btnDelete);
  l->addLayout(row);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  // The selection and the current row can change separately in an extended selection list, for
  // example when Ctrl+click takes a row out of the selection, so both signals are followed. One
  // click may run the handler twice; it reads everything afresh, so the second run ends in the
  // same state.
  connect(lvSeznamAkci, &QListWidget::itemSelectionChanged, this, [this] { lvSeznamAkciChange(); });
  connect(lvSeznamAkci, &QListWidget::currentRowChanged, this, [this] { lvSeznamAkciChange(); });
}

void TfrmTimeActionSetup::BuildPanel() {
  NEW_CONTROL(pnlSetup_NoLang, this);
  auto* l = new QVBoxLayout(pnlSetup_NoLang);
  l->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(lblJmeno, pnlSetup_NoLang, QStringLiteral("Name of event"));
  NEW_CONTROL(edtNazev, pnlSetup_NoLang);
  lblJmeno->setBuddy(edtNazev);
  l->addWidget(lblJmeno);
  l->addWidget(edtNazev);
  NEW_CONTROL(lblDatum, pnlSetup_NoLang, QStringLiteral("Time of activation/spread?"));
  l->addWidget(lblDatum);
  auto* times = new QHBoxLayout;
  NEW_CONTROL(medtTIME, pnlSetup_NoLang);
  NEW_CONTROL(medtRozptyl, pnlSetup_NoLang);
  for (QLineEdit* e : {medtTIME, medtRozptyl}) {
    // The zero after the semicolon is the mask's blank character, so a cleared position shows as 0
    // and the field keeps its full length of twelve characters.
    e->setInputMask(QStringLiteral("99:99:99.999;0"));
    times->addWidget(e);
    connect(e, &QLineEdit::textEdited, this, [this, e] { OnTimeChange(e); });
  }
  lblDatum->setBuddy(medtTIME);
  l->addLayout(times);
  NEW_CONTROL(chkAktivni, pnlSetup_NoLang, QStringLiteral("Event is active"));
  l->addWidget(chkAktivni);
  auto* events = new QHBoxLayout;
  NEW_CONTROL(cbbEventList, pnlSetup_NoLang);
  NEW_CONTROL(btnBinarAct_NoLang, pnlSetup_NoLang, QStringLiteral("..."));
  btnBinarAct_NoLang->setMaximumWidth(40);
  events->addWidget(cbbEventList, 1);
  events->addWidget(btnBinarAct_NoLang);
  l->addLayout(events);

  NEW_CONTROL(grpStyl, pnlSetup_NoLang, QStringLiteral("Type of event"));
  auto* styles = new QVBoxLayout(grpStyl);
  NEW_CONTROL(rbStylTydenni, grpStyl, QStringLiteral("Each day in week"));
  NEW_CONTROL(rbStylMesicni, grpStyl, QStringLiteral("Day in month"));
  NEW_CONTROL(rbStylRocni, grpStyl, QStringLiteral("Each day in month"));
  // Switching the style toggles two buttons, one off and one on. Both refresh the visible group,
  // but only the one going on stores its kind, so a switch is stored once. The toggled signal also
  // comes from setChecked in code, which Store ignores while FUpdating is set.
  const std::pair<QRadioButton*, int> styleKinds[] = {
      {rbStylTydenni, takWeekly}, {rbStylMesicni, takMonthly}, {rbStylRocni, takYearly}};
  for (auto [button, kind] : styleKinds) {
    styles->addWidget(button);
    connect(button, &QRadioButton::toggled, this, [this, kind](bool on) {
      ShowStyleGroups();
      if (on) Store(TTimeActionField::Style, 0, kind);
    });
  }
  l->addWidget(grpStyl);

  QStringList weekdays, months, days;
  for (const std::string& d : WeekdayNames(Language(), true)) weekdays << Q(d);
  for (const std::string& m : MonthNames(Language())) months << Q(m);
  // One-digit days are padded to two characters. Day 1 is row 0, so day 5 is row 4 and stands for
  // bit 4 of the mask, value 16.
  for (int d = 1; d <= 31; ++d) days << QString::number(d).leftJustified(2);
  NEW_CONTROL(grpWeek, pnlSetup_NoLang, QStringLiteral("Week setting"));
  NEW_CONTROL(grpMonth, pnlSetup_NoLang, QStringLiteral("Setting"));
  NEW_CONTROL(grpYear, pnlSetup_NoLang, QStringLiteral("Year setting"));
  NEW_CONTROL(chklstDayOfWeek, grpWeek);
  NEW_CONTROL(chklstDayOfMonth, grpMonth);
  NEW_CONTROL(chklstMonthOfYear, grpYear);
  NewCheckList(chklstDayOfWeek, weekdays);
  NewCheckList(chklstDayOfMonth, days);
  NewCheckList(chklstMonthOfYear, months);
  // The days run down and wrap into further columns, and Adjust lays them out again when the list
  // is resized.
  chklstDayOfMonth->setFlow(QListView::TopToBottom);
  chklstDayOfMonth->setWrapping(true);
  chklstDayOfMonth->setResizeMode(QListView::Adjust);
  const std::pair<QListWidget*, TTimeActionField> lists[] = {{chklstDayOfWeek, TTimeActionField::DayOfWeek},
                                                            {chklstDayOfMonth, TTimeActionField::DayOfMonth},
                                                            {chklstMonthOfYear, TTimeActionField::MonthOfYear}};
  for (auto [list, field] : lists) {
    auto* g = new QVBoxLayout(list->parentWidget());
    g->addWidget(list);
    l->addWidget(list->parentWidget(), 1);
    // Connected after the lists are filled, so the first unchecking of the items stores nothing.
    // The signal also fires when ShowMask sets a check state, which is why its callers hold
    // FUpdating. The row goes to Store as the index, and 1 or 0 as the value.
    connect(list, &QListWidget::itemChanged, this, [this, list, field](QListWidgetItem* item) {
      Store(field, list->row(item), item->checkState() == Qt::Checked ? 1 : 0);
    });
  }

  NEW_CONTROL(grpSCADA, pnlSetup_NoLang, QStringLiteral("SCADA"));
  auto* s = new QGridLayout(grpSCADA);
  NEW_CONTROL(chkUseForSCADA, grpSCADA, QStringLiteral("Export for SCADA"));
  NEW_CONTROL(lblNameForSCADA, grpSCADA, QStringLiteral("Name for SCADA"));
  NEW_CONTROL(edtNameForSCADA, grpSCADA);
  lblNameForSCADA->setBuddy(edtNameForSCADA);
  s->addWidget(chkUseForSCADA, 0, 0, 1, 2);
  s->addWidget(lblNameForSCADA, 1, 0);
  s->addWidget(edtNameForSCADA, 1, 1);
  l->addWidget(grpSCADA);
  edtNameForSCADA->installEventFilter(this);

  // The signals textEdited, clicked and activated come from the user alone, so filling these
  // controls from code does not get back to Store.
  connect(edtNazev, &QLineEdit::textEdited, this, [this] { Store(TTimeActionField::Name); });
  connect(chkAktivni, &QCheckBox::clicked, this, [this](bool on) { Store(TTimeActionField::Active, 0, on); });
  connect(chkUseForSCADA, &QCheckBox::clicked, this, [this](bool on) { Store(TTimeActionField::Scada, 0, on); });
  connect(edtNameForSCADA, &QLineEdit::textEdited, this, [this] { Store(TTimeActionField::ScadaName); });
  connect(cbbEventList, &QComboBox::activated, this, [this] { cbbEventListChange(); });
  connect(btnBinarAct_NoLang, &QPushButton::clicked, this, [this] { btnBinarAct_NoLangClick(); });
}

std::string TfrmTimeActionSetup::Text(const char* key, const char* defaultText) const {
  return GlobalTextOr(Language(), key, defaultText);
}

// Returning true swallows the key before the edit sees it. Keys without text, such as the arrows,
// pass untouched; otherwise the first character decides, and that includes control characters such
// as the one Backspace carries.
bool TfrmTimeActionSetup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtNameForSCADA && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty() && !ScadaNameKeyAccepted(text.at(0).unicode())) return true;
  }
  return TDialogForm::eventFilter(watched, event);
}

// The text for the empty choice is set first, so that it is in place when the presenter loads. The
// access level is turned into enabled states once, here, for deleting and for the style group
// only. The rows are filled last, from what the presenter has loaded.
void TfrmTimeActionSetup::Setup(const TWindowContext& context) {
  Presenter.NoneText = Text(GlobalKey("txtNonCheckOrNewEvent"), "nic/nova");
  Presenter.Setup(context.ProjectIni, static_cast<int>(context.AccessLevel));
  const bool level = Presenter.CanDeleteAndStyle();
  btnDelete->setEnabled(level);
  grpStyl->setEnabled(level);
  FillRows();
}

// Rebuilds the list from Presenter.Rows in the same order, so a list row is also an index into
// Rows. Clearing and selecting fire selection signals, which would push a half-filled selection
// into the presenter; FUpdating holds them off, and one explicit call at the end fills the panel.
void TfrmTimeActionSetup::FillRows() {
  FUpdating = true;
  lvSeznamAkci->clear();
  for (const TTimeActionRow& row : Presenter.Rows) {
    auto* item = new QListWidgetItem(Q(row.Action->Caption), lvSeznamAkci);
    QFont f = item->font();
    f.setBold(row.Changed);
    item->setFont(f);
  }
  if (Presenter.Focused >= 0) {
    // Setting the current row selects that row alone, so the other selected rows are restored
    // after it. The focused row stays selected even when its own flag is off.
    lvSeznamAkci->setCurrentRow(Presenter.Focused);
    for (int r = 0; r < lvSeznamAkci->count(); ++r)
      lvSeznamAkci->item(r)->setSelected(Presenter.Rows[static_cast<std::size_t>(r)].Selected || r == Presenter.Focused);
  }
  FUpdating = false;
  pnlSetup_NoLang->setVisible(Presenter.PanelVisible());
  btnAdd->setEnabled(Presenter.CanAdd());
  lvSeznamAkciChange();
}

void TfrmTimeActionSetup::FillChoice() {
  cbbEventList->clear();
  for (const TEventChoiceEntry& e : Presenter.Choice.Entries) cbbEventList->addItem(Q(e.Caption));
  // Adding the first item makes it current by itself, so the index is set after the loop. An index
  // of -1 leaves the box without a choice.
  cbbEventList->setCurrentIndex(Presenter.Choice.Selected);
}

void TfrmTimeActionSetup::ShowStyleGroups() {
  grpWeek->setVisible(rbStylTydenni->isChecked());
  grpMonth->setVisible(rbStylMesicni->isChecked());
  grpYear->setVisible(rbStylRocni->isChecked());
}

// Bit i of the mask is row i of the list: a mask of 5 checks rows 0 and 2 and unchecks the rest.
// The shift needs a row below 32, which the 31 days keep to. Call it with FUpdating set, or every
// changed check mark comes back as an edit.
void TfrmTimeActionSetup::ShowMask(QListWidget* list, uint32_t mask) {
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setCheckState((mask >> i) & 1u ? Qt::Checked : Qt::Unchecked);
}

// Passes the list's selection and current row to the presenter first, then reads the focused
// action back into the panel. An empty list gives a current row of -1. Without a focused action
// the controls keep their contents.
void TfrmTimeActionSetup::lvSeznamAkciChange() {
  if (FUpdating) return;
  pnlSetup_NoLang->setVisible(Presenter.PanelVisible());
  for (int r = 0; r < lvSeznamAkci->count(); ++r)
    Presenter.SetSelected(r, lvSeznamAkci->item(r)->isSelected());
  Presenter.Focus(lvSeznamAkci->currentRow());
  const TTimeAction* a = Presenter.FocusedAction();
  if (!a) return;
  FUpdating = true;
  // In an exclusive group the checked button ignores setChecked(false). Going from yearly to
  // weekly, the first call therefore does nothing, and checking the weekly button is what turns
  // the yearly one off.
  rbStylRocni->setChecked(a->Kind == takYearly);
  rbStylTydenni->setChecked(a->Kind == takWeekly);
  rbStylMesicni->setChecked(a->Kind == takMonthly);
  if (a->Kind != takYearly && a->Kind != takWeekly && a->Kind != takMonthly) {
    // a kind outside the table: no style on
    for (QRadioButton* b : {rbStylRocni, rbStylTydenni, rbStylMesicni}) {
      // With no button to take over, the checked one can be turned off only while its exclusivity
      // is lifted.
      b->setAutoExclusive(false);
      b->setChecked(false);
      b->setAutoExclusive(true);
    }
  }
  ShowStyleGroups();
  // Only the list of the action's own kind is filled, since one mask serves all three kinds and
  // the other two groups are hidden.
  if (a->Kind == takYearly) ShowMask(chklstMonthOfYear, a->DayMask);
  if (a->Kind == takWeekly) ShowMask(chklstDayOfWeek, a->DayMask);
  if (a->Kind == takMonthly) ShowMask(chklstDayOfMonth, a->DayMask);
  chkAktivni->setChecked(a->Active);
  chkUseForSCADA->setChecked(a->Scada);
  edtNameForSCADA->setText(Q(a->ScadaName));
  medtTIME->setText(Q(MsToTimeText(a->Time)));
  medtRozptyl->setText(Q(MsToTimeText(a->Spread)));
  FillChoice();
  edtNazev->setText(Q(a->Caption));
  FUpdating = false;
}

// Sends one changed field to the presenter, with the selection refreshed first. The index is a row
// of a check list and the value a check state or a kind; fields that need neither leave both at 0.
// The name goes along with every call, whichever field changed.
void TfrmTimeActionSetup::Store(TTimeActionField field, int index, int value) {
  if (FUpdating || !Presenter.FocusedAction()) return;
  FUpdating = true;
  for (int r = 0; r < lvSeznamAkci->count(); ++r)
    Presenter.SetSelected(r, lvSeznamAkci->item(r)->isSelected());
  std::string text;
  // displayText keeps the blanks of the input mask, while text() drops them. As the blank is 0, a
  // time shown as 00:10:00.000 would come out of text() as ":1:." only.
  if (field == TTimeActionField::Time) text = medtTIME->displayText().toStdString();
  if (field == TTimeActionField::Spread) text = medtRozptyl->displayText().toStdString();
  if (field == TTimeActionField::ScadaName) text = edtNameForSCADA->text().toStdString();
  Presenter.Store({field, text, index, value, edtNazev->text().toStdString()});
  // A new style brings another check list into view, so that list is filled from the action's mask
  // as it stands after the store. If the action did not take the new kind, the check marks stay as
  // they are.
  if (field == TTimeActionField::Style) {
    const TTimeAction* a = Presenter.FocusedAction();
    QListWidget* list = value == takYearly ? chklstMonthOfYear : value == takWeekly ? chklstDayOfWeek : chklstDayOfMonth;
    if (a->Kind == value) ShowMask(list, a->DayMask);
  }
  // Captions and the bold mark of changed rows are written into the existing items. Refilling the
  // list here would lose the current row and the selection in the middle of typing. Rows and the
  // list must have the same length.
  for (int r = 0; r < lvSeznamAkci->count(); ++r) {
    const TTimeActionRow& row = Presenter.Rows[static_cast<std::size_t>(r)];
    QListWidgetItem* item = lvSeznamAkci->item(r);
    item->setText(Q(row.Action->Caption));
    QFont f = item->font();
    f.setBold(row.Changed);
    item->setFont(f);
  }
  FUpdating = false;
}

// Corrects the text before storing it, because Store reads the edit again. The text is replaced
// only when it was clamped, so normal typing does not move the cursor.
void TfrmTimeActionSetup::OnTimeChange(QLineEdit* edit) {
  if (FUpdating || !Presenter.FocusedAction()) return;
  const TTimeTextFix fix = FixTimeText(edit->displayText().toStdString());
  if (fix.Clamped) {
    FUpdating = true;
    edit->setText(Q(fix.Text));
    // Comes after setText, which clears any selection. Three characters are selected: with a start
    // of 3 in 12:59:00.000 that is "59:", so the next digits typed replace the clamped part.
    edit->setSelection(fix.SelectStart, 3);
    FUpdating = false;
  }
  Store(edit == medtRozptyl ? TTimeActionField::Spread : TTimeActionField::Time);
}

void TfrmTimeActionSetup::btnAddClick() {
  if (!Presenter.Add()) return;
  FillRows();
}

void TfrmTimeActionSetup::btnDeleteClick() {
  // The presenter deletes its own focused row, so the list's current row is passed on first. The
  // question goes in as a callback, and the list is refilled only when something was deleted.
  Presenter.Focus(lvSeznamAkci->currentRow());
  const bool deleted = Presenter.DeleteFocused([this] {
    return FQuestions.Confirm(this, Text(GlobalKey("textMSG_DeleteTimeActionConfirm"), "Delete the selected time event?"));
  });
  if (deleted) FillRows();
}

void TfrmTimeActionSetup::cbbEventListChange() {
  if (FUpdating) return;
  // The box is filled in the order of Choice.Entries, so its index serves as the index of the
  // entry.
  Presenter.ChooseEvent(cbbEventList->currentIndex());
}

// The presenter works out what to open and calls back with a new event, or null, and the GUID to
// preselect. The callback shows the events manager and answers whether it ended with OK and with
// which GUID. The choice is filled again afterwards, whatever the answer was.
void TfrmTimeActionSetup::btnBinarAct_NoLangClick() {
  if (!Presenter.FocusedAction()) return;
  Presenter.RunEventButton([this](std::unique_ptr<TMasterEventList> event, const std::string& select) {
    TEventsManagerRequest request;
    request.PreselectedGUID = select;
    // Without an event the request's NewEvent stays as it was created. The event belongs to the
    // callback and is gone once it returns; the request is given its GUID, caption and group mask.
    if (event) request.NewEvent = TNewEvent{event->GUID, event->Caption, event->GroupMask};
    request.LightingGroups = Groups.LightingGroups;
    request.BinaryGroups = Groups.BinaryGroups;
    const TEventsManagerResult result = OpenEventsManager(FOpeners, this, Language(), request);
    return TEventButtonAnswer{result.Result == mrOk, result.GUID};
  });
  FUpdating = true;
  FillChoice();
  FUpdating = false;
}

void TfrmTimeActionSetup::FormShow() {
  // all seven weekdays without a scroll bar, in whatever font
  chklstDayOfWeek->setMinimumHeight(chklstDayOfWeek->sizeHintForRow(0) * 7 + 2 * chklstDayOfWeek->frameWidth());
  if (Presenter.FileUnclean)
    FQuestions.Tell(this,
                    Text(GlobalKey("textMSG_TimeActionsFileUnclean"),
                         "The time actions file could not be read as written; OK asks before writing over it:") +
                        " " + Presenter.SideFileName(),
                    true);
}

// The shared helper gets a callback that passes its save and overwrite questions, and the place
// for an error text, on to the presenter. The result goes by reference, so the helper can change
// it.
bool TfrmTimeActionSetup::CloseQuery(TModalResult& result) {
  return SideFileFormCloseQuery(*this, FQuestions, result, Presenter.SideFileName(),
                                [this](bool& ok, const std::function<TSaveAnswer()>& askSave,
                                       const std::function<bool()>& askOverwrite, std::string* error) {
                                  return Presenter.CloseQuery(ok, askSave, askOverwrite, error);
                                });
}
