/*
 * The monitor keeps one grid of text cells per TMonitorGrid value, and Refresh updates only the
 * grid of the view chosen with Select. The six branch views share one grid, so Select has to empty
 * it when the branch changes. Counters, timers and branches are refreshed in two halves, a read
 * that leaves the cells alone and a fill that needs no link; the other views read and fill in one
 * go. FMap supplies controller addresses and starts as the default map until SetMap or a branch
 * read replaces it.
 */
#include "online/MonitorViews.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Functions.h"
#include "common/TextProvider.h"
#include "link/BusConfigurationLayout.h"
#include "link/ControllerMapAccess.h"
#include "link/Plccommthread.h"
#include "model/FBType.h"
#include "model/ModuleCatalogue.h"
#include "model/ValueFormat.h"
#include "platform/ByteOrder.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"

namespace {
// Both tables are indexed by the numeric value of TMonitorGrid, so their order must follow the
// enum. The branch grid, for example, is entry 4 with 32 rows and 3 columns.
constexpr int kGridRows[kMonitorGrids] = {16, 16, 16, 16, 32, 16, 64};
constexpr int kGridColumns[kMonitorGrids] = {5, 5, 5, 5, 3, 2, 5};
constexpr int kBranchArray = 33;
constexpr int kBranchRows = 32;
constexpr std::size_t kUnitEntryNumbers = 56;  // slot 1's entry word: the first unit's record

std::string Hex2(uint8_t v) { return "0x" + IntToHex(v, 2); }

// Day 25569 is 1 January 1970 when days are counted from 30 December 1899. A value of 25570.5 thus
// gives 1.5 * 86400 = 129600 seconds, which is then shown in local time. Infinite or NaN values
// return an empty text before the cast, which would be undefined for them.
std::string StampText(double days) {
  const double seconds = (days - 25569.0) * 86400.0;
  if (!std::isfinite(seconds)) return {};
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTimeText(local);
}
}  // namespace

std::vector<TMonitorView> MonitorViews(bool extended, TGlobalTextProvider* texts) {
  auto global = [texts](const char* key, const char* def) {
    return texts != nullptr ? texts->GetGlobalText(key, def) : std::string(def);
  };
  std::vector<TMonitorView> views = {
      {global(GlobalKey("monBits"), "BIT"), TMonitorGrid::Bits},
      {global(GlobalKey("monCNTR"), "CNTR"), TMonitorGrid::Counters},
      {global(GlobalKey("monTIM"), "TIM"), TMonitorGrid::Timers},
  };
  if (!extended) return views;
  views.push_back({"system monitor", TMonitorGrid::System});
  const char* masters[3] = {"MA ", "MA0", "MA2"};
  // The branch views take indices 4 to 9, two per master. Index 7, for example, is master 1 with
  // branch 1, shown as "MA0 - RWB 2".
  for (int m = 0; m < 3; ++m)
    for (int b = 0; b < 2; ++b)
      views.push_back({std::string(masters[m]) + " - RWB " + std::to_string(b + 1), TMonitorGrid::Branch, m, b});
  views.push_back({"comm. monitor", TMonitorGrid::Comm});
  views.push_back({"error monitor", TMonitorGrid::Errors});
  return views;
}

