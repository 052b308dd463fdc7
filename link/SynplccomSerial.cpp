// Serial transport of the link: one frame per request, the reply gathered until the byte count
// stands still.
#include <cstring>
#include <string>

#include "link/LinkFailure.h"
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

TStatus TSynPlcCom::SendMessSerial(uint8_t service) {
  if (FSerial == nullptr) return LinkNotConnected();
  FSerial->Purge();
  if (!FSerial->WaitWritable(100)) SleepMs(100);
  std::size_t n = MakeFrame(service, FSerialTx.data());
  if (n == 0) return LinkTransferFailed("service " + std::to_string(service) + " has no request frame");
  int sent = FSerial->Write(FSerialTx.data(), n, 1000);
  SleepMs(5);
  if (sent != static_cast<int>(n))
    return LinkTransferFailed(std::to_string(sent) + " of " + std::to_string(n) + " bytes of the request were written");
  TxBytes += static_cast<uint32_t>(n);
  return {};
}

TStatus TSynPlcCom::RecMessSerial() {
  if (FSerial == nullptr) return LinkNotConnected();
  SleepMs(100);
  FSerialRx.fill(0);
  std::size_t held = 0;
  int lastCount = -1;
  for (int poll = 0; poll < 100; ++poll) {
    if (WaitLimitPassed()) return LinkNoAnswer("the exchange's time ran out");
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
    if (held + static_cast<std::size_t>(n) > FSerialRx.size()) return LinkNoAnswer("the reply was longer than a frame");
    int got = FSerial->Read(FSerialRx.data() + held, static_cast<std::size_t>(n));
    if (got != n) return LinkNoAnswer(std::to_string(got) + " of " + std::to_string(n) + " waiting bytes could be read");
    held += static_cast<std::size_t>(n);
    if (CheckReply(FSerialRx.data(), held)) return {};
    SleepMs(100);
    if (FSerial->Waiting() <= 0) return LinkNoAnswer("the reply failed its check");
    lastCount = -1;
  }
  return LinkNoAnswer("no reply came");
}

TStatus TSynPlcCom::CommunicSerial(uint8_t service) {
  if (Kind != 'C') return LinkNotConnected();
  std::memcpy(FSerialTx.data() + 8, TxData.data(), TxLen > PLC_DATA_SIZE ? PLC_DATA_SIZE : TxLen);
  if (TStatus sent = SendMessSerial(service); !sent) return sent.Failure();
  if (TStatus received = RecMessSerial(); !received) return received.Failure();
  std::memcpy(RxData.data(), FSerialRx.data() + 7, RxLen);
  return {};
}
