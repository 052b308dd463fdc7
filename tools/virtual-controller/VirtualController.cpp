/*
 * Answers link-protocol requests from an in-memory controller and spoils replies on demand. A
 * datagram is cut into requests, these go to the handlers registered for their services, and the
 * reply frames are gathered into one datagram; pending faults act first on single frames, then on
 * the whole. Held and kept replies carry over to later calls. FLock guards the memory, handlers,
 * faults and logs; handlers and filters run while it is held, so they must not call the public
 * methods that take it.
 */
#include "VirtualController.h"

#include "VcClock.h"
#include "VcDefaultState.h"

namespace {
// The longest reply frame: 252 data bytes.
constexpr std::size_t kLongestReplyFrame = 261;
}  // namespace
#include "VcState.h"

// None and Damaged both end in the default state; only Loaded keeps what LoadVcState put into
// FMemory. The damaged case is remembered because SaveState has to refuse it later.
TVirtualController::TVirtualController(std::string stateDir, bool softwareController) : FStateDir(std::move(stateDir)) {
  RegisterStatusServices(*this);
  RegisterAreaServices(*this);
  RegisterControllerServices(*this);
  RegisterConditionServices(*this, FConditions);
  TVcStateLoad load = FStateDir.empty() ? TVcStateLoad::None : LoadVcState(FStateDir, FMemory);
  FStateDamaged = load == TVcStateLoad::Damaged;
  if (load != TVcStateLoad::Loaded) BuildDefaultState(FMemory, softwareController);
}

void TVirtualController::SetBusUnitHandler(TVcBusUnitHandler handler) {
  SetHandler(48, [h = std::move(handler)](TVcMemory&, const TVcRequest& r) {
    if (r.Function != 0x6C && r.Function != 0x64) return TVcReply::Refused();
    return h ? h(r.Data) : TVcReply::Ack();
  });
}

bool TVirtualController::SaveState(std::string* error) {
  std::lock_guard<std::mutex> g(FLock);
  if (FStateDir.empty()) {
    if (error) *error = "no state folder";
    return false;
  }
  if (FStateDamaged) {
    if (error) *error = "the state file in " + FStateDir + " could not be read; it is left as it is";
    return false;
  }
  return SaveVcState(FStateDir, FMemory, error);
}

void TVirtualController::SetHandler(uint8_t service, TVcHandler handler) {
  if (!handler) {
    SetAnswerer(service, TVcAnswerer());
    return;
  }
  SetAnswerer(service, [h = std::move(handler)](TVcMemory& m, const TVcRequest& r, TVcReply& reply) { reply = h(m, r); });
}

TVcHandler TVirtualController::Handler(uint8_t service) {
  TVcAnswerer answerer = Answerer(service);
  if (!answerer) return TVcHandler();
  // The result owns a copy of the answerer registered at this moment, so a caller can wrap it and
  // register the wrapper for the same service without the wrapper calling itself.
  return [a = std::move(answerer)](TVcMemory& m, const TVcRequest& r) {
    TVcReply reply;
    a(m, r, reply);
    return reply;
  };
}

void TVirtualController::SetAnswerer(uint8_t service, TVcAnswerer answerer) {
  std::lock_guard<std::mutex> g(FLock);
  if (answerer)
    FHandlers[service] = std::move(answerer);
  else
    FHandlers.erase(service);
}

TVcAnswerer TVirtualController::Answerer(uint8_t service) {
  std::lock_guard<std::mutex> g(FLock);
  auto it = FHandlers.find(service);
  return it == FHandlers.end() ? TVcAnswerer() : it->second;
}

std::vector<TVcLoggedDatagram> TVirtualController::DatagramLog() {
  std::lock_guard<std::mutex> g(FLock);
  return FLog.Entries();
}

std::vector<uint16_t> TVirtualController::CommandWords() {
  std::lock_guard<std::mutex> g(FLock);
  return FCommandWords;
}

void TVirtualController::ClearDatagramLog() {
  std::lock_guard<std::mutex> g(FLock);
  FLog.Clear();
}

void TVirtualController::DelayReply(uint32_t ms) {
  std::lock_guard<std::mutex> g(FLock);
  FConditions.ReplyDelayMs = ms;
}

uint32_t TVirtualController::ReplyDelayMs() {
  std::lock_guard<std::mutex> g(FLock);
  return FConditions.ReplyDelayMs;
}

