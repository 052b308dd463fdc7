/*
 * Finds the byte and bit behind a binary point's row, for switching an output and for reading a
 * point's live state. Both functions resolve the row's address anew and give up when the group has
 * no place in the controller. Nothing is written here: the first returns a plan, the second reads
 * through the caller's function.
 */
#include "automation/OutputSwitch.h"

#include "model/FBType.h"

namespace {
constexpr int32_t kNotPlaced = -1;  // 0xFFFFFFFF
constexpr unsigned kSwitchActuatorPulseBit = 2;
}  // namespace

TOutputSwitch OutputSwitchPlan(THardwareList* hardware, const TPointRow& row) {
  TOutputSwitch plan;
  const TRowPoint where = ResolveRowPoint(hardware, row.Address);
  if (!where || where.Group->Address == kNotPlaced) return plan;
  const int io = TIOAddress(row.Address).IO();
  plan.PointName = where.Module->Caption + " ~ " + where.Point->Caption;
  // The pulse goes to the block's own register, so the group's area and the state column play no
  // part.
  if (where.Point->FBType == fbSA) {
    plan.Pulse = true;
    plan.Area = paR;
    plan.Address = static_cast<uint16_t>(where.Point->FBAddress);
    plan.Bit = kSwitchActuatorPulseBit;
  } else {
    plan.Area = static_cast<uint8_t>(where.Group->Area);
    // Eight points share a byte: IO 11 is the group's address + 1, bit 3.
    plan.Address = static_cast<uint16_t>(where.Group->Address + io / 8);
    plan.Bit = static_cast<unsigned>(io % 8);
    // A missing state cell counts as not "ON", so the plan switches the output on.
    const std::string state = row.SubItems.size() > 2 ? row.SubItems[2] : std::string();
    plan.Value = state != "ON";
  }
  plan.Valid = true;
  return plan;
}

std::optional<bool> PointImageBit(THardwareList* hardware, const TPointRow& row, const TLiveByte& readByte) {
  const TRowPoint where = ResolveRowPoint(hardware, row.Address);
  if (!where || where.Group->Address == kNotPlaced || !readByte) return std::nullopt;
  const int io = TIOAddress(row.Address).IO();
  // The system area is tested first because it wins over the group's kind.
  const uint8_t area = where.Group->Area == paS ? paS : where.Group->Kind == ikDO ? paY : paX;
  const std::optional<uint8_t> byte = readByte(area, static_cast<uint32_t>(where.Group->Address) + static_cast<uint32_t>(io / 8));
  if (!byte) return std::nullopt;
  return ((*byte >> (io % 8)) & 1u) != 0;
}
