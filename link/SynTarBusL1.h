#pragma once
// Service layer 1: identification, description blocks, absolute memory, clock, command and status.
#include <cstddef>
#include <cstdint>

#include "link/PlcRecords.h"
#include "link/Synplccom.h"
#include "platform/ByteOrder.h"

struct TClockTime {
  uint8_t Minute = 0, Hour = 0, Hundredths = 0, Second = 0;
};
struct TClockDate {
  uint32_t Year = 0;
  uint8_t Day = 0, Month = 0;
};

class TSynTarBusL1 : public TSynPlcCom {
 public:
  uint8_t HeaderValid = 0;
  uint32_t LastError = 0;
  uint8_t WriteCheck = 0;  // 0 data only, 1 data or program, 2 no check

  TStatus Init(bool skipSettle);
  TStatus Identify(TPlcIdentification& destination);
  TStatus ReadProgramHeader(TProgramHeader& destination);
  TStatus ReadMemoryMap(TMemoryAreaMap& map);
  TStatus ReadRecordDirectory(TRecordDirectory& destination);
  TStatus ReadAuxAreas(TAuxAreaTable& destination);

  TStatus ReadMemory(uint32_t address, uint8_t count, void* destination);
  TStatus ReadMemoryBlock(uint32_t address, uint16_t count, void* destination);
  TStatus WriteMemory(uint32_t address, uint8_t count, const void* source);
  TStatus WriteSpecial(uint32_t address, uint8_t count, const void* source);
  TStatus ReadFlashBlock(uint32_t address, uint8_t count, void* destination);
  TStatus SetClock(const TClockTime& time, const TClockDate& date, uint8_t weekday);
  TStatus SendCommand(uint16_t command);
  TStatus ReadStatus(uint16_t& status);

  char CpuType(const TPlcIdentification* record = nullptr) const;
  bool IsExtendedCpu(const TPlcIdentification* record = nullptr) const;
  uint32_t ProgramAreaSize(const TPlcIdentification& record) const;
  bool IsWriteAllowed(uint32_t address, uint32_t count) const;
  uint8_t GetWriteCheck() const { return WriteCheck; }
  void SetWriteCheck(uint8_t mode) { WriteCheck = mode; }
  const TPlcIdentification& GetIdentification() const { return FIdentification; }
  const TMemoryAreaMap& GetMemoryMap() const { return FMemoryMap; }
  const TProgramHeader& GetProgramHeader() const { return FHeader; }
  const TRecordDirectory& GetRecordDirectory() const { return FDirectory; }
  const TAuxAreaTable& GetAuxAreas() const { return FAux; }
  static uint16_t CalcCrc16(const uint8_t* bytes, std::size_t count);

 protected:
  TStatus TransferAbsolute(uint8_t service, uint32_t address, uint8_t count, const void* source);
  // A read of one frame by absolute address; `error` is the LastError of a read that failed.
  TStatus ReadAbsolute(uint8_t service, uint32_t error, uint32_t address, uint8_t count, void* destination);

  TPlcIdentification FIdentification;
  TProgramHeader FHeader;
  TMemoryAreaMap FMemoryMap;
  TRecordDirectory FDirectory;
  TAuxAreaTable FAux;
};

inline TAddrSize BigAddrSize(const uint8_t* p) { return TAddrSize{BigDWord(p), BigWord(p + 4)}; }
// The program header's words from its big-endian bytes; the check word is kept in the bytes it came in.
TProgramHeader ProgramHeaderFromBytes(const uint8_t* bytes);
