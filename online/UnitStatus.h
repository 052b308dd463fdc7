#pragma once
// The device manager's live unit status: each master's bus configuration tables, loaded from the
// controller a few entries a notice, and then at every notice one exchange that reads both lines'
// unit status bytes, turned into "OK", "ECOM" or "EQBL2" and the line's error code per unit row.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/BusConfigurationLayout.h"

class TSynTarBusL2;
struct TOrvanMap;

constexpr int kStatusMasters = 3;
constexpr uint8_t kLineInOrder = 0xA2;
constexpr uint8_t kUnitAnswers = 0x87;
// Table reads a notice while a master's tables load: the notice stays short and needs no pumping.
constexpr int kStatusLoadReadsPerNotice = 8;

struct TMasterConfiguration {
  std::array<std::array<uint8_t, kBranchHeaderSize>, 2> Lines{};
  std::array<std::array<std::array<uint8_t, kUnitRecordSize>, kBranchSlots>, 2> Units{};
  bool Loaded = false;
  int NextUnit = -1;  // -1: the line entries are still to be read; then 0 .. 2 x 33 over both lines

  bool Configured(int line, int unit) const;
  uint16_t UnitEntry(int line, int unit) const;
  uint16_t UnitAddress(int line, int unit) const;
  // The area and address of the line's 32 status bytes; nothing for a reference outside the areas.
  std::optional<std::pair<uint8_t, uint16_t>> StatusReference(int line) const;
};

// A unit row of the list, in list order.
struct TStatusRow {
  int Line = 0;
  int32_t BusAddress = 0;
};

// The line error codes of a master in the system block (first line, second line).
std::array<uint8_t, 2> LineErrorCodes(std::span<const uint8_t> systemBlock, int master);

// The rows' status texts from the loaded tables, the status bytes of each line (nothing: the read
// failed, the rows show nothing) and the line codes; rows the tables do not list stay empty.
std::vector<std::string> UnitStatusTexts(const TMasterConfiguration& config,
                                         const std::array<std::optional<std::array<uint8_t, 32>>, 2>& statusBytes,
                                         const std::array<uint8_t, 2>& lineCodes, const std::vector<TStatusRow>& rows);

class TUnitStatus {
 public:
  // One notice's work for the master: while its tables load, a few table reads and empty texts;
  // once loaded, the status exchange and the rows' texts. Nothing for a master outside 0-2.
  std::vector<std::string> Notice(TSynTarBusL2& link, const TOrvanMap& map, std::span<const uint8_t> systemBlock,
                                  int master, const std::vector<TStatusRow>& rows);
  const TMasterConfiguration& Master(int master) const { return FMasters[master]; }
  TMasterConfiguration& Master(int master) { return FMasters[master]; }

 private:
  void LoadStep(TSynTarBusL2& link, const TOrvanMap& map, int master);
  std::array<TMasterConfiguration, kStatusMasters> FMasters;
};