void TVirtualController::SetResetSilence(int32_t ms) {
  std::lock_guard<std::mutex> g(FLock);
  FConditions.ResetSilenceMs = ms;
  FConditions.SilentForever = false;
  FConditions.SilentUntil = {};
}

void TVirtualController::KeepBusyAfterActivate(int32_t reads) {
  std::lock_guard<std::mutex> g(FLock);
  FConditions.BusyReads = reads;
}

void TVirtualController::SetFileStoreLimit(int64_t bytes) {
  std::lock_guard<std::mutex> g(FLock);
  FConditions.FileStoreLimit = bytes;
  FConditions.FileStoreWritten = 0;
}

bool TVirtualController::SetFileStoreSize(uint32_t bytes) {
  if (bytes > MaxFileStoreSize) return false;
  std::lock_guard<std::mutex> g(FLock);
  FMemory.SetFileStoreSize(bytes);
  return true;
}

void TVirtualController::InjectFault(TVcFault fault, int count, int after) {
  std::lock_guard<std::mutex> g(FLock);
  // A second call for the same fault replaces the pending counts instead of adding to them.
  FFaults[fault] = TPending{count, after};
}

void TVirtualController::OmitMultiReplies(unsigned mask) {
  std::lock_guard<std::mutex> g(FLock);
  FOmitMask = mask;
}

void TVirtualController::ClearFaults() {
  std::lock_guard<std::mutex> g(FLock);
  FFaults.clear();
  FFaultFilter = nullptr;
  FOmitMask = 0;
  FHeld.clear();
  FHasHeld = false;
  FAfterNext.clear();
  FHasAfterNext = false;
}

void TVirtualController::WithMemory(const std::function<void(TVcMemory&)>& fn) {
  std::lock_guard<std::mutex> g(FLock);
  fn(FMemory);
}

uint32_t TVirtualController::RequestsReceived() {
  std::lock_guard<std::mutex> g(FLock);
  return FRequests;
}

void TVirtualController::FaultsOnlyFor(std::function<bool(const TVcRequest&)> fits) {
  std::lock_guard<std::mutex> g(FLock);
  FFaultFilter = std::move(fits);
}

bool TVirtualController::FaultFits(const TVcRequest& request) const { return !FFaultFilter || FFaultFilter(request); }

// Uses the fault up as well as testing for it, so callers put it last in their conditions; FLock
// must be held. With count 2 and after 1, the first call only lowers After, the second and third
// return true, and the third removes the entry.
bool TVirtualController::TakeFault(TVcFault fault) {
  auto it = FFaults.find(fault);
  if (it == FFaults.end()) return false;
  if (it->second.After > 0) {
    --it->second.After;
    return false;
  }
  if (--it->second.Count <= 0) FFaults.erase(it);
  return true;
}

// The caller holds FLock. Frames already in `out` stay as they are, which lets a datagram collect
// several replies.
bool TVirtualController::AnswerFrameLocked(const TVcRequest& request, std::vector<uint8_t>& out) {
  TVcReply& reply = FReply;
  reply.Kind = TVcReplyKind::None;
  reply.Data.clear();
  if (request.Service == 9 && request.Data.size() == 2)
    FCommandWords.push_back(static_cast<uint16_t>((request.Data[0] << 8) | request.Data[1]));
  VcRefreshClock(FMemory);
  auto it = FHandlers.find(request.Service);
  // A service without a handler is refused, as is one sent with the wrong function code.
  if (it == FHandlers.end())
    reply.Kind = TVcReplyKind::Refuse;
  else
    it->second(FMemory, request, reply);
  // A broadcast is carried out and never answered.
  if (request.Destination == 127) return false;
  // Reached only past the broadcast return, so a broadcast uses up no fault.
  const bool fits = FaultFits(request);
  if (reply.Kind == TVcReplyKind::Data && fits && TakeFault(TVcFault::AckForData)) {
    reply.Kind = TVcReplyKind::Acknowledge;
    reply.Data.clear();
  }
  // Cut before the frame is built, so its length and check byte agree with the shortened data.
  if (reply.Kind == TVcReplyKind::Data && !reply.Data.empty() && fits && TakeFault(TVcFault::ShortData)) reply.Data.pop_back();
  const std::size_t at = out.size();
  AppendVcReply(reply, request.Source, request.Destination, out);
  const std::size_t size = out.size() - at;
  if (size == 0) return false;
  // A one-byte acknowledge has no function code, length or check byte to spoil; the frame faults
  // stay pending.
  if (size < 6) return true;
  uint8_t* bytes = out.data() + at;
  const bool isLong = bytes[0] == 0x68;
  const std::size_t fcAt = isLong ? 6 : 3;
  const std::size_t checkAt = size - 2;
  if (fits && TakeFault(TVcFault::CorruptFunction)) {
    // With an old code of 0x08 and a check byte of 0x0D, the new check byte is 0x0D - 0x08 + 0x01
    // = 0x06.
    uint8_t old = bytes[fcAt];
    bytes[fcAt] = VC_FC_REFUSE;
    // The check byte follows, so only the function code itself is wrong.
    bytes[checkAt] = static_cast<uint8_t>(bytes[checkAt] - old + VC_FC_REFUSE);
  }
  if (fits && TakeFault(TVcFault::CorruptCheck)) bytes[checkAt] = static_cast<uint8_t>(bytes[checkAt] + 1);
  if (isLong && fits && TakeFault(TVcFault::CorruptLength)) bytes[2] = static_cast<uint8_t>(bytes[2] + 1);
  if (fits && TakeFault(TVcFault::ShortAnswer)) out.resize(out.size() - 3);
  return true;
}

