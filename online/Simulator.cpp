#include "online/Simulator.h"

#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "link/SynTarBusL1.h"
#include "platform/ByteOrder.h"
#include "platform/Log.h"

namespace {
// The controller's flat address of an area's byte (a byte pointer): the map gives the areas
// within the data memory.
bool AbsoluteAddress(const TMemoryAreaMap& map, int area, int32_t address, uint32_t& out) {
  if (address < 0) return false;
  uint32_t start = 0;
  switch (area) {
    case paX: start = map.XStart; break;
    case paY: start = map.YStart; break;
    case paS: start = map.SStart; break;
    case paR: start = map.RStart; break;
    default: return false;
  }
  out = map.DataBase + start + static_cast<uint32_t>(address);
  return true;
}

// Restores the link's absolute-write check on every way out.
class TWriteCheckOff {
 public:
  explicit TWriteCheckOff(TSynTarBusL1& link) : FLink(link), FMode(link.GetWriteCheck()) { link.SetWriteCheck(2); }
  ~TWriteCheckOff() { FLink.SetWriteCheck(FMode); }
  TWriteCheckOff(const TWriteCheckOff&) = delete;
  TWriteCheckOff& operator=(const TWriteCheckOff&) = delete;

 private:
  TSynTarBusL1& FLink;
  uint8_t FMode;
};
}  // namespace

int TSimulator::ButtonsOf(int32_t typeCode) {
  switch (typeCode) {
    case 3125: return 2;
    case 3126: return 4;
    case 3127: return 8;
    default: return 0;
  }
}

bool TSimulator::Setup(const THardware_Module* module, const TMemoryAreaMap& areaMap) {
  FModule = nullptr;
  if (module == nullptr || ButtonsOf(module->TypeCode) == 0) return false;
  const TZarizeni* inputs = module->Groups[0].get();
  const TZarizeni* leds = module->Groups[1].get();
  if (inputs == nullptr || leds == nullptr || leds->Address < 0) return false;
  if (areaMap.SimulationBase == 0 || !AbsoluteAddress(areaMap, inputs->Area, inputs->Address, FInputPointer))
    return false;
  FModule = module;
  FBase = areaMap.SimulationBase;
  return true;
}

void TSimulator::Press(int b) {
  if (FModule == nullptr || b < 0 || b >= Buttons()) return;
  FButton = b;
  PutBE16(FRecord.data() + kMask, static_cast<uint16_t>(1u << b));
  uint8_t* entry = FRecord.data() + kEntries + kEntrySize * static_cast<std::size_t>(b);
  entry[0] = static_cast<uint8_t>(b % 8);
  PutBE32(entry + 1, FInputPointer);
  entry[5] = 0xFF;
  FPressPending = true;
  FHeld = true;
}

void TSimulator::Release() {
  if (FModule == nullptr || !FHeld) return;
  FReleasePending = true;
}

TStatus TSimulator::WriteRecord(TSynTarBusL1& link) {
  const uint8_t changed[2] = {0x01, 0x00};
  TWriteCheckOff off(link);
  if (TStatus written = link.WriteMemory(FBase + 2 + kRecordSize, static_cast<uint8_t>(kRecordSize), FRecord.data());
      !written)
    return written.Failure();
  return link.WriteMemory(FBase, 2, changed);
}

TStatus TSimulator::WriteInput(TSynTarBusL1& link, bool pressed) {
  const TZarizeni* inputs = FModule->Groups[0].get();
  // The input bit is written even when the record was not, as it always was.
  TStatus record = WriteRecord(link);
  TStatus bit = link.WriteBit(static_cast<uint8_t>(inputs->Area), static_cast<uint16_t>(inputs->Address),
                              static_cast<unsigned>(FButton), pressed);
  if (!record) {
    bit.Ignore();  // the record's failure is told
    return record.Failure();
  }
  if (!bit) return bit.Failure();
  return {};
}

void TSimulator::ReadLeds(TSynTarBusL1& link) {
  const TZarizeni* group = FModule->Groups[1].get();
  uint8_t byte = 0;
  if (!link.ReadByte(static_cast<uint8_t>(group->Area), static_cast<uint16_t>(group->Address), byte)) return;
  uint8_t lit = 0;
  for (int k = 0; k < 8; ++k)
    if (group->Points[static_cast<std::size_t>(k)].Data.HasData() && (byte >> k) & 1) lit |= static_cast<uint8_t>(1u << k);
  FLeds = lit;
}

void TSimulator::Notice(TSynTarBusL1& link) {
  if (FModule == nullptr) return;
  if (FStartPending) {
    // the copy starts from what the controller holds in record 0; until it is read nothing is written
    std::array<uint8_t, kRecordSize> read{};
    if (link.ReadMemory(FBase + 2, static_cast<uint8_t>(kRecordSize), read.data())) {
      // the mask and the entries pressed meanwhile are the simulator's own
      const auto own = FRecord;
      FRecord = read;
      if (FPressPending || FHeld) {
        std::copy(own.begin() + kMask, own.begin() + kMask + 2, FRecord.begin() + kMask);
        const std::size_t at = kEntries + kEntrySize * static_cast<std::size_t>(FButton);
        std::copy(own.begin() + at, own.begin() + at + 6, FRecord.begin() + at);
      }
      FRecordRead = true;
      FStartPending = false;
    }
  }
  if (FRecordRead) ReadLeds(link);
  if (!FRecordRead) return;
  if (FPressPending) {
    FPressPending = false;
    // A press that did not get through is lost, as a press sent again could come after its release.
    if (TStatus pressed = WriteInput(link, true); !pressed)
      DebugOut("{OXR} [WAR] TSimulator::Notice the press was not written: " + pressed.Failure().LogText());
  }
  if (FReleasePending) {
    FReleasePending = false;
    FHeld = false;
    PutBE16(FRecord.data() + kMask, 0);
    // A release that did not get through would leave the button's input set: it goes again.
    if (TStatus released = WriteInput(link, false); !released) {
      DebugOut("{OXR} [WAR] TSimulator::Notice the release was not written: " + released.Failure().LogText());
      FReleasePending = true;
    }
  }
}

void TSimulator::Close(TPLCCommThread* thread) {
  if (thread == nullptr) return;
  if (FHeld && FRecordRead) {
    // outside a notice the link is the thread's: take it for the release
    TCommAccess access(*thread);
    if (access.Granted()) {
      FPressPending = false;
      FReleasePending = true;
      Notice(thread->Link);
    }
  }
  thread->SetResetSimulation(true);
}
