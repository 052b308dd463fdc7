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
// The point list whose focused row names the point of a combo's event.
std::optional<TPointList> ComboPointList(std::string_view combo) {
  if (combo.rfind("cbbBinar", 0) == 0) return TPointList::Inputs;
  if (combo.rfind("cbbAICond", 0) == 0) return TPointList::AnalogInputs;
  if (combo == "cbbCardLevelEvent") return TPointList::CardReaders;
  if (combo.rfind("cbbLoTerm", 0) == 0 || combo.rfind("cbbHiTerm", 0) == 0) return TPointList::Thermometers;
  if (combo.rfind("cbbAOut", 0) == 0) return TPointList::Lighting;
  if (combo.rfind("cbbBOut", 0) == 0) return TPointList::Outputs;
  if (combo == "cbbCounterEvents") return TPointList::Counters;
  if (combo == "cbbTimerEvents") return TPointList::Timers;
  return std::nullopt;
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
  State.Events = file.empty() ? TEventList{} : MasterEvent_LoadAllFromFile(file, true);
  pgcMainSetupChange();
}

void TfrmIOSetup::AutomaticAddNewUserEventClick(QObject* sender) {
  const TAutomaticEventButton* b = sender ? FindAutomaticEventButton(S(sender->objectName())) : nullptr;
  if (!b) return;
  // The point's name, from the focused row of the list the combo belongs to.
  std::string point;
  const std::string_view combo(b->Combo);
  if (const std::optional<TPointList> list = ComboPointList(combo)) {
    TTableView* view = PointListView(*list);
    TPointRowsModel* model = PointListModel(*list);
    const int focused = view ? view->currentIndex().row() : -1;
    const bool systemList = *list == TPointList::Counters || *list == TPointList::Timers;
    if (focused < 0 || focused >= model->RowCount()) {
      if (systemList) return;
    } else if (systemList) {
      point = model->Rows[static_cast<std::size_t>(focused)].Caption;
    } else {
      const TIOAddress a(model->Rows[static_cast<std::size_t>(focused)].Address);
      point = GetHardwarePopis(State.Hardware, &a, "[MO] ~ [IO]", "");
    }
  } else if (combo.rfind("cbbAlarm", 0) == 0) {
    TListView* view = combo == "cbbAlarmUsersLogin" ? lvAlarmUsers : lvAlarmGroup;
    if (!view->currentItem()) return;
    point = S(view->currentItem()->text(0));
  }
  // The analog inputs' events also name their test value: "<trigger> :: <point> :: VALn".
  std::string tab;
  if (IsAnalogConditionButton(b->Button) && tsAIValue_NoLang)
    tab = S(tsAIValue_NoLang->tabText(tsAIValue_NoLang->currentIndex()));
  std::optional<TNewEvent> newEvent;
  if (ComboGUID(b->Combo).empty()) {
    State.Modified = true;
    newEvent = TNewEvent{NewGuidText(), AutomaticEventCaption(Text(b->Label, b->English), point, tab), b->Group};
  }
  if (!WindowOpeners().OpenEventsManager) {
    // Not available: the message, and nothing changes.
    (void)::OpenEventsManager(this, Language(), newEvent);
    return;
  }
  const TEventsManagerResult result = ::OpenEventsManager(this, Language(), newEvent);
  if (result.Result == mrOk) State.Modified = true;
  ReloadEvents();
  if (result.GUID.empty() || !MasterEvent_FindByGUID(&State.Events, result.GUID)) return;
  // The chosen event goes into the point through the page's own edit, so that the point is marked.
  ShowEvent(b->Combo, result.GUID);
  QComboBox* box = EventCombo(b->Combo);
  const int chosen = box->currentIndex();
  {
    const QSignalBlocker block(box);
    box->setCurrentIndex(-1);
  }
  box->setCurrentIndex(chosen);
}

void TfrmIOSetup::btnShowEventManagerClick() {
  if (!WindowOpeners().OpenEventsManager) {
    (void)::OpenEventsManager(this, Language(), std::nullopt);
    return;
  }
  const TEventsManagerResult result = ::OpenEventsManager(this, Language(), std::nullopt);
  if (result.Result == mrOk) State.Modified = true;
  ReloadEvents();
}
