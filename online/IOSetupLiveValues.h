#pragma once
// What the IO editor shows live while connected, without its window: the state texts of the shown
// point list's rows from the thread's image pages and system block, the one row a notice of the
// counters, timers, alarm groups and heating circuits from their blocks, the room modules' IR
// codes and light levels, a presented card, the GSM monitor's rows, and the at most nine image
// ranges a notice reads for the next one. Every offset the controller or the project gives is
// checked against what it points into; what lies outside shows nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/IOSetupPages.h"
#include "automation/Timeprograms.h"
#include "automation/Vytapeni.h"
#include "link/Plccommthread.h"
#include "model/HardwareServices.h"

// What a notice reads from: the thread's pages and blocks, and the register area over the link
// (allowed only inside the thread's notice, while its loop waits).
struct TIOLiveSource {
  std::function<const uint8_t*(std::size_t page)> InputPage;
  std::function<const uint8_t*(std::size_t page)> OutputPage;
  const uint8_t* SystemBlock = nullptr;  // SYSTEM_BLOCK_SIZE bytes, null until polled
  std::array<uint8_t, MAP_COPY_SIZE> Map{};
  std::function<TStatus(uint16_t address, std::size_t count, uint8_t* out)> ReadRegisters;
};
// systemBlock keeps the copy the source points at.
TIOLiveSource IOLiveSourceOf(TPLCCommThread& thread, std::array<uint8_t, SYSTEM_BLOCK_SIZE>& systemBlock);

// The process image watched in nine slots of 1,024 addresses; a notice reads each slot that a shown
// group lies in, from the slot's first address to the last byte of the highest group.
class TImageSlots {
 public:
  static constexpr std::size_t kSlots = 9;
  static constexpr uint32_t kSlotSize = 1024;
  static constexpr uint32_t kImageBytes = IMAGE_PAGES * IMAGE_PAGE_BYTES;

  // area: 0 inputs, 1 outputs, anything else is not an image; bytes beyond the image are cut off.
  void Note(int32_t area, int32_t address, uint32_t size);
  struct TRange {
    bool Output = false;
    uint32_t From = 0;
    uint32_t To = 0;  // inclusive
  };
  // Per slot the output range, then the input range.
  std::vector<TRange> Ranges() const;

 private:
  struct TSlot {
    bool Input = false, Output = false;
    uint32_t High = 0;
  };
  std::array<TSlot, kSlots> FSlots{};
};
void ReadImageRanges(TPLCCommThread& thread, const std::vector<TImageSlots::TRange>& ranges);

// The row a notice refreshes on the one-row pages, the cursor moved on; none for an empty list,
// where the heating page still puts a cursor that is out of range back to 0.
std::optional<std::size_t> RoundRobinRow(int32_t& cursor, std::size_t rows, bool correctWhenEmpty = false);

// The state text of a row of the shown point list; none when the point's group is missing, not
// placed or its bytes are not there. The group's bytes are noted in the image slots.
std::optional<std::string> PointStateText(TPointList list, const THardwareList* hardware, uint32_t address,
                                          const TIOLiveSource& source, TImageSlots& image);

// The one-row pages: counters (fbCNTR), timers (fbTIM) and alarm groups (fbAG) of the system
// module's groups 1, 2 and 4; none when the point is not served by its block or the read failed.
std::optional<std::string> CounterStateText(const TIOZarizeni& point, const TIOLiveSource& source);
std::optional<std::string> TimerStateText(const TIOZarizeni& point, const TIOLiveSource& source);
std::string AlarmGroupStateText(const TIOZarizeni& point, const TIOLiveSource& source, bool debug);
// From byte 26 (and 28 in debug mode) of the group's 33-byte block.
std::string AlarmFlagsText(uint8_t flags, std::optional<uint8_t> debugByte);
// From the flags byte at offset 195 of a week program's live block.
std::string HeatingFlagsText(uint8_t flags);
std::string HeatingStateText(int32_t stateAddress, const TIOLiveSource& source);
// A heating circuit's state from the live block of its week program, found among the programs by
// GUID in any case; empty when there is none, it is no temperature program, the generator has not
// placed its block or the read failed.
std::string HeatingCircuitStateText(const TOkruhVytapeni& circuit, const TTimeProgList& programs,
                                    const TIOLiveSource& source);

// A room module's IR receiver (group 4: three bytes, the six low bits of the first cleared) and
// light level (group 3: one byte); none when the group is not placed or not in the image.
std::optional<std::string> TamikIRCodeText(const THardwareList* hardware, uint16_t moduleID, const TIOLiveSource& source,
                                           TImageSlots& image);
std::optional<uint8_t> TamikLightLevel(const THardwareList* hardware, uint16_t moduleID, const TIOLiveSource& source,
                                       TImageSlots& image);
// The five bytes a card reader's group holds as ten hex digits; Presented when the first is not 0.
struct TCardRead {
  std::string Text;
  bool Presented = false;
};
std::optional<TCardRead> CardNumberRead(const TZarizeni* group, const TIOLiveSource& source, TImageSlots& image);

// The GSM monitor's grid rows.
struct TGsmMonitor {
  std::string Ready, State, Error, Signal, Help, BufferIn, BufferOut, Ring;
};
constexpr std::size_t kGsmStatusBytes = 373;
constexpr std::size_t kGsmBufferBytes = 364;
// The rows from a status block and the two buffers (a failed read gives zeros); previousState is
// kept for a state code beyond the table.
TGsmMonitor GsmMonitorRows(const std::vector<uint8_t>& status, const std::vector<uint8_t>& input,
                           const std::vector<uint8_t>& output, const std::string& ring, const std::string& previousState);
// Reads the blocks the map copy names, the ringing number from where the status block points.
TGsmMonitor ReadGsmMonitor(const TIOLiveSource& source, const std::string& previousState);
// The offset in the register area of the status block's pointer to the ringing number; none when
// it is not in the register area.
std::optional<uint32_t> RingNumberOffset(uint32_t pointer);
// The memo's lines of one notice while logging.
std::vector<std::string> GsmMonitorLog(const TGsmMonitor& rows, const std::string& now, bool ringing);
