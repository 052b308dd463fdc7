// The IO editor's buttons that open the week programs and the time actions, another area's windows
// reached through the window openers.
#include <QSignalBlocker>

#include "automation/HeatingCircuitEdit.h"
#include "automation/WeekProgramButton.h"
#include "lang/Fce_language.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

void TfrmIOSetup::btnNastaveniTydenihoProgramuClick(QObject* sender) {
  const bool heating = sender == btnNastaveniTydenihoProgramu;
  std::string selected;
  const int row = cbbVytapeniTydeniProgram->currentIndex();
  if (row >= 0 && row < static_cast<int>(State.WeekPrograms.size()) && State.WeekPrograms[row].Object)
    selected = State.WeekPrograms[row].Object->GUID;
  const TWeekProgramRequest request = WeekProgramRequest(heating, selected);
  const TWeekProgramChoice choice = OpenWeekPrograms(FOpeners, this, request.Preselected, request.KindFilter, Language());
  // The manager writes its own file whatever it closes with; the list is refilled in any case. Its
  // answer is an empty GUID with kind 255 for anything but OK with a program focused.
  const bool chosen = !(choice.GUID.empty() && choice.Kind == 255);
  if (chosen) State.Modified = true;
  const std::string shown = WeekProgramAfterOk(request, choice.GUID, choice.Kind);
  State.FillWeekProgramCombo(shown);
  {
    const QSignalBlocker block(cbbVytapeniTydeniProgram);
    cbbVytapeniTydeniProgram->clear();
    for (const auto& p : State.WeekPrograms) cbbVytapeniTydeniProgram->addItem(Q(p.Caption));
    cbbVytapeniTydeniProgram->setCurrentIndex(State.WeekProgramIndex);
  }
  // The program chosen from the heating page becomes the circuit's, as if picked in the list;
  // otherwise the page's refill would show the circuit's old program again.
  if (heating && chosen && shown != selected && WeekProgramRow(State.WeekPrograms, shown) >= 0)
    OnVytapeniChange(cbbVytapeniTydeniProgram);
  pgcMainSetupChange();
}

void TfrmIOSetup::btnTimeUdalostClick() {
  // Its events manager counts with the groups as this editor holds them, saved or not.
  OpenTimeActions(FOpeners, this, Language(), {&State.LightingGroups, &State.BinaryGroups});
  pgcMainSetupChange();
}