std::string CommaCell(const std::string& cell) {
  bool quote = false;
  // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, compare
  // below the blank and force quotes around accented text.
  for (unsigned char c : cell)
    if (c <= ' ' || c == ',' || c == '"') quote = true;
  if (!quote) return cell;
  std::string out = "\"";
  for (char c : cell) {
    // Inner quotes are doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string TMonitorCells::CommaText() const {
  std::string out;
  for (int r = 0; r < FRows; ++r) {
    for (int c = 0; c < FColumns; ++c) {
      if (c > 0) out += ',';
      out += CommaCell(Cell(r, c));
    }
    out += "\r\n";
  }
  return out;
}

std::array<std::string, 5> ErrorRecordCells(const uint8_t* record) {
  std::array<std::string, 5> cells;
  double stamp;
  // The double is put together from its little-endian bytes and copied with memcpy, so neither the
  // host's byte order nor the record's alignment matters. The caller must supply 12 readable
  // bytes, as no length is passed.
  const uint64_t bits = static_cast<uint64_t>(LittleDWord(record)) | (static_cast<uint64_t>(LittleDWord(record + 4)) << 32);
  std::memcpy(&stamp, &bits, 8);
  TPlcDateTime t;
  if (!std::isfinite(stamp) || stamp < 1.0 || stamp > 2147483647.0 || !DateTimeToPlcDateTime(&t, stamp)) return cells;
  cells[0] = PlcDateTimeText(stamp);
  for (int i = 0; i < 4; ++i) cells[static_cast<std::size_t>(i) + 1] = Hex2(record[8 + i]);
  return cells;
}

int BranchUnits(std::span<const uint8_t> header) {
  if (header.size() <= kBranchSlotCount) return 0;
  // A slot count of 0 gives -1 here and ends as 0 units, while 40 gives 39 and is cut to 32. One
  // unit needs at least 58 header bytes, its two-byte entry number starting at 56.
  int n = header[kBranchSlotCount] - 1;
  if (n > kBranchRows) n = kBranchRows;
  // a unit counts only when its entry number was read
  while (n > 0 && kUnitEntryNumbers + kBranchSlotSize * static_cast<std::size_t>(n - 1) + 2 > header.size()) --n;
  return n < 0 ? 0 : n;
}

uint16_t BranchUnitEntry(std::span<const uint8_t> header, int k) {
  const std::size_t at = kUnitEntryNumbers + kBranchSlotSize * static_cast<std::size_t>(k);
  // An entry number outside the header gives 0. ReadBranch does not meet that case, because
  // BranchUnits has already dropped such units.
  return at + 2 <= header.size() ? LittleWord(header.data() + at) : 0;
}

std::string UnitDescription(std::span<const uint8_t> unitEntry, const THardwareList* hardware) {
  // Seven bytes reach just to the address byte at offset 6; a shorter record gives an empty
  // description.
  if (unitEntry.size() < 7) return {};
  const uint16_t code = LittleWord(unitEntry.data());
  const uint16_t fadr = LittleWord(unitEntry.data() + 4);
  const uint8_t ladr = unitEntry[6];
  char buf[64];
  std::snprintf(buf, sizeof buf, "LA:0x%02X FA:0x%04X C:", ladr, fadr);
  std::string text = buf + HW_GetTypeName(code, false) + " ";
  if (const THardware_Module* m = HW_FindModuleByAddress(hardware, fadr)) {
    std::snprintf(buf, sizeof buf, "ID:0x%04X ", m->ModuleID);
    text += buf + m->Caption;
  }
  return text;
}

TMonitorViews::TMonitorViews(const THardwareList* hardware, bool extended, TGlobalTextProvider* texts)
    : FHardware(hardware), FViews(MonitorViews(extended, texts)), FMap(DefaultOrvanMap()) {
  for (int g = 0; g < kMonitorGrids; ++g) FCells.emplace_back(kGridRows[g], kGridColumns[g]);
  for (int n = 0; n < 32; ++n) {
    // The 32 items stand in two blocks of 16 rows, each a label column followed by a value column.
    // Item 20 goes to row 4, with its label in column 2 and its value in column 3. The counters
    // and timers use the same layout.
    Grid(TMonitorGrid::Bits).Set(n % 16, 2 * (n / 16), "bit " + std::to_string(n + 1));
    Grid(TMonitorGrid::Bits).Set(n % 16, 2 * (n / 16) + 1, "0");
  }
  const char* left[11] = {"%S0", "%S1", "%S2", "%S3", "%S4", "%S102 MI ", "%S103 MI ", "%S148 MI0", "%S149 MI0", "%S150 MI2", "%S151 MI2"};
  const char* right[6] = {"%SW22", "%S58", "%S59", "PSM1", "PSM2", "%SL52"};
  for (int r = 0; r < 11; ++r) Grid(TMonitorGrid::System).Set(r, 0, left[r]);
  for (int r = 0; r < 6; ++r) Grid(TMonitorGrid::System).Set(r, 2, right[r]);
  Grid(TMonitorGrid::Comm).Set(0, 0, "communication start");
  Grid(TMonitorGrid::Comm).Set(3, 0, "bytes in ");
  Grid(TMonitorGrid::Comm).Set(4, 0, "bytes out");
  FSystemModule = HW_FindModuleByType(hardware, mtSystemModule);
  // Without a system module the counter and timer grids stay blank, and ServedGroup gives null, so
  // their refreshes do nothing.
  if (FSystemModule == nullptr) return;
  // These slots must match ServedGroup: group 2 holds the timers and group 1 the counters.
  for (auto [slot, grid] : {std::pair{2, TMonitorGrid::Timers}, std::pair{1, TMonitorGrid::Counters}}) {
    const TZarizeni* group = FSystemModule->Groups[static_cast<std::size_t>(slot)].get();
    if (group == nullptr) continue;
    for (int n = 0; n < 32; ++n) {
      const TIOZarizeni& p = group->Points[static_cast<std::size_t>(n)];
      if (!p.Data.HasData()) continue;
      Grid(grid).Set(n % 16, 2 * (n / 16), p.Caption);
      Grid(grid).Set(n % 16, 2 * (n / 16) + 1, "0");
    }
  }
}

// The index is stored unchecked; SelectedGrid answers Bits for one out of range and Refresh then
// does nothing.
void TMonitorViews::Select(int index) {
  FSelected = index;
  if (SelectedGrid() == TMonitorGrid::Branch && index > 0) {
    // Without this the texts of the branch shown before would remain until the next refresh.
    Grid(TMonitorGrid::Branch).Clear();
    FDescribeUnits = true;
  }
}

TMonitorGrid TMonitorViews::SelectedGrid() const {
  if (FSelected < 0 || static_cast<std::size_t>(FSelected) >= FViews.size()) return TMonitorGrid::Bits;
  return FViews[static_cast<std::size_t>(FSelected)].Grid;
}

void TMonitorViews::Refresh(TPLCCommThread& thread) {
  if (FSelected < 0 || static_cast<std::size_t>(FSelected) >= FViews.size()) return;
  const TMonitorView& view = FViews[static_cast<std::size_t>(FSelected)];
  switch (view.Grid) {
    case TMonitorGrid::Bits: RefreshBits(thread); break;
    case TMonitorGrid::Counters: FillServed(ReadServed(thread, false)); break;
    case TMonitorGrid::Timers: FillServed(ReadServed(thread, true)); break;
    case TMonitorGrid::System: RefreshSystem(thread); break;
    case TMonitorGrid::Branch: FillBranch(ReadBranch(thread, view.Master, view.Branch)); break;
    case TMonitorGrid::Comm: RefreshComm(thread); break;
    case TMonitorGrid::Errors: RefreshErrors(thread); break;
  }
}

void TMonitorViews::RefreshBits(TPLCCommThread& thread) {
  uint8_t bits[4];
  // A failed read leaves the last known bits on display.
  if (!thread.Link.ReadArea(paR, FMap.Word(TOrvanMap::IndxDataSpaceNoREM), 4, bits)) return;
  // Bits count from the lowest bit of the first byte. For n = 13 this takes bit 5 of byte 1 and
  // shows it in row 13 beside the label "bit 14".
  for (int n = 0; n < 32; ++n)
    Grid(TMonitorGrid::Bits).Set(n % 16, 2 * (n / 16) + 1, (bits[n / 8] >> (n % 8)) & 1 ? "1" : "0");
}

const TZarizeni* TMonitorViews::ServedGroup(bool timers) const {
  if (FSystemModule == nullptr) return nullptr;
  return FSystemModule->Groups[timers ? 2u : 1u].get();
}

TServedRead TMonitorViews::ReadServed(TPLCCommThread& thread, bool timers) const {
  TServedRead read;
  read.Timers = timers;
  const TZarizeni* group = ServedGroup(timers);
  if (group == nullptr) return read;
  for (int n = 0; n < 32; ++n) {
    const TIOZarizeni& p = group->Points[static_cast<std::size_t>(n)];
    if (!p.Data.HasData() || p.FBType != (timers ? fbTIM : fbCNTR) || p.FBAddress < 0) continue;
    // The value is read one address past the point's own. Negative addresses were skipped above,
    // so they never reach the cast.
    const auto address = static_cast<uint16_t>(p.FBAddress + 1);
    auto& value = read.Values[static_cast<std::size_t>(n)];
    if (timers) {
      uint32_t ms;
      // A value is stored only after a successful read. A failed one leaves the optional empty,
      // which FillServed shows as a blank cell rather than the old number.
      if (thread.Link.ReadDWord(paR, address, ms)) value = ms;
    } else {
      uint16_t count;
      if (thread.Link.ReadWord(paR, address, count)) value = count;
    }
  }
  return read;
}

void TMonitorViews::FillServed(const TServedRead& read) {
  // The group is looked up again and its points are tested again because the hardware data may
  // differ from what it was at the read.
  const TZarizeni* group = ServedGroup(read.Timers);
  if (group == nullptr) return;
  TMonitorCells& grid = Grid(read.Timers ? TMonitorGrid::Timers : TMonitorGrid::Counters);
  for (int n = 0; n < 32; ++n) {
    const TIOZarizeni& p = group->Points[static_cast<std::size_t>(n)];
    const auto& value = read.Values[static_cast<std::size_t>(n)];
    const int row = n % 16, column = 2 * (n / 16) + 1;
    // a point that is no longer served shows nothing, whatever was read for it
    if (!value || !p.Data.HasData() || p.FBType != (read.Timers ? fbTIM : fbCNTR) || p.FBAddress < 0)
      grid.Set(row, column, "");
    else
      grid.Set(row, column, read.Timers ? MsToTimeText(*value) : std::to_string(*value));
  }
}

void TMonitorViews::RefreshSystem(TPLCCommThread& thread) {
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> s{};
  // The rows below follow the labels set in the constructor; a change there must be repeated here.
  // When the block cannot be read, the whole grid keeps its old values.
  if (!thread.GetSystemBlock(s)) return;
  TMonitorCells& grid = Grid(TMonitorGrid::System);
  grid.Set(0, 1, Hex2(s[0]));
  grid.Set(1, 1, Hex2(s[1]));
  grid.Set(2, 1, Hex2(s[2]));
  grid.Set(3, 1, std::to_string(s[3] * 10));
  grid.Set(4, 1, std::to_string(s[4]));
  const int others[6] = {102, 103, 148, 149, 150, 151};
  // The offsets pair with rows 5 to 10, so others[2] = 148 lands in row 7 beside "%S148 MI0".
  for (int i = 0; i < 6; ++i) grid.Set(5 + i, 1, Hex2(s[static_cast<std::size_t>(others[i])]));
  // The low byte comes first: 0x34 at offset 22 and 0x12 at 23 give 4660.
  grid.Set(0, 3, std::to_string(s[22] + 256 * s[23]));
  grid.Set(1, 3, Hex2(s[58]));
  grid.Set(2, 3, Hex2(s[59]));
  // These two values are read separately from the block, and a failed read blanks its cell instead
  // of keeping the old value.
  for (auto [row, address] : {std::pair{3, 0}, std::pair{4, 1024}}) {
    float v;
    grid.Set(row, 3, thread.Link.ReadReal(paX, static_cast<uint16_t>(address), v) ? FormatFloat("%0.2f", v) : "");
  }
  grid.Set(5, 3, IntToHex(LittleDWord(s.data() + 52), 6));
}

TBranchRead TMonitorViews::ReadBranch(TPLCCommThread& thread, int master, int branch) {
  // The map has to be fetched before LineHeaderEntry uses it. The bits and error views address
  // through the same FMap afterwards.
  GetTOrvanMap(&thread, &FMap, false);
  TBranchRead read;
  const uint16_t entry = FMap.LineHeaderEntry(master, branch);
  uint16_t length = 0;
  // The length is asked first to size the buffer. If it is zero or a read fails, Header stays
  // empty, which makes the unit count 0 and skips the reads that follow. A longer entry is cut to
  // kBranchHeaderSize.
  if (thread.Link.ReadTableEntryLength(entry, length) && length > 0) {
    std::vector<uint8_t> bytes(length);
    if (thread.Link.ReadTableEntry(entry, bytes.data(), bytes.size()))
      read.Header.assign(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), kBranchHeaderSize));
  }
  const int units = BranchUnits(read.Header);
  auto arrayAt = [&](std::size_t offset, std::optional<std::array<uint8_t, kBranchArray>>& out) {
    if (read.Header.size() < offset + 4) return;
    // Only the low 24 bits of the stored pointer form the address. The 33 bytes must end within
    // the first 64 KB, so 0xFFDF is the last start accepted and the cast to 16 bits loses nothing.
    const uint32_t address = LittleDWord(read.Header.data() + offset) & 0xFFFFFF;
    std::array<uint8_t, kBranchArray> bytes{};
    if (address + kBranchArray <= 0x10000 && thread.Link.ReadArea(paR, static_cast<uint16_t>(address), kBranchArray, bytes.data()))
      out = bytes;
  };
  if (units > 0) {
    arrayAt(32, read.Status);
    arrayAt(36, read.Errors);
  }
  if (!FDescribeUnits) return read;
  // The list is sized up front so that index k stays unit k even when some reads fail; a failed
  // unit keeps an empty vector.
  read.UnitEntries.resize(static_cast<std::size_t>(units));
  for (int k = 0; k < units; ++k) {
    std::vector<uint8_t> unit(256);
    if (thread.Link.ReadTableEntry(BranchUnitEntry(read.Header, k), unit.data(), unit.size()))
      read.UnitEntries[static_cast<std::size_t>(k)] = std::move(unit);
  }
  return read;
}

