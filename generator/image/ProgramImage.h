#pragma once
// The compile into the controller image: the program's tables copied into the image's table area,
// every label block's code assembled behind the controller's own code, the label table, the
// header and the two checksums renewed.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "generator/program/Fcecompiler.h"
#include "generator/program/PlcPointer.h"
#include "generator/program/Plc_program.h"
#include "link/OrvanMap.h"

struct TBusConfiguration;
class TGSMSetup;

constexpr std::size_t kOutgoingSmsCount = 48;
constexpr std::size_t kOutgoingSmsEntry = 31;
constexpr std::size_t kIncomingSmsCount = 32;
constexpr std::size_t kIncomingSmsEntry = 21;
constexpr std::size_t kIncomingSmsCopied = 352;
constexpr std::size_t kTelNumberCount = 32;
constexpr std::size_t kTelNumberEntry = 20;
constexpr std::size_t kIOArchiveTableBytes = 977;

// Header words and record offsets of the image that the compile reads or writes.
constexpr std::size_t kImageCodeAreaWord = 6;
constexpr std::size_t kImageCodeUnitsWord = 8;
constexpr std::size_t kImageLabelTableWord = 14;
constexpr std::size_t kImageTableAreaWord = 22;
constexpr std::size_t kImageDirectoryWord = 26;
constexpr std::size_t kImageDirectoryBytesWord = 28;
constexpr std::size_t kImageSaveAreaWord = 30;
constexpr std::size_t kImageBusWord = 36;
constexpr std::size_t kSavedStartLabel = 58;
constexpr std::size_t kSavedEndLabel = 62;
constexpr std::size_t kSavedCodeUnits = 66;
constexpr std::size_t kSaveAreaSize = 68;
constexpr std::size_t kProgramInfoTagOffset = 21;  // "OXR", "0.0", "Profi", each zero-terminated
constexpr std::size_t kProgramInfoTagsEnd = 35;
// The code area holds at most this many 16-byte units.
constexpr uint32_t kMaxCodeUnits = 0x3000;

struct TGsmTables {
  std::array<uint8_t, kOutgoingSmsCount * kOutgoingSmsEntry> Outgoing{};
  std::array<uint8_t, kIncomingSmsCount * kIncomingSmsEntry> Incoming{};
  std::array<uint8_t, kTelNumberCount * kTelNumberEntry> Numbers{};
};

// The three text tables of the GSM gateway; texts in the ANSI code page, cut after conversion.
// What the tables cannot carry is dropped with a warning.
TGsmTables BuildGsmTables(const TGSMSetup* gsm, const std::function<void(const std::string&)>& warn);

// Header word 36 from the bus masters' slot counts ("/PAVREL": 40).
uint16_t ImageBusWord(const TBusConfiguration* bus, bool pavrel);

// Where the parts of an image lie, each checked to lie inside the file.
struct TImageLayout {
  std::size_t ProgramInfo = 0;
  std::size_t CodeArea = 0;
  uint32_t CodeUnits = 0;
  std::size_t LabelTable = 0;
  std::size_t LabelTableEnd = 0;  // the next part of the image, or its end
  std::size_t TableArea = 0;
  std::size_t TableAreaEnd = 0;
  std::size_t SaveArea = 0;
};

// False, with the reason, for an image whose header length is not 42, whose parts lie outside
// it, or whose code area is empty.
bool ReadImageLayout(std::span<const uint8_t> image, TImageLayout& layout, std::string* reason);

// One table copied into the table area, at the offset the map word gives.
struct TImageTable {
  std::size_t MapWord = 0;
  std::span<const uint8_t> Bytes;
  const char* Name = "";
};

struct TImageCompile {
  const TOrvanMap* Map = nullptr;
  std::vector<TImageTable> Tables;
  std::vector<TUsedIO*> Blocks;  // "str_IL", "end_IL", then the block list
  const TUsedIO* StartBlock = nullptr;  // compiles only its first list
  const TUsedIO* EndBlock = nullptr;    // compiles its lists and then ClearTriggers
  // The code that clears the trigger bits no "Clear Events" of the action walk clears.
  TInstrukceList ClearTriggers;
  // The register address of each scratch offset, as the run booked them.
  const std::vector<uint32_t>* ScratchBytes = nullptr;
  const TPointerAreaMap* AreaMap = nullptr;
  TAreaBases Bases;
  uint16_t BusWord = 60;
  std::string ListingDir;         // empty: no listing files
  uint32_t ProgramAreaSize = 0;   // 0: not known
  uint32_t CodeLength = 0;        // out: the code area's length in bytes
};

// Steps the whole compile on the image bytes; the image is changed only when it returns true.
// The blocks' code lists are consumed either way.
bool CompileImage(std::vector<uint8_t>& image, TImageCompile& compile, std::string* reason);
