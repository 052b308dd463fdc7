#pragma once
// How a plan object's live state is found in what the communication thread holds: the process
// image pages, the system block and the register mirror. The objects come as plain views, so the
// plan record, the web pages and the tests share one reading.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "automation/Timeprograms.h"
#include "common/TextProvider.h"
#include "link/Plccommthread.h"
#include "model/HardwareServices.h"
#include "model/IOTypes.h"

struct TLiveObjectView {
  int32_t ObjType = 0;
  TIOAddress Address;
  std::string GUID;
};

// What the thread holds, read inside its notice. A page or block that is not there yet is null.
struct TLiveSource {
  const uint8_t* SystemBlock = nullptr;  // SYSTEM_BLOCK_SIZE bytes
  std::function<const uint8_t*(std::size_t page)> InputPage;
  std::function<const uint8_t*(std::size_t page)> OutputPage;
  // The register mirror's bytes at once, a fresh read queued for the next cycle.
  std::function<TStatus(uint32_t address, std::size_t length, uint8_t* out)> ReadRegisters;
};

struct TLiveValue {
  // False: no group, program or address: the object is left as it is and not redrawn.
  bool Refreshed = false;
  int32_t State = 0;
  double Value = 0.0;
  // Heating objects: the state byte, its text, and the presentation index (HeatStateIndex).
  uint8_t HeatState = 0;
  std::string HeatStateText;
  int HeatStateEntry = 0;
  // Time-program objects take the program's caption.
  bool HasCaption = false;
  std::string Caption;
  // The group the object is bound to (null for heating objects), for its drawing.
  const TZarizeni* Group = nullptr;
};

struct TLivePass {
  std::vector<TLiveValue> Values;  // one per view, in order
  // The lowest and highest image address an object read; Bound false when none did.
  bool Bound = false;
  uint32_t MinAddr = 0xFFFFFFFFu;
  uint32_t MaxAddr = 0;
  // Objects whose data lies beyond the image pages or the system block (passed over).
  std::vector<std::size_t> OutOfRange;
};

// The state text of a heating-state byte: "OFF", "v: " and the level texts of the language.
std::string HeatStateText(uint8_t state, TGlobalTextProvider* language);

TLivePass ComputeLiveValues(const std::vector<TLiveObjectView>& objects, const THardwareList* hardware,
                            const TTimeProgList* programs, const TLiveSource& source, TGlobalTextProvider* language);

// "hh:mm:ss" and "d.m.20yy" from the system block (bytes 6-8 second, minute, hour; 10-12 day,
// month, year - 2000).
struct TControllerClock {
  std::string Time;
  std::string Date;
};
TControllerClock ControllerClockTexts(const std::array<uint8_t, SYSTEM_BLOCK_SIZE>& system);
