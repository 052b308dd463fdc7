/*
 * Carries one request to the controller and its reply back over a serial, Ethernet or USB link.
 * Open checks the texts it is given, sets the addresses and the kind of link, and has Start open
 * the transport. After that Communic hands each request in TxData to the transport of that kind,
 * and RxData and RxLen hold the reply. MakeFrame and CheckReplyFrame define the frame around the
 * data. Close returns the object to the kind 'O', in which every exchange fails as not connected.
 */
#include "link/Synplccom.h"
#include "platform/Tick.h"

#include "link/LinkFailure.h"
#include "link/SerialLine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/Numbers.h"

uint32_t RegisterPlcComCycleMessage() {
  // Registered window messages live in 0xC000-0xFFFF; this process registers only this one.
  return 0xC001;
}

// An unknown service gives 0, from which MakeFrame knows to build no frame. Address 127 replaces
// the code of the known services with 0x64, but changes neither the 0 nor the 0x69 of service 255.
uint8_t ServiceFunctionCode(uint8_t service, uint8_t plcAddress) {
  uint8_t fc = 0;
  switch (service) {
    case 3: case 5: case 8: case 9: case 12: case 16: case 17: case 34:
      fc = 0x63;
      break;
    case 1: case 2: case 4: case 6: case 7: case 10: case 11: case 13: case 35: case 40: case 48:
    case 130: case 132: case 133: case 135:
      fc = 0x6C;
      break;
    case 255:
      return 0x69;
    default:
      return 0;
  }
  return plcAddress == 127 ? 0x64 : fc;
}

uint32_t SwapBytes32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

namespace {
void SwapWordAt(uint8_t* p) { std::swap(p[0], p[1]); }
}  // namespace

// The block is a word followed by 128 entries of 8 bytes, so it must hold 1026 bytes. In each
// entry the first four bytes and the last two are reversed; bytes 4 and 5 stay as they are.
bool SwapErrorHistory(uint8_t* block) {
  SwapWordAt(block);
  for (int i = 0; i < 128; ++i) {
    uint8_t* r = block + 2 + 8 * i;
    std::swap(r[0], r[3]);
    std::swap(r[1], r[2]);
    SwapWordAt(r + 6);
  }
  return true;
}

// Odd lengths are rounded up before 42 is added: 19 gives 62, while anything up to 18 gives 60.
uint32_t EthFrameBytes(uint32_t n) { return n <= 18 ? 60 : n + (n & 1) + 42; }

// Fills the six bytes before the frame, the sequence low byte first but the length high byte
// first. The result is made even with a zero byte that the length field leaves out: a frame of 11
// bytes is entered as 11 and gives 18. The buffer needs room for that byte.
uint32_t FinishEthDatagram(uint8_t* d, uint16_t sequence, std::size_t frameLength) {
  d[0] = static_cast<uint8_t>(sequence & 0xFF);
  d[1] = static_cast<uint8_t>(sequence >> 8);
  d[2] = 0x02;
  d[3] = 0x00;
  d[4] = static_cast<uint8_t>(frameLength >> 8);
  d[5] = static_cast<uint8_t>(frameLength & 0xFF);
  uint32_t length = static_cast<uint32_t>(frameLength + 6);
  if (length & 1) d[length++] = 0;
  return length;
}

void NormalizeIPText(std::string& text) {
  int part[4];
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') return;
      ++pos;
    }
    std::size_t start = pos;
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
    }
    if (pos == start) return;
    part[i] = static_cast<int>(value);
  }
  text = IntToStr(part[0]) + "." + IntToStr(part[1]) + "." + IntToStr(part[2]) + "." + IntToStr(part[3]);
}

TSynPlcCom::TSynPlcCom() {
  using namespace std::chrono;
  double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  // Time is kept in days with 1 January 1970 as day 25569; noon of that day would be 25569.5. The
  // clock is read in UTC.
  StartTime = seconds / 86400.0 + 25569.0;
}

TSynPlcCom::~TSynPlcCom() { Close(); }

