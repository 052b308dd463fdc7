#pragma once
// The monitor without its window: the views it offers, the cells of each view's grid, their
// refresh from the controller at a notice of the communication thread, and the comma text of a
// grid for the clipboard. Only the selected view is read; a failed read leaves cells as the
// refresh describes, never a bad reply's bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/OrvanMap.h"
#include "model/HardwareServices.h"

class TPLCCommThread;
class TGlobalTextProvider;

enum class TMonitorGrid : uint8_t { Bits, Counters, Timers, System, Branch, Comm, Errors };
constexpr int kMonitorGrids = 7;

struct TMonitorView {
  std::string Text;
  TMonitorGrid Grid;
  int Master = -1;
  int Branch = -1;
};

// The three views, or all twelve in extended mode; the first three texts translated.
std::vector<TMonitorView> MonitorViews(bool extended, TGlobalTextProvider* texts);

// A grid of text cells.
class TMonitorCells {
 public:
  TMonitorCells(int rows, int columns) : FRows(rows), FColumns(columns), FCells(std::size_t(rows) * columns) {}
  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }
  const std::string& Cell(int row, int column) const { return FCells[Index(row, column)]; }
  void Set(int row, int column, std::string text) {
    if (row >= 0 && row < FRows && column >= 0 && column < FColumns) FCells[Index(row, column)] = std::move(text);
  }
  void Clear() {
    for (auto& c : FCells) c.clear();
  }
  // One line per row, cells as comma text, lines separated by CR LF.
  std::string CommaText() const;

 private:
  std::size_t Index(int row, int column) const { return std::size_t(row) * FColumns + column; }
  int FRows, FColumns;
  std::vector<std::string> FCells;
};

// A cell of comma text: quoted when it holds a blank, a control character, a comma or a quote.
std::string CommaCell(const std::string& cell);
// The five cells of an error record (12 bytes): the stamp's text and four hex bytes; all empty
// when the stamp is no time (zero, not a number, negative or beyond the 32-bit second range).
std::array<std::string, 5> ErrorRecordCells(const uint8_t* record);
// The units a branch header shows: SlotCount - 1, none for 0 or 1, at most 32, and only those
// whose entry number lies inside the bytes read.
int BranchUnits(std::span<const uint8_t> header);
// The table entry of unit k's record.
uint16_t BranchUnitEntry(std::span<const uint8_t> header, int k);
// "LA:0x.. FA:0x.... C:<type> " and, for a module of the project at that bus address, "ID:0x.... <caption>".
std::string UnitDescription(std::span<const uint8_t> unitEntry, const THardwareList* hardware);

// What one refresh of the counters or timers view read: a value for each of the 32 points whose read
// succeeded, none for a point not served or not read.
struct TServedRead {
  bool Timers = false;
  std::array<std::optional<uint32_t>, 32> Values;
};

// What one refresh of a branch view read: the header (empty when not read), the status and error
// arrays when read, and, when the units are described, the table entry of each unit (empty when
// that read failed).
struct TBranchRead {
  std::vector<uint8_t> Header;
  std::optional<std::array<uint8_t, 33>> Status, Errors;
  std::vector<std::vector<uint8_t>> UnitEntries;
};

class TMonitorViews {
 public:
  static constexpr std::size_t kErrorRecords = 64;
  static constexpr std::size_t kErrorRecordSize = 12;

  // The system module's counters and timers are labelled from the hardware.
  TMonitorViews(const THardwareList* hardware, bool extended, TGlobalTextProvider* texts);

  const std::vector<TMonitorView>& Views() const { return FViews; }
  // Chooses a view; choosing a branch view empties its grid and describes its units at the next refresh.
  void Select(int index);
  int Selected() const { return FSelected; }
  TMonitorGrid SelectedGrid() const;
  const TMonitorCells& Cells(TMonitorGrid grid) const { return FCells[static_cast<std::size_t>(grid)]; }
  bool DescribeUnits() const { return FDescribeUnits; }
  // The map the bits and error views address; taken at the start and at each branch refresh.
  void SetMap(const TOrvanMap& map) { FMap = map; }
  const TOrvanMap& Map() const { return FMap; }

  // At a notice of the thread: reads and fills the selected view.
  void Refresh(TPLCCommThread& thread);

  // The two halves of a refresh of the served and branch views: the reads, and the cells filled
  // from what was read, so that the filling runs without the link.
  TServedRead ReadServed(TPLCCommThread& thread, bool timers) const;
  void FillServed(const TServedRead& read);
  // Takes the map as a branch refresh does; reads the unit entries only while units are described.
  TBranchRead ReadBranch(TPLCCommThread& thread, int master, int branch);
  void FillBranch(const TBranchRead& read);

 private:
  TMonitorCells& Grid(TMonitorGrid grid) { return FCells[static_cast<std::size_t>(grid)]; }
  void RefreshBits(TPLCCommThread& thread);
  const TZarizeni* ServedGroup(bool timers) const;
  void RefreshSystem(TPLCCommThread& thread);
  void RefreshComm(TPLCCommThread& thread);
  void RefreshErrors(TPLCCommThread& thread);

  const THardwareList* FHardware;
  const THardware_Module* FSystemModule = nullptr;
  std::vector<TMonitorView> FViews;
  std::vector<TMonitorCells> FCells;
  TOrvanMap FMap;
  int FSelected = 0;
  bool FDescribeUnits = false;
};
