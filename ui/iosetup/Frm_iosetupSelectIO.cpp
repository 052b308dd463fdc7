// The IO editor's "*" buttons: the IO picker for the point of a circuit, an alarm group, an active
// SMS or an analog input's direct control, stored by automation/IOChoiceButtons.
#include <QSignalBlocker>

#include "automation/AnalogPointEdit.h"
#include "automation/IOChoiceButtons.h"
#include "ui/common/Frm_selectio.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

namespace {
// Reads the address stored in the edit's dynamic "Tag" property. A null edit, or one whose
// property was never set, gives TIOAddress::None.
uint32_t EditTag(const QLineEdit* edit) {
  const QVariant tag = edit ? edit->property("Tag") : QVariant();
  return tag.isValid() ? tag.value<uint32_t>() : TIOAddress::None;
}
}  // namespace

// The sender's object name picks a table entry that supplies the edit, the picker's filter and the
// list to change; an unknown sender does nothing. The picked address then goes to the store
// function for that list, together with its selected rows.
void TfrmIOSetup::OnSelectIOClick(QObject* sender) {
  const TIOChoiceButton* button = sender ? FindIOChoiceButton(S(sender->objectName())) : nullptr;
  if (!button) return;
  // A cancelled choice counts as an edit too.
  State.Modified = true;
  // Setting the edit's text below raises change signals, and handlers that test State.Updating
  // must not take them for typing.
  TUpdatingGuard guard(State);
  const QSignalBlocker block(lvOkruhyVytapeni);
  QLineEdit* edit = findChild<QLineEdit*>(button->Edit);
  const TIOAddress current(EditTag(edit));
  uint32_t picked = TIOAddress::None;
  {
    TfrmSelectIO picker(this, Language());
    picker.Setup(State.Hardware, button->Filter, &current, false, false);
    const TModalResult result = picker.ShowModal();
    // mrNo carries on with picked still None, which clears the point. Any other result except mrOk
    // leaves before the edit or the data is touched.
    if (result != mrOk && result != mrNo) return;
    if (result == mrOk) picked = picker.SelectedIO.FullAddress;
  }
  const std::string text = CircuitPointText(State.Hardware, picked);
  if (edit) {
    // Tag and text change together, so the next click opens the picker on the address that is
    // shown.
    edit->setProperty("Tag", QVariant::fromValue<uint32_t>(picked));
    edit->setText(Q(text));
    edit->setCursorPosition(0);
  }
  auto mark = [](QTreeWidget* list, const std::vector<int>& rows) {
    for (int r : rows)
      if (QTreeWidgetItem* item = list->topLevelItem(r)) item->setIcon(0, ChangedMarkIcon());
  };
  switch (button->List) {
    case TIOChoiceList::Circuits:
      MarkCircuitRows(StoreCircuitChoice(State.Heating, ListViewSelection(lvOkruhyVytapeni), button->Field, picked));
      break;
    case TIOChoiceList::AlarmGroups: {
      std::vector<uint32_t> rows;
      // Rows are gathered in State.AlarmGroups order because the selection refers to them by
      // position.
      for (const TAlarmGroupRow& g : State.AlarmGroups) rows.push_back(g.Address);
      mark(lvAlarmGroup, StoreAlarmGroupChoice(State.Hardware, rows, ListViewSelection(lvAlarmGroup), button->Field, picked));
      break;
    }
    case TIOChoiceList::ActiveSMS: {
      std::vector<TActiveSMS*> rows;
      // The pointers are only borrowed for the call; the setup's list keeps ownership.
      if (State.GSMSetup && State.GSMSetup->ActiveSMS)
        for (const auto& a : *State.GSMSetup->ActiveSMS) rows.push_back(a.get());
      const std::vector<int> edited = StoreActiveSMSChoice(rows, ListViewSelection(lvActiveSMS), picked);
      for (int r : edited)
        if (QTreeWidgetItem* item = lvActiveSMS->topLevelItem(r)) item->setText(1, Q(text));
      mark(lvActiveSMS, edited);
      break;
    }
    case TIOChoiceList::AnalogInputs: {
      TPointRowsModel* model = PointListModel(TPointList::AnalogInputs);
      SetDirectControl(State.Hardware, model->Rows, PointSelection(TPointList::AnalogInputs), picked);
      const QSignalBlocker rows(lvInputsAI->selectionModel());
      model->RowsEdited();
      break;
    }
  }
}
