// The IO editor's new-event buttons and its events manager button, over automation/AutomaticEvents
// and the events manager's opener.
#include <QFormLayout>
#include <QSignalBlocker>

#include "automation/AutomaticEvents.h"
#include "lang/Fce_language.h"
#include "platform/Guid.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"
#include "ui/iosetup/TestValueTabs.h"

using namespace iosetup_pages;

namespace {
// Puts a "*" button beside event combos and opens the events manager, either for the point shown
// on the page or from the manager's own button. A "*" click finds its table entry by the button's
// object name, makes a point name from what the page shows, and asks the manager for the stored
// event or for a new one. The events are then read again from the project file, and the chosen one
// goes into the point through the combo's signals. The combos must exist before the buttons are
// built, as one that is not found is skipped.
std::optional<TPointList> PointListOf(TAutomaticEventList list) {
  switch (list) {
    case TAutomaticEventList::Thermometers: return TPointList::Thermometers;
    case TAutomaticEventList::Inputs: return TPointList::Inputs;
    case TAutomaticEventList::CardReaders: return TPointList::CardReaders;
    case TAutomaticEventList::AnalogInputs: return TPointList::AnalogInputs;
    case TAutomaticEventList::Lighting: return TPointList::Lighting;
    case TAutomaticEventList::Outputs: return TPointList::Outputs;
    case TAutomaticEventList::Counters: return TPointList::Counters;
    case TAutomaticEventList::Timers: return TPointList::Timers;
    default: return std::nullopt;
  }
}
}  // namespace

void TfrmIOSetup::BuildAutomaticEventButtons() {
  for (const TAutomaticEventButton& b : AutomaticEventButtons) {
    QComboBox* combo = EventCombo(b.Combo);
    if (!combo) continue;
    auto* form = qobject_cast<QFormLayout*>(combo->parentWidget()->layout());
    int row = -1;
    QFormLayout::ItemRole role;
    if (form) form->getWidgetPosition(combo, &row, &role);
    // getWidgetPosition sets row to -1 and leaves role unset when the combo is not in that layout,
    // so row has to be tested before role.
    if (!form || row < 0 || role != QFormLayout::FieldRole) {
      // Beside the combo in whatever layout holds it.
      for (QFormLayout* f : combo->parentWidget()->findChildren<QFormLayout*>()) {
        f->getWidgetPosition(combo, &row, &role);
        if (row >= 0) {
          form = f;
          break;
        }
      }
    }
    if (!form || row < 0) continue;
    auto* button = NewControl<QToolButton>(combo->parentWidget(), b.Button);
    button->setText(QStringLiteral("*"));
    // Taking the combo out empties its cell but neither deletes the combo nor removes the row, so
    // the row number still holds when the combined field is put there.
    form->removeWidget(combo);
    auto* field = new QHBoxLayout;
    field->addWidget(combo, 1);
    field->addWidget(button);
    form->setLayout(row, QFormLayout::FieldRole, field);
    connect(button, &QToolButton::clicked, this, [this, button] { AutomaticAddNewUserEventClick(button); });
  }
  connect(btnShowEventManager, &QPushButton::clicked, this, [this] { btnShowEventManagerClick(); });
}

QToolButton* TfrmIOSetup::AutomaticEventButton(const char* name) const { return findChild<QToolButton*>(name); }

void TfrmIOSetup::ReloadEvents() {
  const std::string file = State.ProjectFileName();
  // Without a project file the list becomes empty instead of keeping the former events. It is
  // replaced before the page refresh below, which then works with the new list.
  State.Events = file.empty() ? TEventList{} : MasterEvent_LoadAllFromFile(file, false);
  pgcMainSetupChange();
}

// Gathers the texts a point name can be made from, whichever button was clicked;
// AutomaticEventPointName then works from them. Only FocusedRow depends on the button, and it
// stays empty when no row is current.
TAutomaticEventPageTexts TfrmIOSetup::AutomaticEventPage(std::string_view button) const {
  TAutomaticEventPageTexts page;
  const TAutomaticEventList list = AutomaticEventPointList(button);
  if (const std::optional<TPointList> points = PointListOf(list)) {
    TTableView* view = PointListView(*points);
    TPointRowsModel* model = PointListModel(*points);
    const int focused = view && model ? view->currentIndex().row() : -1;
    if (focused >= 0 && focused < model->RowCount()) {
      const auto& row = model->Rows[static_cast<std::size_t>(focused)];
      // Counters and timers take their name from the row's caption, while the other point lists
      // look it up in the hardware by the row's address.
      if (*points == TPointList::Counters || *points == TPointList::Timers) {
        page.FocusedRow = row.Caption;
      } else {
        const TIOAddress a(row.Address);
        page.FocusedRow = GetHardwarePopis(State.Hardware, &a, "[MO] ~ [IO]", "");
      }
    }
  } else if (list == TAutomaticEventList::AlarmGroups || list == TAutomaticEventList::AlarmUsers) {
    const TListView* view = list == TAutomaticEventList::AlarmUsers ? lvAlarmUsers : lvAlarmGroup;
    if (view->currentItem()) page.FocusedRow = S(view->currentItem()->text(0));
  }
  if (tsAIValue_NoLang) page.TestValueTab = S(tsAIValue_NoLang->tabText(tsAIValue_NoLang->currentIndex()));
  page.CriticalThermometer = S(cbbKritickaTeplotaOkruhu->currentText());
  page.SMSInText = S(edtSMSIn_Text->text());
  page.TelNumberCaption = S(edtTelNumberCaption->text());
  if (const QTreeWidgetItem* node = tvTamikUzivatele->currentItem()) page.VoiceCommand = S(node->text(0));
  return page;
}

