#pragma once
// The link object: Tarbus frames over UDP, a serial port or an FTDI USB adapter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/Messages.h"

class TSerialLine;
struct TPlcRequest;

constexpr uint32_t WM_TIMECHANGE = 0x001E;
// The id of the window message "PlcComCycle" (registered once per process).
uint32_t RegisterPlcComCycleMessage();

constexpr std::size_t PLC_DATA_SIZE = 250;
constexpr std::size_t PLC_FRAME_BUFFER = 262;
constexpr std::size_t PLC_DATAGRAM_BUFFER = 1413;
constexpr uint16_t PLC_DEFAULT_PORT = 61682;
// One wait for a UDP reply; an exchange waits up to 100 of them.
constexpr int kEthWaitStepMs = 10;
// Every multi-request datagram carries this sequence number; a single exchange never does.
constexpr uint16_t kMultiRequestSequence = 0x1111;

// Function code of a request frame for a service; 0 for a service that has no frame.
uint8_t ServiceFunctionCode(uint8_t service, uint8_t plcAddress);

uint32_t SwapBytes32(uint32_t value);
// Converts the controller's error-history block (a word and 128 records of 8 bytes) in place.
constexpr std::size_t ERROR_HISTORY_BLOCK_SIZE = 1026;
bool SwapErrorHistory(uint8_t* block);
// Bytes counted for a datagram of n bytes on the wire.
uint32_t EthFrameBytes(uint32_t n);
// Writes the six-byte header before the frame at offset 6 and the pad byte after it; returns the
// datagram's length (always even).
uint32_t FinishEthDatagram(uint8_t* datagram, uint16_t sequence, std::size_t frameLength);
// The reply check on `length` received bytes from station `plcAddress` to `ownAddress`: true for an
// acknowledgement, a short reply or a long reply in the valid forms, with the count of its data bytes
// (at frame offset 7) in `dataLength`.
bool CheckReplyFrame(const uint8_t* frame, std::size_t length, uint8_t ownAddress, uint8_t plcAddress,
                     uint16_t& dataLength);
// "192.168.033.100" becomes "192.168.33.100"; a text that is no dotted quad stays.
void NormalizeIPText(std::string& text);

class TSynPlcCom;

// Limits the link's waits for the lifetime of the guard.
class TWaitLimit {
 public:
  TWaitLimit(TSynPlcCom& link, uint32_t ms);
  ~TWaitLimit();
  TWaitLimit(const TWaitLimit&) = delete;
  TWaitLimit& operator=(const TWaitLimit&) = delete;

 private:
  TSynPlcCom& FLink;
};

class TSynPlcCom {
 public:
  TSynPlcCom();
  ~TSynPlcCom();
  TSynPlcCom(const TSynPlcCom&) = delete;
  TSynPlcCom& operator=(const TSynPlcCom&) = delete;

