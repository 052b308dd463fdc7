/*
 * Works out what plan objects show from the data held for the controller, and formats the
 * controller's clock. ComputeLiveValues makes one pass over the views: heating objects go through
 * their time program to a register block, the others through their hardware group to an address in
 * an input page, an output page or the system block. The pass also gathers the range of image
 * addresses and the objects whose address falls outside.
 */
#include "online/LiveValues.h"

#include <cstdio>
#include <cstring>

#include "plans/HeatStates.h"
#include "plans/PlanObjectType.h"
#include "platform/ByteOrder.h"

namespace {
constexpr std::size_t kHeatBlockSize = 196;
constexpr uint32_t kImageBytes = IMAGE_PAGES * IMAGE_PAGE_BYTES;

// Other types passing through the group path keep State at 0 and get at most a Value.
bool ShowsState(int32_t type) {
  switch (type) {
    case otBulb: case otPIR: case otOutput: case otSwitch: case otFlourtube: case otFan: case otLabel: case otDoor:
      return true;
    default:
      return false;
  }
}

float FloatAt(const uint8_t* p) {
  const uint32_t bits = LittleDWord(p);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void Heating(const TLiveObjectView& o, const TTimeProgList* programs, const TLiveSource& source,
             TGlobalTextProvider* language, TLiveValue& v) {
  const TCasovyProgram* program = programs ? TimeProg_FindByGUID(programs, o.GUID) : nullptr;
  if (program == nullptr || program->Position[0] == -1 || !source.ReadRegisters) return;
  uint8_t block[kHeatBlockSize] = {};
  if (!source.ReadRegisters(static_cast<uint32_t>(program->Position[0]), sizeof block, block)) return;
  v.Refreshed = true;
  // The state is the last byte of the block, at offset 195, so the whole block has to be read to
  // reach it.
  v.HeatState = block[kHeatBlockSize - 1];
  v.HeatStateText = HeatStateText(v.HeatState, language);
  v.HeatStateEntry = HeatStateIndex(v.HeatState);
  if (o.ObjType == otTP4) {
    v.HasCaption = true;
    v.Caption = program->Caption;
  }
}
}  // namespace

// Level bits append to the text, while the two top bits replace it and 0x80 beats 0x40. So 0x24
// gives "v: " and the glbNormal text, 0x64 only the glbPRE text, and 0xC0 only the glbKOM1 text.
std::string HeatStateText(uint8_t state, TGlobalTextProvider* language) {
  std::string t;
  if (state == 0) t = "OFF";
  if (state & 0x20) t = "v: ";
  const struct {
    uint8_t Bit;
    const char* Key;
  } levels[] = {{0x01, GlobalKey("glbMinimum")}, {0x02, GlobalKey("glbUtlum")}, {0x04, GlobalKey("glbNormal")},
                {0x08, GlobalKey("glbKomfort")}};
  for (const auto& l : levels)
    if (state & l.Bit) t += GlobalTextOr(language, l.Key, "");
  if (state & 0x40) t = GlobalTextOr(language, GlobalKey("glbPRE"), "");
  if (state & 0x80) t = GlobalTextOr(language, GlobalKey("glbKOM1"), "");
  return t;
}

TLivePass ComputeLiveValues(const std::vector<TLiveObjectView>& objects, const THardwareList* hardware,
                            const TTimeProgList* programs, const TLiveSource& source, TGlobalTextProvider* language) {
  TLivePass pass;
  pass.Values.resize(objects.size());
  // The first page of both images stands for the images being there. Without it the address range
  // is still gathered, but no object outside the heating path is refreshed.
  const bool imagesThere = source.InputPage && source.OutputPage && source.InputPage(0) && source.OutputPage(0);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const TLiveObjectView& o = objects[i];
    TLiveValue& v = pass.Values[i];
    if (o.ObjType == otTP4 || o.ObjType == otWEB_HEAT_STAT) {
      Heating(o, programs, source, language, v);
      continue;
    }
    const TZarizeni* g = hardware ? HW_FindGroup(hardware, &o.Address, true) : nullptr;
    if (g == nullptr || g->Address < 0) continue;
    const uint32_t io = o.Address.IO();
    // Each point of an analogue group is a 32-bit value of its own; a digital group's points are
    // the bits of its bytes.
    const bool bitSource = g->Kind == ikDI || g->Kind == ikDO;
    const bool valueSource = g->Kind == ikAI || g->Kind == ikAI2 || g->Kind == ikTHERM || g->Kind == ikAO;
    const bool fromSystem = g->Kind == ikDI && g->Area == paS;
    const bool output = g->Kind == ikDO || g->Kind == ikAO;
    uint32_t address = static_cast<uint32_t>(g->Address);
    // The point's offset is added before the mask, so ikAO addresses wrap within 16 bits. Point 2
    // of a group at 0x100 lies at 0x108.
    if (valueSource) address = (address + 4 * io) & (g->Kind == ikAO ? 0xFFFFu : 0xFFFFFFFFu);
    if (bitSource || valueSource) {
      const bool beyond = fromSystem ? address + io / 8 >= SYSTEM_BLOCK_SIZE : address >= kImageBytes;
      if (beyond) {
        pass.OutOfRange.push_back(i);
        continue;
      }
      // System block offsets stay out of the range, which describes image addresses only.
      if (!fromSystem) {
        pass.Bound = true;
        pass.MinAddr = std::min(pass.MinAddr, address);
        pass.MaxAddr = std::max(pass.MaxAddr, address);
      }
    }
    if (!imagesThere) continue;
    v.Refreshed = true;
    v.Group = g;
    const uint8_t* at = nullptr;
    if (fromSystem) {
      at = source.SystemBlock ? source.SystemBlock + address : nullptr;
    } else if (bitSource || valueSource) {
      const uint8_t* page = (output ? source.OutputPage : source.InputPage)(address / IMAGE_PAGE_BYTES);
      at = page ? page + address % IMAGE_PAGE_BYTES : nullptr;
    }
    // Refreshed and Group are already set, so an object whose page or block is null counts as
    // refreshed with State 0 and Value 0.
    if (at == nullptr) continue;
    if (valueSource) v.Value = FloatAt(at);
    if (ShowsState(o.ObjType)) {
      // Point 10 is bit 2 of the second byte.
      if (bitSource && io < 64) v.State = (at[io / 8] >> (io % 8)) & 1;
      if (valueSource) v.State = v.Value > 0.0 ? 1 : 0;
    }
  }
  return pass;
}

TControllerClock ControllerClockTexts(const std::array<uint8_t, SYSTEM_BLOCK_SIZE>& s) {
  // Even byte values of 255 fit: the time then takes 11 characters and the date 13.
  char time[16], date[24];
  std::snprintf(time, sizeof time, "%02i:%02i:%02i", s[8], s[7], s[6]);
  // Day and month go without leading zeros: 5, 3 and 24 give 5.3.2024.
  std::snprintf(date, sizeof date, "%i.%i.20%02i", s[10], s[11], s[12]);
  return {time, date};
}
