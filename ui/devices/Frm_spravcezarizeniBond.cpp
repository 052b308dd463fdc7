// The device manager's RF tools: the bonding window of the selected master's RF master, and the
// adoption of the modules it found into the window's own units.
#include "lang/Fce_language.h"
#include "model/RfAdoption.h"
#include "platform/IniFile.h"
#include "ui/devices/Frm_bond.h"
#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

// The state checks come before the first question, so a click that cannot go on asks nothing. Both
// confirmations must then be given, and only a window closed with mrOk leads to the adoption; any
// other result skips it.
void TfrmSpravceZarizeni::btnBond007Click() {
  if (!FThread || FAccessLevel == 0 || FRead || FFlashRunner.Running()) return;
  std::string question = Language() ? Language()->GetText("frmSpravceZarizeni", "btnBond007_HALT", true, "") : "";
  // The language text may write a line break as two characters, a backslash and an n. Each pass
  // turns one such pair into a single newline, so the loop runs out of matches and ends.
  for (std::size_t at; (at = question.find("\\n")) != std::string::npos;) question.replace(at, 2, "\n");
  if (!FQuestions.Confirm(this, question)) return;
  if (!ConfirmRemote()) return;
  // Read once, before the modal window, so that the adoption below works on the same master the
  // bonding was done for.
  const int master = SelectedMaster();
  const auto target = RfMasterTarget(master, SelectedLine());
  if (!target) return;
  TfrmBond bond(this, FContext);
  bond.ProjectFile = ProjectIni ? ProjectIni->FileName() : std::string();
  bond.MasterLine = target->Line;
  bond.MasterAddress = target->Address;
  // Asked once above for everything the window does.
  bond.AskRemote = false;
  // Set just while the window is open, because ShowModal keeps processing events and other
  // handlers of this form can run meanwhile.
  FToolsOpen = true;
  const TModalResult closed = bond.ShowModal();
  FToolsOpen = false;
  if (closed != mrOk) return;
  std::vector<TBondRow> rows;
  for (const TBondListRow& row : bond.Rows()) rows.push_back(row.Record);
  const TRfAdoptionResult result = AdoptRfModules(
      Own(), master, rows,
      [this](const THardware_Module& candidate, const TBondRow& row) {
        return FQuestions.Confirm(this, RfReplaceQuestion(candidate, row));
      },
      Language());
  Setup();
  if (!result.NotAdded.empty())
    FQuestions.Tell(this,
                   GlobalTextOr(Language(), "textRFNoFreeModuleID",
                                "Projekt nemá žádné volné ID jednotky, některé RF moduly nebyly přidány.") +
                       " (" + std::to_string(result.NotAdded.size()) + ")",
                   true);
}