void TMonitorViews::FillBranch(const TBranchRead& read) {
  const int units = BranchUnits(read.Header);
  TMonitorCells& grid = Grid(TMonitorGrid::Branch);
  // All 32 rows are written, so rows beyond the current unit count are blanked and leave nothing
  // from an earlier, longer branch.
  for (int k = 0; k < kBranchRows; ++k) {
    const auto at = static_cast<std::size_t>(k);
    grid.Set(k, 0, k < units && read.Status ? Hex2((*read.Status)[at]) : "");
    grid.Set(k, 1, k < units && read.Errors ? Hex2((*read.Errors)[at]) : "");
    // When no descriptions were requested, column 2 keeps the texts of an earlier refresh.
    if (!FDescribeUnits) continue;
    const bool described = k < units && at < read.UnitEntries.size() && !read.UnitEntries[at].empty();
    grid.Set(k, 2, described ? UnitDescription(read.UnitEntries[at], FHardware) : "");
  }
  // The flag is cleared here and not in ReadBranch, since the loop above still needs it. It is
  // cleared after failed reads too, so the unit entries are read for one refresh per selection.
  FDescribeUnits = false;
}

void TMonitorViews::RefreshComm(TPLCCommThread& thread) {
  TMonitorCells& grid = Grid(TMonitorGrid::Comm);
  // These cells come from the link's own counters and the local clock, so this view sends no
  // request to the controller. Row 2 stays empty.
  grid.Set(0, 1, StampText(thread.Link.StartTime));
  grid.Set(1, 1, DateTimeText(LocalNow()));
  grid.Set(3, 1, std::to_string(thread.Link.RxBytes));
  grid.Set(4, 1, std::to_string(thread.Link.TxBytes));
}

void TMonitorViews::RefreshErrors(TPLCCommThread& thread) {
  // All 64 records of 12 bytes, 768 in total, are read as one block, and a failure leaves the
  // whole grid as it was.
  std::vector<uint8_t> block(kErrorRecords * kErrorRecordSize);
  if (!thread.Link.ReadBlock(paR, FMap.Word(TOrvanMap::ErrorMonitor), block.size(), block.data())) return;
  TMonitorCells& grid = Grid(TMonitorGrid::Errors);
  for (std::size_t r = 0; r < kErrorRecords; ++r) {
    const auto cells = ErrorRecordCells(block.data() + r * kErrorRecordSize);
    // Empty cells are written as well, so a record whose stamp is no longer a valid time clears
    // the row's earlier text.
    for (int c = 0; c < 5; ++c) grid.Set(static_cast<int>(r), c, cells[static_cast<std::size_t>(c)]);
  }
}
