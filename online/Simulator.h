#pragma once
// The push-button simulator without its window: it stands in for a wall push-button unit on the
// running controller. A press writes the simulator's copy of a simulation record into record 1 of
// the controller's simulation area, then the change word, then sets the button's input bit; a
// release does the same with a zero mask and clears the bit. Its jobs run at notices of the
// communication thread in the order start, LEDs, press, release, so a press and a release of one
// cycle go press first.
#include <array>
#include <cstdint>

#include "common/Result.h"
#include "link/PlcRecords.h"
#include "model/Hardware.h"

class TPLCCommThread;
class TSynTarBusL1;

class TSimulator {
 public:
  static constexpr std::size_t kRecordSize = 228;
  static constexpr int kRecords = 8;
  static constexpr std::size_t kMask = 2;
  static constexpr std::size_t kEntries = 5;
  static constexpr std::size_t kEntrySize = 14;

  // Buttons of a simulated module type (3125: 2, 3126: 4, 3127: 8); 0 for any other.
  static int ButtonsOf(int32_t typeCode);

  // True when the module can be simulated: a simulated type whose button inputs and LED outputs
  // have their place in the controller, and a simulation area (base not 0) in the map.
  bool Setup(const THardware_Module* module, const TMemoryAreaMap& areaMap);
  const THardware_Module* Module() const { return FModule; }
  int Buttons() const { return FModule != nullptr ? ButtonsOf(FModule->TypeCode) : 0; }

  // The mouse: a press fills button b's entry and the mask; the jobs wait for the next notice.
  void Press(int b);
  void Release();

  // At a notice: the jobs that wait, in their order. Writes happen only after record 0 was read.
  void Notice(TSynTarBusL1& link);
  // Closing: a button still held is released first; then the thread is asked to zero the records.
  // The release takes exclusive access, as it runs outside a notice.
  void Close(TPLCCommThread* thread);

  // The LEDs lit by the last reading: bit k for LED k + 1, only LEDs whose point exists.
  uint8_t Leds() const { return FLeds; }
  bool RecordRead() const { return FRecordRead; }
  bool PressPending() const { return FPressPending; }
  bool ReleasePending() const { return FReleasePending; }
  bool Held() const { return FHeld; }
  const std::array<uint8_t, kRecordSize>& Record() const { return FRecord; }
  uint32_t SimulationBase() const { return FBase; }

 private:
  TStatus WriteRecord(TSynTarBusL1& link);
  TStatus WriteInput(TSynTarBusL1& link, bool pressed);
  void ReadLeds(TSynTarBusL1& link);

  const THardware_Module* FModule = nullptr;
  uint32_t FBase = 0;
  uint32_t FInputPointer = 0;
  std::array<uint8_t, kRecordSize> FRecord{};
  int FButton = 0;
  bool FRecordRead = false;
  bool FStartPending = true;
  bool FPressPending = false;
  bool FReleasePending = false;
  bool FHeld = false;
  uint8_t FLeds = 0;
};
