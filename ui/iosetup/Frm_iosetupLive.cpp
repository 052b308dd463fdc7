// The IO editor's writes to the controller from the point lists and the colours of their state
// columns, over automation/OutputSwitch and the link's live plans.
#include <array>

#include "automation/OutputSwitch.h"
#include "common/Functions.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "online/LiveControl.h"
#include "ui/common/Frm_scroll.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

// Gives one byte from what the link holds, or nothing if there is no link, the address lies
// outside the area or the data is not there. An area other than paS and paY is read from the input
// image.
std::optional<uint8_t> TfrmIOSetup::LiveByte(uint8_t area, uint32_t address) const {
  if (!FThread) return std::nullopt;
  if (area == paS) {
    std::array<uint8_t, SYSTEM_BLOCK_SIZE> block{};
    // The address is tested first, so an impossible one costs no copy of the block and never
    // indexes the array.
    if (address >= SYSTEM_BLOCK_SIZE || !FThread->GetSystemBlock(block)) return std::nullopt;
    return block[address];
  }
  // The image is kept in pages. If a page had 256 bytes, address 300 would be byte 44 of page 1.
  const std::size_t page = address / IMAGE_PAGE_BYTES;
  if (page >= IMAGE_PAGES) return std::nullopt;
  const uint8_t* bytes = area == paY ? FThread->OutputImage(page) : FThread->InputImage(page);
  if (!bytes) return std::nullopt;
  return bytes[address % IMAGE_PAGE_BYTES];
}

// Switches the focused output after consent. Only a failure is reported; a success shows in the
// state column with later notices.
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
  if (!FQuestions.Confirm(this, question)) return;
  TLivePlan live;
  // A pulse output is not written as a bit: the plan's address becomes the command block and its
  // bit number the command. Other outputs get the planned value written to one bit of the area.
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
    FQuestions.Tell(this,
                    Text(GlobalKey("textMSG_IOSetupSwitchFailed"), "The output could not be switched:") + "\n" +
                        plan.PointName,
                    true);
}

// Opens the slider for the focused analog input or lighting point, at the top left corner of
// placeAt. The access level goes to Setup, which can refuse, and the window is then not shown.
void TfrmIOSetup::OpenSlider(TPointList list, QWidget* placeAt) {
  // Only while connected and once the controller program has placed the point's group.
  if (!FThread) return;
  TTableView* view = PointListView(list);
  TPointRowsModel* model = PointListModel(list);
  const int focused = view->currentIndex().row();
  if (focused < 0 || focused >= model->RowCount()) return;
  const TPointRow& row = model->Rows[static_cast<std::size_t>(focused)];
  const TRowPoint where = ResolveRowPoint(State.Hardware, row.Address);
  if (!where || where.Group->Address == -1) return;
  // The start value is read from the state column's text, the one the live refresh fills. A row
  // that has no such sub-item yet starts from 0.
  const float value = TextToFloatDef(row.SubItems.size() > 2 ? row.SubItems[2] : std::string(), 0.0f);
  TWindowContext context;
  context.Language = Language();
  context.Questions = &FQuestions;
  TfrmScroll slider(this, context);
  slider.move(placeAt->mapToGlobal(QPoint(0, 0)));
  if (!slider.Setup(FThread, State.Hardware, where.Group, TIOAddress(row.Address), value, FLevel)) return;
  (void)slider.ShowModal();
}

void TfrmIOSetup::lvInputsAIDblClick() { OpenSlider(TPointList::AnalogInputs, grpInputAI_Setup); }

void TfrmIOSetup::lvSeznamOsvetleniDblClick() { OpenSlider(TPointList::Lighting, grpNastaveniOsvetleni); }