std::vector<TVcDatagram> TVirtualController::AnswerDatagram(const uint8_t* bytes, std::size_t size) {
  std::vector<TVcDatagram> out;
  out.resize(AnswerDatagram(bytes, size, out));
  return out;
}

std::size_t TVirtualController::AnswerDatagram(const uint8_t* bytes, std::size_t size, std::vector<TVcDatagram>& out) {
  std::lock_guard<std::mutex> g(FLock);
  ++FRequests;
  FLog.BeginDatagram();
  std::size_t sent = 0;
  // Hands out the next entry of `out`, keeping its byte buffer from an earlier call. The reference
  // lasts only until the next call, since emplace_back can move the entries.
  auto next = [&]() -> TVcDatagram& {
    if (sent == out.size()) out.emplace_back();
    TVcDatagram& d = out[sent++];
    d.Bytes.clear();
    d.DelayMs = 0;
    d.ThenRefuse = false;
    return d;
  };
  auto sendKept = [&](int delay) {
    TVcDatagram& k = next();
    std::swap(k.Bytes, FAfterNext);
    FAfterNext.clear();
    FHasAfterNext = false;
    k.DelayMs = delay;
  };
  if (size < 6 || bytes[2] != 0x02) return sent;
  std::size_t total = (static_cast<std::size_t>(bytes[4]) << 8) | bytes[5];
  // The stated length cannot reach past what came. Of 20 bytes received, a length of 10 ends the
  // requests at 16 and leaves the rest unread; a length of 30 ends them at 20.
  std::size_t end = 6 + total < size ? 6 + total : size;
  std::size_t count = 0;
  for (std::size_t at = 6; at < end;) {
    if (count == FParsed.size()) FParsed.emplace_back();
    TVcRequest& request = FParsed[count];
    std::size_t used = 0;
    if (ParseVcRequest(bytes + at, end - at, request, used) != TVcParse::Complete) break;
    at += used;
    FLog.Add(request);
    ++count;
  }
  bool fits = false;
  for (std::size_t i = 0; i < count; ++i) fits = fits || FaultFits(FParsed[i]);
  // Tested before any handler runs, so a lost request changes nothing in the memory, though it is
  // already logged.
  if (fits && TakeFault(TVcFault::LoseRequest)) {
    if (FHasHeld) {
      std::swap(next().Bytes, FHeld);
      FHeld.clear();
      FHasHeld = false;
    }
    return sent;
  }
  unsigned omit = FOmitMask;
  FOmitMask = 0;
  if (count >= 2 && fits && TakeFault(TVcFault::OmitReply)) omit |= 0b10;
  std::vector<uint8_t>& reply = FAnswer;
  reply.assign({bytes[0], bytes[1], 0x02, 0x00, 0, 0});
  reply.reserve(6 + count * kLongestReplyFrame + 1);
  bool answered = false;
  // Silence is asked about before each request, since one handled earlier in the same datagram may
  // have started it.
  for (std::size_t i = 0; i < count; ++i) {
    // A restarting controller hears nothing.
    if (FConditions.Silent()) continue;
    const std::size_t at = reply.size();
    // The handler runs before the omit bit is looked at: an omitted request is still carried out
    // and only its reply bytes are cut off. The i < 32 test keeps the shift within the mask's
    // width.
    if (AnswerFrameLocked(FParsed[i], reply) && !(i < 32 && (omit & (1u << i))))
      answered = true;
    else
      reply.resize(at);
  }
  // The length leaves out the header and the filler byte: one frame of 261 bytes makes 267 in all,
  // padded to 268, and the length stays 261 (0x01, 0x05).
  std::size_t frames = reply.size() - 6;
  reply[4] = static_cast<uint8_t>(frames >> 8);
  reply[5] = static_cast<uint8_t>(frames & 0xFF);
  if (reply.size() & 1) reply.push_back(0);
  if (FHasHeld) {
    // Swapped, not copied: the held buffer and the answer's go round between them.
    std::swap(next().Bytes, FHeld);
    FHeld.clear();
    FHasHeld = false;
  }
  // Without an answer the DropReply fault stays pending for a later one.
  if (!answered || (fits && TakeFault(TVcFault::DropReply))) return sent;
  if (fits && TakeFault(TVcFault::HoldReply)) {
    std::swap(FHeld, reply);
    FHasHeld = true;
    return sent;
  }
  // A fault's delay takes the place of the configured one: 200 ms with LateReply becomes 1500, not
  // 1700. When LateReply is taken, DelayReply stays pending.
  int delay = static_cast<int>(FConditions.ReplyDelayMs);
  if (fits && TakeFault(TVcFault::LateReply))
    delay = VC_LATE_MS;
  else if (fits && TakeFault(TVcFault::DelayReply))
    delay = VC_DELAY_MS;
  if (fits && TakeFault(TVcFault::EmptyDatagram)) next().DelayMs = delay;
  if (fits && TakeFault(TVcFault::ReorderReply)) {
    // If a reply is already kept, that one is sent now and this one takes its place.
    std::vector<uint8_t> kept = reply;
    if (FHasAfterNext) sendKept(delay);
    FAfterNext = std::move(kept);
    FHasAfterNext = true;
    return sent;
  }
  // These three can act together. The copies are made before the swap below, which takes the bytes
  // out of `reply`.
  const bool duplicate = fits && TakeFault(TVcFault::DuplicateReply);
  const bool twice = fits && TakeFault(TVcFault::DuplicateRequest);
  const bool refuse = fits && TakeFault(TVcFault::RefuseAfter);
  if (duplicate) {
    FHeld = reply;
    FHasHeld = true;
  }
  if (twice) {
    TVcDatagram& first = next();
    first.Bytes = reply;
    first.DelayMs = delay;
  }
  TVcDatagram& d = next();
  std::swap(d.Bytes, reply);
  d.DelayMs = delay;
  d.ThenRefuse = refuse;
  if (FHasAfterNext) sendKept(delay);
  return sent;
}

