// USB transport of the link through an FTDI adapter.
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "link/FtdiDriver.h"
#include "link/LinkFailure.h"
#include "link/Synplccom.h"
#include "platform/Tick.h"

namespace {
constexpr int kNoDriver = 18;  // the link's own status: the driver could not be loaded

// `what` with the status number behind it.
TFailure WithStatus(TFailure reason, const std::string& what, int status) {
  // The text replaces any detail the reason already carried, while the rest of the failure stays
  // as its maker set it. With status 2 the detail reads "no USB adapter was found (status 2)".
  reason.Detail = what + " (status " + std::to_string(status) + ")";
  return reason;
}
// A driver call that failed: what it was for, what the status means and its number.
TFailure DriverFailed(const std::string& what, int status, TFailure reason = LinkTransferFailed({})) {
  // Without a reason of its own the failure counts as a failed transfer; a caller that was still
  // connecting passes another kind.
  return WithStatus(std::move(reason), what + ": " + FtdiStatusText(status), status);
}
TFailure NoDriver() {
  return WithStatus(LinkNotConnected(), "the USB adapter's driver could not be loaded", kNoDriver);
}
}  // namespace

// Tries the adapters in index order and keeps the first that passes the probe; only then is its
// handle stored in UsbHandle. Each failed adapter overwrites the detail of the one before, so the
// final message tells of the last one only.
TStatus TSynPlcCom::OpenComUsb(uint8_t plcAddress) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return NoDriver();
  int count = 0;
  // A driver status of 0 means success, here and in the other calls.
  if (int status = d->ListDevices(count); status != 0)
    return DriverFailed("the USB adapters could not be listed", status, LinkNotConnected());
  if (count == 0) return WithStatus(LinkNotConnected(), "no USB adapter was found", 2);
  std::string last;
  for (int i = 0; i < count; ++i) {
    intptr_t h = -1;
    if (int opened = d->Open(i, h); opened == 0) {
      if (int info = d->GetDeviceInfo(h); info != 0) {
        last = DriverFailed("adapter " + std::to_string(i + 1) + " gave no device information", info).Detail;
      } else if (TStatus probed = ProbeUsb(h, plcAddress); !probed) {
        last = "adapter " + std::to_string(i + 1) + ": " + probed.Failure().Detail;
      } else {
        UsbHandle = h;
        return {};
      }
      // Reached only when the device information or the probe failed, since success has already
      // returned. The handle is closed before the next adapter is tried, so none stays open.
      d->Close(h);
    } else {
      last = DriverFailed("adapter " + std::to_string(i + 1) + " did not open", opened).Detail;
    }
    UsbHandle = -1;
  }
  // Status numbers can follow each other, as the inner detail already carries its own: "...;
  // adapter 1: 0 bytes of the 6 of the probe's answer came (status 6) (status 3)".
  return WithStatus(LinkNoAnswer(), "no USB adapter answered the probe; " + last, 3);
}

// Can be called again without harm to the handle: once it is -1 the close is skipped. The driver
// is released last because closing the handle still needs it.
void TSynPlcCom::CloseComUsb() {
  if (UsbHandle != -1)
    if (TFtdiDriver* d = FtdiDriver()) d->Close(UsbHandle);
  UsbHandle = -1;
  ReleaseFtdiDriver();
}

// Prepares an opened adapter for the link. ProbeUsb calls it before each probe and drops its
// result.
TStatus TSynPlcCom::SetupUsbDevice(intptr_t h) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return NoDriver();
  // Every step is tried; the first that failed is told.
  std::optional<TFailure> failed;
  // The driver call is an argument and so runs before this is entered; an earlier failure
  // therefore does not stop the later settings from being made.
  auto step = [&failed](const char* what, int status) {
    if (status != 0 && !failed) failed = DriverFailed(what, status);
  };
  step("the adapter was not reset", d->ResetDevice(h));
  uint8_t latency = 0;
  // The latency is set only on an adapter that lets it be read; a failed read is not counted as a
  // failed step.
  if (d->GetLatencyTimer(h, latency) == 0) step("the adapter's latency was not set", d->SetLatencyTimer(h, 3));
  step("the adapter's character format was not set", d->SetDataCharacteristics8E1(h));
  step("the adapter's flow control was not set", d->SetFlowControlNone(h));
  step("the adapter's baud rate was not set", d->SetBaudRate(h, 921600));
  if (failed) return *failed;
  return {};
}

// A handle of -1 means there is nothing to purge and counts as success.
TStatus TSynPlcCom::PurgeUsb(intptr_t h) {
  if (h == -1) return {};
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return NoDriver();
  if (int status = d->Purge(h); status != 0) return DriverFailed("the adapter's buffers were not purged", status);
  return {};
}

