// USB transport of the link through an FTDI adapter.
#include <cstring>
#include <string>

#include "link/FtdiDriver.h"
#include "link/LinkFailure.h"
#include "link/Synplccom.h"
#include "platform/Tick.h"

int TSynPlcCom::OpenComUsb(uint8_t plcAddress) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return 18;
  int count = 0;
  int status = d->ListDevices(count);
  if (status != 0) return status;
  if (count == 0) return 2;
  for (int i = 0; i < count; ++i) {
    intptr_t h = -1;
    if (d->Open(i, h) == 0) {
      if (d->GetDeviceInfo(h) == 0 && ProbeUsb(h, plcAddress) == 0) {
        UsbHandle = h;
        return 0;
      }
      d->Close(h);
    }
    UsbHandle = -1;
  }
  return 3;
}

void TSynPlcCom::CloseComUsb() {
  if (UsbHandle != -1)
    if (TFtdiDriver* d = FtdiDriver()) d->Close(UsbHandle);
  UsbHandle = -1;
  ReleaseFtdiDriver();
}

int TSynPlcCom::SetupUsbDevice(intptr_t h) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return 18;
  int s = d->ResetDevice(h);
  uint8_t latency = 0;
  if (d->GetLatencyTimer(h, latency) == 0) s = d->SetLatencyTimer(h, 3);
  s = d->SetDataCharacteristics8E1(h);
  s = d->SetFlowControlNone(h);
  s = d->SetBaudRate(h, 921600);
  return s;
}

int TSynPlcCom::PurgeUsb(intptr_t h) {
  if (h == -1) return 0;
  TFtdiDriver* d = FtdiDriver();
  return d == nullptr ? 18 : d->Purge(h);
}

int TSynPlcCom::ProbeUsb(intptr_t h, uint8_t plcAddress) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return 18;
  SetupUsbDevice(h);
  int s = PurgeUsb(h);
  if (s != 0) return s;
  const uint8_t probe[6] = {0x10, plcAddress, 0x7E, 0x69, static_cast<uint8_t>(plcAddress + 0x7E + 0x69), 0x16};
  int result = 0;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t written = 0;
    result = d->Write(h, probe, sizeof probe, written);
    if (result != 0) continue;
    SleepMs(500);
    std::size_t waiting = 0;
    result = d->GetQueueStatus(h, waiting);
    if (result != 0) continue;
    if (waiting != 6) {
      result = 6;
      continue;
    }
    uint8_t answer[6];
    std::size_t read = 0;
    result = d->Read(h, answer, sizeof answer, read);
    if (result == 0 && read < 6) result = 4;
  }
  return result;
}

TStatus TSynPlcCom::SendMessUsb(uint8_t service) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return LinkNotConnected();
  std::size_t n = MakeFrame(service, FUsbTx.data());
  if (n == 0) return LinkTransferFailed("service " + std::to_string(service) + " has no request frame");
  std::size_t written = 0;
  int s = d->Write(UsbHandle, FUsbTx.data(), n, written);
  if (s != 0) return LinkTransferFailed("the USB adapter's write failed with status " + std::to_string(s));
  TxBytes += static_cast<uint32_t>(n);
  return {};
}

TStatus TSynPlcCom::RecMessUsb() {
  if (PlcAddress == 127) {
    RxLen = 0;
    return {};
  }
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return LinkNotConnected();
  std::size_t last = 0;
  for (int poll = 0; poll < 100; ++poll) {
    std::size_t waiting = 0;
    if (d->GetQueueStatus(UsbHandle, waiting) == 0 && waiting != 0 && waiting == last) {
      // Never more than the receive buffer holds; a longer answer is no frame of ours.
      std::size_t want = waiting < FUsbRx.size() ? waiting : FUsbRx.size();
      std::size_t read = 0;
      if (d->Read(UsbHandle, FUsbRx.data(), want, read) == 0) {
        if (CheckReply(FUsbRx.data(), read)) return {};
        return LinkNoAnswer("the reply failed its check");
      }
    }
    last = waiting;
    SleepMs(5);
  }
  return LinkNoAnswer("no reply came");
}

TStatus TSynPlcCom::CommunicUsb(uint8_t service) {
  if (Kind != 'U') return LinkNotConnected();
  std::memcpy(FUsbTx.data() + 8, TxData.data(), TxLen > PLC_DATA_SIZE ? PLC_DATA_SIZE : TxLen);
  if (TStatus sent = SendMessUsb(service); !sent) return sent.Failure();
  if (TStatus received = RecMessUsb(); !received) return received.Failure();
  std::memcpy(RxData.data(), FUsbRx.data() + 7, RxLen);
  return {};
}
