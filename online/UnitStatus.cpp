/*
 * Works out a status text for each unit row from two sources: a master's tables, loaded once and
 * kept in FMasters, and the status bytes read anew at each notice. Notice drives both, calling
 * LoadStep until Loaded is set and only then asking for the bytes. The loaded line headers say
 * which slots are in use and where the status bytes lie, and the unit records give the addresses
 * that rows are matched by. UnitStatusTexts joins all this without touching the link.
 */
#include "online/UnitStatus.h"

#include <cstdio>

#include "link/OrvanMap.h"
#include "link/PlcRequest.h"
#include "link/SynTarBusL2.h"
#include "platform/ByteOrder.h"

namespace {
constexpr std::size_t kStatusReference = 32;
constexpr std::size_t kUnitAddress = 4;
constexpr std::size_t kMasterReadCapacity = 620;
}  // namespace

bool TMasterConfiguration::Configured(int line, int unit) const {
  return (Lines[line][kBranchSlots0 + kBranchSlotSize * unit] & 0x80) != 0;
}

uint16_t TMasterConfiguration::UnitEntry(int line, int unit) const {
  return LittleWord(&Lines[line][kBranchSlots0 + kBranchSlotSize * unit + kSlotUnitEntry]);
}

uint16_t TMasterConfiguration::UnitAddress(int line, int unit) const {
  return LittleWord(&Units[line][unit][kUnitAddress]);
}

// The top byte of the reference is the area and the lower three are the address: 0x02001000 is
// area 2, address 0x1000. The limit keeps all 32 bytes within a 16-bit address.
std::optional<std::pair<uint8_t, uint16_t>> TMasterConfiguration::StatusReference(int line) const {
  const uint32_t ref = LittleDWord(&Lines[line][kStatusReference]);
  const uint32_t area = ref >> 24;
  const uint32_t address = ref & 0xFFFFFF;
  if (area > 3 || address > 0xFFFFu - 32u) return std::nullopt;
  return std::make_pair(static_cast<uint8_t>(area), static_cast<uint16_t>(address));
}

std::array<uint8_t, 2> LineErrorCodes(std::span<const uint8_t> systemBlock, int master) {
  static constexpr std::size_t kFirst[kStatusMasters] = {102, 148, 150};
  // 152 bytes are needed because the last master's codes are bytes 150 and 151. The zeros returned
  // otherwise differ from kLineInOrder, so rows that have status bytes then show "EQBL200".
  if (master < 0 || master >= kStatusMasters || systemBlock.size() < 152) return {0, 0};
  return {systemBlock[kFirst[master]], systemBlock[kFirst[master] + 1]};
}

std::vector<std::string> UnitStatusTexts(const TMasterConfiguration& config,
                                         const std::array<std::optional<std::array<uint8_t, 32>>, 2>& statusBytes,
                                         const std::array<uint8_t, 2>& lineCodes, const std::vector<TStatusRow>& rows) {
  std::vector<std::string> texts(rows.size());
  if (!config.Loaded) return texts;
  // Slot 0 is never matched to a row.
  for (int k = 1; k < kBranchSlots; ++k) {
    int counter[2] = {0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int line = rows[i].Line;
      if (line != 0 && line != 1) continue;
      if (!config.Configured(line, k)) continue;
      const int position = counter[line]++;
      if (rows[i].BusAddress != config.UnitAddress(line, k)) continue;
      // The status byte is the unit's position among the line's rows, as the tables were built.
      if (!statusBytes[line] || position >= 32) continue;
      // A line error outranks the units' own bytes, so all matched rows of that line show the same
      // code.
      if (lineCodes[line] != kLineInOrder) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X", lineCodes[line]);
        texts[i] = std::string("EQBL2") + code;
      } else {
        texts[i] = (*statusBytes[line])[position] == kUnitAnswers ? "OK" : "ECOM";
      }
    }
  }
  return texts;
}

void TUnitStatus::LoadStep(TSynTarBusL2& link, const TOrvanMap& map, int master) {
  TMasterConfiguration& c = FMasters[master];
  int reads = 0;
  if (!link.HasTableDirectory) {
    uint32_t count = 0;
    if (!link.ReadTableDirectory(count)) return;
    ++reads;
  }
  if (c.NextUnit < 0) {
    std::array<uint8_t, kMasterReadCapacity> work{};
    for (int line = 0; line < 2; ++line) {
      work.fill(0);
      if (link.ReadTableEntry(map.LineHeaderEntry(master, line), work.data(), work.size()))
        std::copy_n(work.begin(), kBranchHeaderSize, c.Lines[line].begin());
      // Failed reads count too, since the limit is there to keep the notice short.
      ++reads;
    }
    // NextUnit stays -1 here, so the next notice reads both line headers again.
    if (LittleWord(c.Lines[0].data()) == 0) return;
    c.NextUnit = 0;
  }
  // The first notice may spend one read on the directory and two on the headers, which leaves five
  // for units. Slots not in use cost nothing.
  while (c.NextUnit < 2 * kBranchSlots && reads < kStatusLoadReadsPerNotice) {
    const int line = c.NextUnit / kBranchSlots;
    const int unit = c.NextUnit % kBranchSlots;
    ++c.NextUnit;
    if (!c.Configured(line, unit)) continue;
    // A unit whose record did not come keeps address 0, so that no row takes its status.
    link.ReadTableEntry(c.UnitEntry(line, unit), c.Units[line][unit].data(), kUnitRecordSize).Ignore();
    ++reads;
  }
  if (c.NextUnit >= 2 * kBranchSlots) c.Loaded = true;
}

std::vector<std::string> TUnitStatus::Notice(TSynTarBusL2& link, const TOrvanMap& map,
                                             std::span<const uint8_t> systemBlock, int master,
                                             const std::vector<TStatusRow>& rows) {
  if (master < 0 || master >= kStatusMasters) return std::vector<std::string>(rows.size());
  TMasterConfiguration& c = FMasters[master];
  if (!c.Loaded) {
    // The notice that finishes the loading still returns empty texts; the next one brings the
    // first status.
    LoadStep(link, map, master);
    return std::vector<std::string>(rows.size());
  }
  std::array<std::optional<std::array<uint8_t, 32>>, 2> bytes;
  const auto ref0 = c.StatusReference(0);
  const auto ref1 = c.StatusReference(1);
  TPlcRequest r[2];
  TPlcRequest* used[2] = {nullptr, nullptr};
  int n = 0;
  if (ref0) {
    r[n] = AreaReadRequest(ref0->first, ref0->second, 32);
    used[0] = &r[n++];
  }
  if (ref1) {
    r[n] = AreaReadRequest(ref1->first, ref1->second, 32);
    used[1] = &r[n++];
  }
  // Every notice asks the same two reads: a tag tells this notice's reply from an earlier one's.
  if (n > 0 && link.CommunicTaggedETH(&r[0], n > 1 ? &r[1] : nullptr, nullptr, nullptr, false)) {
    for (int line = 0; line < 2; ++line) {
      // A line whose read did not finish keeps no bytes, so its rows stay empty while the other
      // line still shows.
      if (!used[line] || !used[line]->Done) continue;
      std::array<uint8_t, 32> b{};
      std::copy_n(used[line]->Data.begin(), 32, b.begin());
      bytes[line] = b;
    }
  }
  return UnitStatusTexts(c, bytes, LineErrorCodes(systemBlock, master), rows);
}