// Decides whether a controller answers behind an opened adapter: sets it up, empties its buffers,
// then sends a six-byte probe and expects six bytes back. It works on the handle passed in, as
// UsbHandle is not set until the probe has succeeded.
TStatus TSynPlcCom::ProbeUsb(intptr_t h, uint8_t plcAddress) {
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return NoDriver();
  // An adapter that could not be set up fails the probe below, which tells.
  SetupUsbDevice(h).Ignore();
  if (TStatus purged = PurgeUsb(h); !purged) return purged.Failure();
  // The fifth byte is the low eight bits of the sum of the three before it. For address 1 that is
  // 1 + 126 + 105 = 232, or 0xE8; for address 30 the sum 261 wraps to 5.
  const uint8_t probe[6] = {0x10, plcAddress, 0x7E, 0x69, static_cast<uint8_t>(plcAddress + 0x7E + 0x69), 0x16};
  // The second pass decides.
  std::optional<TFailure> failed;
  for (int pass = 0; pass < 2; ++pass) {
    // Forgets the first pass's failure, so an adapter that misses the first probe but answers the
    // second is accepted.
    failed.reset();
    std::size_t written = 0;
    if (int status = d->Write(h, probe, sizeof probe, written); status != 0) {
      failed = DriverFailed("the probe was not written", status);
      continue;
    }
    // The queue is looked at once after this wait, not polled, so an answer has half a second to
    // arrive. A silent adapter costs about a second over both passes.
    SleepMs(500);
    std::size_t waiting = 0;
    if (int status = d->GetQueueStatus(h, waiting); status != 0) {
      failed = DriverFailed("the adapter's queue was not read", status);
      continue;
    }
    // Exactly six bytes must be waiting; a longer answer fails just as a shorter one does.
    if (waiting != 6) {
      failed = WithStatus(LinkNoAnswer(), std::to_string(waiting) + " bytes of the 6 of the probe's answer came", 6);
      continue;
    }
    uint8_t answer[6];
    std::size_t read = 0;
    if (int status = d->Read(h, answer, sizeof answer, read); status != 0)
      failed = DriverFailed("the probe's answer was not read", status);
    else if (read < 6)
      failed = WithStatus(LinkNoAnswer(), std::to_string(read) + " bytes of the 6 of the probe's answer were read", 4);
  }
  if (failed) return *failed;
  return {};
}

// Expects the request data already in FUsbTx, where CommunicUsb puts it, and has MakeFrame
// complete the frame in that same buffer.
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

// Polls until the number of waiting bytes has stopped growing, then reads them and has them
// checked as one reply.
TStatus TSynPlcCom::RecMessUsb() {
  // No reply is awaited for address 127. Setting RxLen to 0 makes CommunicUsb copy nothing from
  // the receive buffer.
  if (PlcAddress == 127) {
    RxLen = 0;
    return {};
  }
  TFtdiDriver* d = FtdiDriver();
  if (d == nullptr) return LinkNotConnected();
  std::size_t last = 0;
  // A hundred polls with 5 ms between them give a silent controller at least half a second.
  for (int poll = 0; poll < 100; ++poll) {
    std::size_t waiting = 0;
    // The reply counts as complete when two polls in a row see the same non-zero count. With
    // counts of 0, 12, 30 and 30 the read happens at the fourth poll.
    if (d->GetQueueStatus(UsbHandle, waiting) == 0 && waiting != 0 && waiting == last) {
      // Never more than the receive buffer holds; a longer answer is no frame of ours.
      std::size_t want = waiting < FUsbRx.size() ? waiting : FUsbRx.size();
      std::size_t read = 0;
      if (d->Read(UsbHandle, FUsbRx.data(), want, read) == 0) {
        if (CheckReply(FUsbRx.data(), read)) return {};
        // A reply that fails its check ends the exchange at once; only a failed read goes on to
        // another poll.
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
  // The data must be in place before SendMessUsb builds the frame around it. The length is cut to
  // PLC_DATA_SIZE so that the copy stays bounded whatever TxLen says.
  std::memcpy(FUsbTx.data() + 8, TxData.data(), TxLen > PLC_DATA_SIZE ? PLC_DATA_SIZE : TxLen);
  if (TStatus sent = SendMessUsb(service); !sent) return sent.Failure();
  if (TStatus received = RecMessUsb(); !received) return received.Failure();
  // Comes only after a successful receive, as RxLen has to describe this reply. Reply data starts
  // at byte 7, request data at byte 8.
  std::memcpy(RxData.data(), FUsbRx.data() + 7, RxLen);
  return {};
}