  char Kind = 0;
  uint8_t OwnAddress = 0;
  uint8_t PlcAddress = 0;
  uint32_t TxBytes = 0;
  uint32_t RxBytes = 0;
  double StartTime = 0;  // days since 1899-12-30
  uint32_t CycleMessage = 0;
  TMessageTarget* NotifyWnd = nullptr;
  int32_t ComPort = 0;
  int32_t BaudRate = 0;
  std::array<uint8_t, PLC_DATA_SIZE> TxData{};
  std::array<uint8_t, PLC_DATA_SIZE> RxData{};
  uint16_t TxLen = 0;
  uint16_t RxLen = 0;
  std::string PlcIP;
  std::string LocalIP;
  uint32_t Port = PLC_DEFAULT_PORT;
  uint16_t Sequence = 0;
  intptr_t UsbHandle = -1;
  // Device of each serial port "COM1" to "COM6"; tests point one at a pseudo-terminal.
  std::array<std::string, 6> ComDevices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                        "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS5"};

  // Frames and exchanges.
  std::size_t MakeFrame(uint8_t service, uint8_t* buffer) const;
  // Checks a reply of `length` received bytes; sets RxLen when it is valid.
  bool CheckReply(const uint8_t* buffer, std::size_t length);
  TStatus Communic(uint8_t service);
  TStatus CommunicBuffer(uint8_t service, const uint8_t* data, std::size_t size, std::size_t& replyLength,
                         std::vector<uint8_t>& reply);
  // A failure names a socket error or what did not come; a datagram that got no reply of its own is
  // asked again when `repeat` is set, a socket error is not.
  TStatus CommunicMultiETH(TPlcRequest* r1, TPlcRequest* r2, TPlcRequest* r3, TPlcRequest* r4,
                           TPlcRequest* r5, bool repeat);
  // Up to four requests and behind them a tag: a read of the system area whose length changes from
  // one such datagram to the next. Every multi-request datagram carries the same sequence number
  // and a reply frame names no address, so the reply of a recent datagram of the same shape would
  // line up; it never carries this datagram's tag. Results as CommunicMultiETH; a reply whose tag
  // failed its check is taken for none and the datagram asked again.
  TStatus CommunicTaggedETH(TPlcRequest* r1, TPlcRequest* r2, TPlcRequest* r3, TPlcRequest* r4, bool repeat);
  // 1 to 16, another one for each tagged datagram.
  uint8_t NextDatagramTag();
  // Sends one status request with a sequence number of its own and drops every datagram that
  // arrives until its reply does; true when that came within `waitMs`. A multi-request datagram
  // that was given up makes the next one do this first, so that its late reply is not taken.
  TStatus Resynchronise(uint32_t waitMs);

  // Area access (area codes of TPlcArea, 16-bit addresses).
  TStatus ReadArea(uint8_t area, uint16_t address, uint8_t count, void* destination);
  TStatus ReadByte(uint8_t area, uint16_t address, uint8_t& value);
  TStatus ReadWord(uint8_t area, uint16_t address, uint16_t& value);
  TStatus ReadDWord(uint8_t area, uint16_t address, uint32_t& value);
  TStatus ReadReal(uint8_t area, uint16_t address, float& value);
  TStatus WriteArea(uint8_t area, uint16_t address, uint8_t count, const void* source);
  TStatus WriteByte(uint8_t area, uint16_t address, uint8_t value);
  TStatus WriteDWord(uint8_t area, uint16_t address, uint32_t value);
  TStatus WriteBit(uint8_t area, uint16_t address, unsigned bit, bool value);
  TStatus ReadExtended(uint32_t linear, uint8_t count, void* destination);
  TStatus WriteExtended(uint32_t linear, uint8_t count, const void* source);
  TStatus ReadBlock(uint8_t area, uint16_t address, std::size_t count, void* destination);
  TStatus WriteBlock(uint8_t area, uint16_t address, std::size_t count, const void* source);

  // A bound on every exchange's waits and repeats from now on, until cleared: once `ms` have passed,
  // an exchange sends nothing more and its wait ends. A wait with a bound of its own (the restart
  // after a reset, an activation) keeps it so whatever step it is in.
  void LimitWaits(uint32_t ms);
  void ClearWaitLimit() { FLimited = false; }
  bool WaitLimitPassed() const;

  // Opening, starting and closing. A failure's detail begins with the opening's code: 2 no serial
  // port or kind, 3 no baud rate, 4 no controller address, 5 no station address, 6 no local address,
  // 7 no target, 1 the link did not start (with why).
  TStatus Open(const std::string& kindText, const std::string& parameterText, uint16_t port,
               const std::string& addressText);
  TStatus Start();
  void Close();
  // The address of this computer that reaches `target` (any address of an up interface without one).
  bool GetLocalIP(std::string& text, const std::string& target = std::string()) const;
  bool SetEthTarget(const std::string& local, const std::string& controller);

  // Transports.
  bool OpenComSerial();
  void CloseComSerial();
  TStatus SendMessSerial(uint8_t service);
  TStatus RecMessSerial();
  TStatus CommunicSerial(uint8_t service);

  bool OpenComEth();
  void CloseComEth();
  TStatus SendMessEth(uint8_t service);
  TStatus RecMessEth();
  TStatus CommunicEth(uint8_t service, bool repeat);

  // The first adapter that answers the probe; a failure names the driver's status number.
  TStatus OpenComUsb(uint8_t plcAddress);
  void CloseComUsb();
  TStatus SetupUsbDevice(intptr_t handle);
  TStatus PurgeUsb(intptr_t handle);
  TStatus ProbeUsb(intptr_t handle, uint8_t plcAddress);
  TStatus SendMessUsb(uint8_t service);
  TStatus RecMessUsb();
  TStatus CommunicUsb(uint8_t service);

 private:
  TStatus EthAttempt(uint8_t service);
  TStatus MultiAttempt(TPlcRequest* const* requests);
  void DropWaitingDatagrams();

  std::unique_ptr<TSerialLine> FSerial;
  std::array<uint8_t, PLC_FRAME_BUFFER> FSerialTx{};
  std::array<uint8_t, PLC_FRAME_BUFFER> FSerialRx{};
  std::array<uint8_t, PLC_DATAGRAM_BUFFER> FEthTx{};
  std::array<uint8_t, PLC_DATAGRAM_BUFFER> FEthRx{};
  uint32_t FEthLength = 0;
  uint32_t FPending = 0;
  int FSocket = -1;
  bool FUnsynchronised = false;  // a multi-request datagram was given up; its reply may yet come
  bool FMayHoldStale = false;    // an exchange gave up or met a datagram not its own
  uint32_t FTags = 0;
  bool FLimited = false;
  uint32_t FLimitStart = 0;
  uint32_t FLimitMs = 0;
  std::array<uint8_t, PLC_FRAME_BUFFER> FUsbTx{};
  std::array<uint8_t, PLC_FRAME_BUFFER> FUsbRx{};
};