void TfrmIOSetup::AutomaticAddNewUserEventClick(QObject* sender) {
  const TAutomaticEventButton* b = sender ? FindAutomaticEventButton(S(sender->objectName())) : nullptr;
  if (!b) return;
  // Without a point name the click ends here, before anything is marked as modified or the manager
  // is opened.
  const std::optional<std::string> point = AutomaticEventPointName(b->Button, AutomaticEventPage(b->Button));
  if (!point) return;
  if (!FOpeners || !FOpeners->OpenEventsManager) {
    // Not available: the message, and nothing changes.
    (void)::OpenEventsManager(FOpeners, this, Language());
    return;
  }
  TEventsManagerRequest request = EventsManagerRequest();
  // What the point names now: the refresh below need not show it again.
  const std::string stored = ComboGUID(b->Combo);
  request.PreselectedGUID = stored;
  // A point without an event gets a new one, and its GUID is made here so that the manager can be
  // told to preselect the very event it is being given. A point that has an event sends only that
  // GUID, and NewEvent stays unset.
  if (request.PreselectedGUID.empty()) {
    State.Modified = true;
    request.NewEvent = TNewEvent{NewGuidText(), AutomaticEventCaption(Text(b->Label, b->English), *point), b->Group};
    request.PreselectedGUID = request.NewEvent->GUID;
  }
  const TEventsManagerResult result = ::OpenEventsManager(FOpeners, this, Language(), request);
  if (result.Result == mrOk) State.Modified = true;
  {
    // Signals are blocked so that this reset is not stored in the point as if the user had picked
    // the first entry.
    QComboBox* box = EventCombo(b->Combo);
    const QSignalBlocker block(box);
    box->setCurrentIndex(0);
  }
  ReloadEvents();
  // Read from the reloaded list: a GUID that did not reach the project file is not put into the
  // point.
  if (result.GUID.empty() || !MasterEvent_FindByGUID(&State.Events, result.GUID)) return;
  QComboBox* box = EventCombo(b->Combo);
  ShowEvent(b->Combo, result.GUID);
  // The point already names it: nothing to store, nothing to mark.
  if (stored == result.GUID) return;
  // The chosen event goes into the point through the page's own edit, so that the point is marked;
  // some pages edit on a changed index, the others on a user's pick.
  const int chosen = box->currentIndex();
  {
    const QSignalBlocker block(box);
    // Setting an index that is already current emits nothing. With chosen at 3, the combo goes
    // silently from 3 to -1, and the next call, back to 3, is a real change that emits
    // currentIndexChanged.
    box->setCurrentIndex(-1);
  }
  box->setCurrentIndex(chosen);
  // Qt emits activated only for a user's pick, so it is raised by hand for the pages that listen
  // to it.
  emit box->activated(chosen);
}

// The request mostly points into State and owns none of it, so State has to outlive the manager's
// run. No event is preselected here; AutomaticAddNewUserEventClick adds that itself.
TEventsManagerRequest TfrmIOSetup::EventsManagerRequest() {
  TEventsManagerRequest request;
  request.ProjectIni = State.ProjectIni;
  request.AlarmSetup = &State.AlarmSetup;
  request.GsmSetup = State.GSMSetup.get();
  request.LightingGroups = &State.LightingGroups;
  request.BinaryGroups = &State.BinaryGroups;
  return request;
}

void TfrmIOSetup::btnShowEventManagerClick() {
  const TEventsManagerRequest request = EventsManagerRequest();
  if (!FOpeners || !FOpeners->OpenEventsManager) {
    (void)::OpenEventsManager(FOpeners, this, Language(), request);
    return;
  }
  const TEventsManagerResult result = ::OpenEventsManager(FOpeners, this, Language(), request);
  if (result.Result == mrOk) State.Modified = true;
  // Reloaded whatever the result, while the project is marked as modified only on mrOk.
  ReloadEvents();
}
