// The IO editor's writes to the controller from the point lists and the colours of their state
// columns, over automation/OutputSwitch and the link's live plans.
#include <array>

#include "automation/OutputSwitch.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "online/LiveControl.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

std::optional<uint8_t> TfrmIOSetup::LiveByte(uint8_t area, uint32_t address) const {
  if (!FThread) return std::nullopt;
  if (area == paS) {
    std::array<uint8_t, SYSTEM_BLOCK_SIZE> block{};
    if (address >= SYSTEM_BLOCK_SIZE || !FThread->GetSystemBlock(block)) return std::nullopt;
    return block[address];
  }
  const std::size_t page = address / IMAGE_PAGE_BYTES;
  if (page >= IMAGE_PAGES) return std::nullopt;
  const uint8_t* bytes = area == paY ? FThread->OutputImage(page) : FThread->InputImage(page);
  if (!bytes) return std::nullopt;
  return bytes[address % IMAGE_PAGE_BYTES];
}

void TfrmIOSetup::lvSeznamVystupuDblClick() {
  if (!FThread) return;
  TPointRowsModel* model = PointListModel(TPointList::Outputs);
  const int focused = lvSeznamVystupu->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  const TOutputSwitch plan = OutputSwitchPlan(State.Hardware, model->Rows[static_cast<std::size_t>(focused)]);
  if (!plan.Valid) return;
  // Switching the installation is a configurator's or administrator's command, asked first.
  if (FLevel == alUser) return;
  const std::string question =
      Text(GlobalKey("textMSG_IOSetupSwitchConfirm"), "Switch this output in the controller?") + "\n" + plan.PointName;
  if (!ConfirmSwitch || !ConfirmSwitch(question)) return;
  TLivePlan live;
  if (plan.Pulse) {
    live.Action = TLiveAction::PulseCommand;
    live.Block = plan.Address;
    live.Command = static_cast<int>(plan.Bit);
  } else {
    live.Action = TLiveAction::WriteBit;
    live.Area = plan.Area;
    live.Address = plan.Address;
    live.Bit = plan.Bit;
    live.Value = plan.Value;
  }
  if (!RunLivePlan(*FThread, live))
    ShowMessageBox(this,
                   Text(GlobalKey("textMSG_IOSetupSwitchFailed"), "The output could not be switched:") + "\n" +
                       plan.PointName,
                   true, Language());
}
