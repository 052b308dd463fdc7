#pragma once
// The identification block a bus unit or a bus master's channel reports, and the single exchanges
// that read it through the controller's tunnel. The caller holds exclusive access to the link.
#include <array>
#include <cstdint>
#include <string>

class TPLCCommThread;

constexpr std::size_t kIdentBlockSize = 46;
using TIdentBlock = std::array<uint8_t, kIdentBlockSize>;

struct TBusUnitIdent {
  bool Described = false;  // byte 0 is 0x10: name, version and type are there
  int32_t TypeCode = 0;
  std::string Name;        // trimmed
  char Major = 0, Minor = 0;
  bool InBootLoader = false;  // the name holds "BOOT"
};
TBusUnitIdent ParseIdentBlock(const TIdentBlock& block);
// "%s v%c.%c"
std::string IdentificationText(const TBusUnitIdent& ident);

enum class TIdentRead { Failed, NotReady, Read };

// One try of the unit's identification (address 0xE00A0000 | bus address): a failed exchange
// fails, a reply of 3 bytes or none is not ready, a reply too short for the block fails.
TIdentRead ReadBusUnitIdent(TPLCCommThread& thread, uint8_t line, uint8_t channel, uint16_t busAddress,
                            TIdentBlock& block);
// The preparing frame before a master channel's firmware identification (its reply is not used).
void SendFirmwareIdentPrepare(TPLCCommThread& thread, uint8_t line, uint8_t channel);
// One request of a master channel's firmware identification.
TIdentRead ReadBusUnitFirmwareIdent(TPLCCommThread& thread, uint8_t line, uint8_t channel, TIdentBlock& block);