// Returns the frame's length, or 0 for an unknown service. The length byte counts the two
// addresses, the function code, the service and the data, and the sum covers the same bytes.
// Service 3 without data from 126 to 2 has length byte 4, sum 2+126+99+3 = 230 and 10 bytes in
// all. Data beyond PLC_DATA_SIZE are cut off.
std::size_t TSynPlcCom::MakeFrame(uint8_t service, uint8_t* buffer) const {
  uint8_t fc = ServiceFunctionCode(service, PlcAddress);
  if (fc == 0) return 0;
  if (service == 255) {
    buffer[0] = 0x10;
    buffer[1] = PlcAddress;
    buffer[2] = OwnAddress;
    buffer[3] = 0x69;
    buffer[4] = static_cast<uint8_t>(PlcAddress + OwnAddress + 0x69);
    buffer[5] = 0x16;
    return 6;
  }
  std::size_t len = TxLen > PLC_DATA_SIZE ? PLC_DATA_SIZE : TxLen;
  uint8_t l = static_cast<uint8_t>(len + 4);
  buffer[0] = 0x68;
  buffer[1] = l;
  buffer[2] = l;
  buffer[3] = 0x68;
  buffer[4] = PlcAddress;
  buffer[5] = OwnAddress;
  buffer[6] = fc;
  buffer[7] = service;
  uint8_t sum = 0;
  for (std::size_t i = 4; i < 8 + len; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
  buffer[8 + len] = sum;
  buffer[9 + len] = 0x16;
  return len + 10;
}

// Accepts a single byte 0xE5, a short frame without data or a long frame with data. Addresses are
// the reverse of the request's, with this station first. A reply has no service byte, so its
// length byte is 3 more than the data: 5 means 2 bytes of data and a frame of 11. On a refusal
// dataLength is not touched.
bool CheckReplyFrame(const uint8_t* b, std::size_t length, uint8_t own, uint8_t plc, uint16_t& dataLength) {
  if (length >= 1 && b[0] == 0xE5) {
    dataLength = 0;
    return true;
  }
  if (length >= 6 && b[0] == 0x10) {
    uint8_t fc = b[3];
    if (b[1] != own || b[2] != plc || (fc != 0x00 && fc != 0x08)) return false;
    if (b[4] != static_cast<uint8_t>(own + plc + fc) || b[5] != 0x16) return false;
    dataLength = 0;
    return true;
  }
  if (length >= 9 && b[0] == 0x68 && b[3] == 0x68) {
    std::size_t l = b[1];
    if (b[2] != l || l < 3) return false;
    std::size_t data = l - 3;
    // The reply must lie within what was received and its data must fit the reply area.
    if (data > PLC_DATA_SIZE || l + 6 > length) return false;
    if (b[4] != own || b[5] != plc) return false;
    uint8_t fc = b[6];
    if (fc != 0x00 && fc != 0x08) return false;
    uint8_t sum = static_cast<uint8_t>(fc + plc + own);
    for (std::size_t i = 0; i < data; ++i) sum = static_cast<uint8_t>(sum + b[7 + i]);
    if (b[7 + data] != sum || b[8 + data] != 0x16) return false;
    dataLength = static_cast<uint16_t>(data);
    return true;
  }
  return false;
}

bool TSynPlcCom::CheckReply(const uint8_t* b, std::size_t length) {
  uint16_t data = 0;
  if (!CheckReplyFrame(b, length, OwnAddress, PlcAddress, data)) return false;
  RxLen = data;
  return true;
}

// A link holds one limit; a second call replaces the first and starts counting anew.
void TSynPlcCom::LimitWaits(uint32_t ms) {
  FLimited = true;
  FLimitStart = GetTickCount();
  FLimitMs = ms;
}

// A limit of 0 ms has passed at once, and without a limit this is never true.
bool TSynPlcCom::WaitLimitPassed() const {
  return FLimited && TicksSince(FLimitStart, GetTickCount()) >= FLimitMs;
}

// The limit lasts as long as this object, so it also ends when the caller returns early.
TWaitLimit::TWaitLimit(TSynPlcCom& link, uint32_t ms) : FLink(link) { FLink.LimitWaits(ms); }

TWaitLimit::~TWaitLimit() { FLink.ClearWaitLimit(); }

// The limit is only tested before sending, and a request refused by it gives no notice to the
// window. After an exchange the window is told whether it succeeded or not. A failure always
// leaves RxLen at 0, so that an old reply is not taken for a new one.
TStatus TSynPlcCom::Communic(uint8_t service) {
  if (WaitLimitPassed()) {
    RxLen = 0;
    return LinkNoAnswer("the exchange's time ran out before service " + std::to_string(service) + " was sent");
  }
  RxLen = PLC_DATA_SIZE;
  TStatus result = [&]() -> TStatus {
    switch (Kind) {
      case 'C':
        return CommunicSerial(service);
      case 'E':
        return CommunicEth(service, true);
      case 'U':
        return CommunicUsb(service);
      default:
        return LinkNotConnected();
    }
  }();
  if (NotifyWnd != nullptr) {
    NotifyWnd->Send(WM_TIMECHANGE, 0, 0);
    if (CycleMessage != 0) NotifyWnd->Send(CycleMessage, 2, static_cast<intptr_t>(RxLen) + TxLen);
  }
  if (!result) RxLen = 0;
  return result;
}

// Sends the data in pieces of 242 bytes and joins the replies: 500 bytes go out as 242, 242 and
// 16. Empty data still send one request. If a piece fails, the reply keeps its old contents and
// replyLength is 0, though earlier pieces have already been sent.
TStatus TSynPlcCom::CommunicBuffer(uint8_t service, const uint8_t* data, std::size_t size,
                                   std::size_t& replyLength, std::vector<uint8_t>& reply) {
  constexpr std::size_t chunk = 242;
  replyLength = 0;
  std::vector<uint8_t> gathered;
  std::size_t done = 0;
  do {
    std::size_t n = size - done < chunk ? size - done : chunk;
    if (n > 0) std::memcpy(TxData.data(), data + done, n);
    TxLen = static_cast<uint16_t>(n);
    if (TStatus sent = Communic(service); !sent) return sent.Failure();
    gathered.insert(gathered.end(), RxData.begin(), RxData.begin() + RxLen);
    done += n;
  } while (done < size);
  replyLength = gathered.size();
  reply = std::move(gathered);
  return {};
}

TFailure LinkSystemError(const char* call, int error) {
  return LinkTransferFailed(std::string(call) + ": " + std::generic_category().message(error));
}

namespace {
// An opening refused before anything was opened: its code and what was wrong.
TFailure OpenRefused(int code, const std::string& what) {
  TFailure refused = LinkNotConnected();
  refused.Detail = "code " + std::to_string(code) + ", " + what;
  return refused;
}
}  // namespace

// The first letter chooses the link: E for Ethernet, U for USB, anything else is read as a serial
// port. Each refusal has its own code in the detail text. A serial link's fields are set only
// after all its checks, so a refusal there changes nothing.
TStatus TSynPlcCom::Open(const std::string& kindText, const std::string& parameterText, uint16_t port,
                         const std::string& addressText) {
  if (kindText.empty()) return OpenRefused(2, "no kind of link named");
  if (addressText.empty()) return OpenRefused(5, "no station address");
  char k = kindText[0];
  long long address = ParseInt(addressText).value_or(0);
  if (k == 'E' || k == 'e') {
    if (parameterText.empty()) return OpenRefused(4, "no controller address");
    std::string local;
    if (!GetLocalIP(local, parameterText)) return OpenRefused(6, "no local address reaches " + parameterText);
    if (!SetEthTarget(local, parameterText)) return OpenRefused(7, "no target for " + parameterText);
    if (port != 0) Port = port;
  } else if (k == 'U' || k == 'u') {
    Kind = 'U';
    OwnAddress = 124;
    PlcAddress = static_cast<uint8_t>(address);
  } else {
    if (parameterText.empty()) return OpenRefused(3, "no baud rate");
    // Reads digits from a position up to the first other character; stopping once the value
    // reaches a million keeps a long row of digits from overflowing.
    auto leadingNumber = [](const std::string& t, std::size_t from) {
      long long v = 0;
      for (std::size_t i = from; i < t.size() && t[i] >= '0' && t[i] <= '9' && v < 1000000; ++i)
        v = v * 10 + (t[i] - '0');
      return v;
    };
    long long com = leadingNumber(kindText, 0);
    // The port may be a bare number or follow three letters: both 3 and COM3 give 3.
    if (com == 0) com = leadingNumber(kindText, 3);
    if (com < 1 || com > 6) return OpenRefused(2, kindText + " names no serial port COM1 to COM6");
    // Compared in hundreds, so 19200 is looked up as 192. The last two digits are lost, and 9650
    // would open at 9600.
    long long rate = leadingNumber(parameterText, 0) / 100;
    switch (rate) {
      case 12: case 24: case 48: case 96: case 192: case 384: case 576: case 1152:
        break;
      default:
        return OpenRefused(3, "no baud rate the link has in " + parameterText);
    }
    uint8_t plc = static_cast<uint8_t>(address);
    if ((plc >= 121 && plc <= 127) || plc > 250) return OpenRefused(5, "station address " + addressText + " is not allowed");
    ComPort = static_cast<int32_t>(com);
    BaudRate = static_cast<int32_t>(rate * 100);
    OwnAddress = 126;
    PlcAddress = plc;
    Kind = 'C';
  }
  if (TStatus started = Start(); !started) {
    // Start may have opened the transport before it failed, so it is closed again; the failure
    // itself is kept in started.
    Close();
    TFailure failed = started.Failure();
    failed.Detail = "code 1, " + failed.Detail;
    return failed;
  }
  return {};
}

TStatus TSynPlcCom::Start() {
  CycleMessage = RegisterPlcComCycleMessage();
  switch (Kind) {
    case 'C': {
      if (OpenComSerial()) return {};
      TFailure closed = LinkNotConnected();
      closed.Detail = "serial port COM" + std::to_string(ComPort) + " could not be opened";
      if (ComPort >= 1 && ComPort <= 6) closed.Detail += " (" + ComDevices[ComPort - 1] + ")";
      return closed;
    }
    case 'E': {
      if (!OpenComEth()) {
        TFailure closed = LinkNotConnected();
        closed.Detail = "no socket to " + PlcIP + " port " + std::to_string(Port) + " could be opened";
        return closed;
      }
      // An open socket does not show that the controller is there, so service 255 must be answered
      // within three tries; the last failure is reported. These requests go past Communic and
      // therefore send no notices.
      TFailure unanswered = LinkNoAnswer();
      for (int i = 0; i < 3; ++i) {
        TxLen = 0;
        TStatus answered = CommunicEth(255, true);
        if (answered) return {};
        unanswered = answered.Failure();
      }
      unanswered.Detail = "the start-up request: " + unanswered.Detail;
      return unanswered;
    }
    case 'U':
      return OpenComUsb(PlcAddress);
    default: {
      TFailure unknown = LinkNotConnected();
      unknown.Detail = "no kind of link to start";
      return unknown;
    }
  }
}

// The window is forgotten first, so no notice goes to it from here on. A second call is harmless,
// as the kind is then 'O' and only transports still open are closed.
void TSynPlcCom::Close() {
  NotifyWnd = nullptr;
  switch (Kind) {
    case 'C':
      CloseComSerial();
      break;
    case 'E':
      CloseComEth();
      break;
    case 'U':
      CloseComUsb();
      break;
    default:
      break;
  }
  // A failed start may leave a transport half open whatever the kind says.
  if (FSerial != nullptr) CloseComSerial();
  if (FSocket >= 0) CloseComEth();
  Kind = 'O';
}
