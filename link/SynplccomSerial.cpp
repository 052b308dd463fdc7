// Serial transport of the link: one frame per request, the reply gathered until the byte count
// stands still.
#include <cstring>

#include "link/SerialLine.h"
#include "link/Synplccom.h"
#include "platform/Tick.h"

bool TSynPlcCom::OpenComSerial() {
  CloseComSerial();
  if (ComPort < 1 || ComPort > 6) return false;
  // A port that cannot be opened or set up is reported here, not left to fail every exchange.
  FSerial = TSerialLine::Open(ComDevices[ComPort - 1], BaudRate);
  return FSerial != nullptr;
}

void TSynPlcCom::CloseComSerial() { FSerial.reset(); }

int TSynPlcCom::SendMessSerial(uint8_t service) {
  if (FSerial == nullptr) return -1;
  FSerial->Purge();
  if (!FSerial->WaitWritable(100)) SleepMs(100);
  std::size_t n = MakeFrame(service, FSerialTx.data());
  if (n == 0) return -1;
  int sent = FSerial->Write(FSerialTx.data(), n, 1000);
  SleepMs(5);
  if (sent != static_cast<int>(n)) return -1;
  TxBytes += static_cast<uint32_t>(n);
  return 0;
}

int TSynPlcCom::RecMessSerial() {
  if (FSerial == nullptr) return -1;
  SleepMs(100);
  FSerialRx.fill(0);
  std::size_t held = 0;
  int lastCount = -1;
  for (int poll = 0; poll < 100; ++poll) {
    if (WaitLimitPassed()) return -1;
    if (!FSerial->WaitReadable(100)) {
      SleepMs(5);
      continue;
    }
    int n = FSerial->Waiting();
    if (n <= 0 || n != lastCount) {
      lastCount = n;
      SleepMs(5);
      continue;
    }
    // Bytes beyond the receive buffer are never taken: such a reply is no frame of ours.
    if (held + static_cast<std::size_t>(n) > FSerialRx.size()) return -1;
    int got = FSerial->Read(FSerialRx.data() + held, static_cast<std::size_t>(n));
    if (got != n) return -1;
    held += static_cast<std::size_t>(n);
    if (CheckReply(FSerialRx.data(), held)) return 0;
    SleepMs(100);
    if (FSerial->Waiting() <= 0) return -1;
    lastCount = -1;
  }
  return -1;
}

int TSynPlcCom::CommunicSerial(uint8_t service) {
  if (Kind != 'C') return -1;
  std::memcpy(FSerialTx.data() + 8, TxData.data(), TxLen > PLC_DATA_SIZE ? PLC_DATA_SIZE : TxLen);
  int r = SendMessSerial(service);
  if (r != 0) return r;
  r = RecMessSerial();
  if (r != 0) return r;
  std::memcpy(RxData.data(), FSerialRx.data() + 7, RxLen);
  return 0;
}