// With no datagram around the frame, only DropReply, HoldReply and the single-frame faults act
// here; the other faults stay pending and no delay is applied.
std::vector<uint8_t> TVirtualController::AnswerSerial(const TVcRequest& request) {
  std::lock_guard<std::mutex> g(FLock);
  ++FRequests;
  FLog.BeginDatagram();
  FLog.Add(request);
  std::vector<uint8_t> out;
  if (FConditions.Silent()) return out;
  if (FHasHeld) {
    out = std::move(FHeld);
    FHeld.clear();
    FHasHeld = false;
  }
  const bool fits = FaultFits(request);
  std::vector<uint8_t> reply;
  if (!AnswerFrameLocked(request, reply) || (fits && TakeFault(TVcFault::DropReply))) return out;
  if (fits && TakeFault(TVcFault::HoldReply)) {
    FHeld = std::move(reply);
    FHasHeld = true;
    return out;
  }
  out.insert(out.end(), reply.begin(), reply.end());
  return out;
}

// Copied under the lock, so later activations do not change the caller's list.
std::vector<std::string> TVirtualController::ActivationReport() {
  std::vector<std::string> report;
  WithMemory([&](TVcMemory& m) { report = m.ActivationReport; });
  return report;
}

int TVirtualController::Activations() {
  int n = 0;
  WithMemory([&](TVcMemory& m) { n = m.Activations; });
  return n;
}
