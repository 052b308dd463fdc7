// The thread object: construction and end, connecting, the state, subscriptions and queued reads.
#include "link/Plccommthread.h"

#include <cctype>
#include <cstring>

#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/SubscriptionRegistry.h"
#include "link/PlcServices.h"
#include "platform/ByteOrder.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace {
// The cast to unsigned char comes first because std::toupper is undefined for a negative char,
// which a letter outside ASCII can be.
std::string TrimUpper(const std::string& text) {
  std::string t = Trim(text);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}
}  // namespace

// The software form differs in the four states from csHalt on; csNoComm and csCommErr read the
// same for both. A value outside the enumeration falls through to the empty text.
const char* CommStateText(TCommState state, bool software) {
  switch (state) {
    case csNoComm: return " NOComm ";
    case csCommErr: return " CommErr ";
    case csHalt: return software ? " HALTs " : " HALT ";
    case csRun: return software ? " RUNs " : " RUN ";
    case csErr: return software ? " ERRs " : " ERR ";
    case csTry: return software ? " TRYs " : " TRY ";
  }
  return "";
}

TPLCCommThread::TPLCCommThread(TMessageTarget* mainWnd, TMessagePump* pump)
    : FMainWnd(mainWnd),
      FPump(pump),
      FSubscriptions(std::make_shared<TSubscriptionRegistry>(pump)),
      RegisterMirror(REGISTER_MIRROR_SIZE, 0),
      ImageRequests(2 * IMAGE_PAGES) {
  // Output page i sits at index i and input page i at 41 + i, both starting at byte 200 * i: input
  // page 3 is record 44 and starts at 600. A read takes 207 bytes where pages are 200 apart, so a
  // full page also carries the first 7 bytes of the next.
  for (std::size_t i = 0; i < IMAGE_PAGES; ++i) {
    const auto address = static_cast<uint32_t>(IMAGE_PAGE_BYTES * i);
    for (std::size_t k = 0; k < 2; ++k)
      ImageRequests[i + k * IMAGE_PAGES] =
          AreaReadRequest(k == 0 ? paY : paX, address, static_cast<uint8_t>(IMAGE_PAGE_READ));
  }
  FStatusRequest.Service = plcservice::StatusWord;
  FSystemRequest = AreaReadRequest(paS, 0, static_cast<uint8_t>(SYSTEM_BLOCK_SIZE));
  FMapPointerRequest = AreaReadRequest(paR, 0, 2);
}

TPLCCommThread::~TPLCCommThread() {
  FTerminated = true;
  // FTerminated alone leaves the loop alive while the link is held; this second flag ends it
  // regardless, so a holder that never finishes cannot block the destructor.
  FDestroying = true;
  if (FThread.joinable()) {
    // The loop may be inside a Send to a window of this thread: keep serving it until the loop ends.
    while (!eventFinished.IsSet()) {
      if (FPump != nullptr) FPump->Pump(2);
      eventFinished.Wait(2);
    }
    // The event is set shortly before Execute returns, so the join is still needed. The link is
    // closed after it, when the loop can no longer be using it.
    FThread.join();
  }
  Link.Close();
}

void TPLCCommThread::Start() {
  // A loop that has ended but was not joined still counts as started, so a new start needs End to
  // have succeeded first.
  if (FThread.joinable()) return;
  FThread = std::thread([this] { Execute(); });
  // Known before Start returns, so before any caller on this thread can ask for access.
  FLoopId = FThread.get_id();
}

// The loop goes on while exclusive access is held, so a caller that still holds it waits here
// until the timeout. After false the thread is still joinable, and End can be called again.
bool TPLCCommThread::End(uint32_t timeoutMs) {
  Terminate();
  if (!FThread.joinable()) return true;
  if (!WaitWithMessages(eventFinished, timeoutMs, FPump)) return false;
  FThread.join();
  return true;
}

intptr_t TPLCCommThread::SendNotice(TMessageTarget* target, uint32_t msg, uintptr_t wParam) {
  if (target == nullptr) return 0;
  return target->Send(msg, wParam, 0);
}

void TPLCCommThread::NotifyState() { SendNotice(FMainWnd, WM_COMM_STATE, reinterpret_cast<uintptr_t>(this)); }

TFailure TPLCCommThread::Failed(TFailure failure) {
  LogMessage("TPLCCommThread", failure.Detail);
  return failure;
}

void TPLCCommThread::SizeImagePages() {
  // A page never reads past its area: the last page of an 8,192-byte area is 192 bytes, and a page
  // that starts past the area's end is not read at all.
  const TMemoryAreaMap& map = Link.GetMemoryMap();
  for (std::size_t k = 0; k < 2; ++k) {
    // A size of 0 sets no limit and leaves the full 207 bytes. With 1,000 bytes, page 4 starts at
    // 800 and gets 200, while page 5 starts at 1,000 and gets 0. The length is worked out afresh
    // from 207 on every call, so a larger area after a new connection gets its full pages back.
    uint32_t size = k == 0 ? map.YSize : map.XSize;
    for (std::size_t i = 0; i < IMAGE_PAGES; ++i) {
      TPlcRequest& r = ImageRequests[i + k * IMAGE_PAGES];
      uint32_t n = static_cast<uint32_t>(IMAGE_PAGE_READ);
      if (size != 0) n = r.Address >= size ? 0 : std::min<uint32_t>(n, size - r.Address);
      r.Length = static_cast<uint8_t>(n);
    }
  }
}

bool TPLCCommThread::ReadMapAt(uint16_t address) {
  // The transfer goes into a local array without the lock, so windows copying data do not wait for
  // the controller, and a failed read leaves the previous map in place.
  std::array<uint8_t, MAP_COPY_SIZE> map{};
  if (!Link.ReadBlock(paR, address, map.size(), map.data())) return false;
  std::lock_guard<std::mutex> g(FDataLock);
  MapCopy = map;
  FMapCopyRead = true;
  return true;
}

bool TPLCCommThread::ReadControllerMap() {
  uint8_t pointer[2] = {};
  if (!Link.ReadArea(paR, 0, 2, pointer)) return false;
  return ReadMapAt(LittleWord(pointer));
}

TStatus TPLCCommThread::Connect(const std::string& kind, const std::string& target, int32_t plcAddress) {
  std::string k = TrimUpper(kind);
  std::string t = TrimUpper(target);
  // Tested after trimming, so a name of nothing but blanks counts as missing.
  if (k.empty() || t.empty()) {
    TFailure nothing = LinkNotConnected();
    nothing.Detail = k.empty() ? "no kind of link named" : "no controller address";
    return nothing;
  }
  FPlcAddress = plcAddress;
  FConnectionKind = k;
  FConnectionTarget = t;
  SetCommState(csTry);
  NotifyState();
  if (const TStatus opened = Link.Open(k, t, UdpPort, std::to_string(plcAddress)); !opened) {
    SetCommState(csNoComm);
    return LinkNoAnswer("the link to " + t + " could not be opened (" + opened.Failure().Detail + ")");
  }
  bool initialised = Link.Init(true).Ok();
  FIsSoftwareController = Link.GetIdentification().IsSoftwareController();
  // Leaving csTry matters for RefreshState below: from csNoComm it reads the status word directly,
  // where csTry would make it initialise the link again, and a failed read then shows as
  // csCommErr.
  SetCommState(csNoComm);
  if (!initialised) return LinkNoAnswer("the controller at " + t + " did not answer its first reads");
  SizeImagePages();
  // A map that did not come leaves the copy unread, which the login refuses; the loop reads it again.
  ReadControllerMap();
  // The state it sets tells the connection sequence whether the controller answered.
  RefreshState().Ignore();
  return {};
}

TStatus TPLCCommThread::RefreshState() {
  // Taken once, because the decisions below compare against the state before this read.
  const TCommState state = FCommState;
  uint16_t status = 0;
  bool read = false;
  if (state == csTry || state == csCommErr) {
    // Without ConfigAccess a lost link is not initialised again here, so nothing is read and the
    // state stays as it was.
    if (ConfigAccess && Link.Init(true)) {
      SizeImagePages();
      read = Link.ReadStatusWord(status).Ok();
    }
  } else {
    read = Link.ReadStatusWord(status).Ok();
  }
  if (read) {
    // The map is fetched when the run bit appears in a state other than csRun. The error bit
    // outranks the run bit: 0x0080 gives csRun, 0x0081 gives csErr after the map was read, and
    // 0x0000 gives csHalt.
    if (state != csRun && (status & 0x0080)) ReadControllerMap();
    SetCommState((status & 0x0001) ? csErr : (status & 0x0080) ? csRun : csHalt);
  } else if (state != csTry) {
    SetCommState(csCommErr);
  }
  NotifyState();
  if (!read) return LinkNoAnswer("the controller's status word was not read");
  return {};
}

TSubscription TPLCCommThread::Subscribe(std::unique_ptr<TNotifyWindow> record) {
  return FSubscriptions->Add(std::move(record));
}

std::size_t TPLCCommThread::Subscriptions() const { return FSubscriptions->Count(); }

TStatus TPLCCommThread::QueueRead(uint8_t area, uint32_t address, uint8_t* buffer, std::size_t length) {
  if (buffer == nullptr) return LinkTransferFailed("the read has no buffer");
  if (length == 0 || length > QUEUED_READ_MAX)
    return LinkTransferFailed("a queued read of " + std::to_string(length) + " bytes cannot be carried");
  // The address is compared first so that the unsigned subtraction cannot wrap. At address 196,600
  // there are 8 bytes left, so a read of 10 is refused.
  if (area == paR && (address > REGISTER_MIRROR_SIZE || length > REGISTER_MIRROR_SIZE - address))
    return LinkTransferFailed("the read lies beyond the register mirror");
  if (area != paR && address > 0xFFFF) return LinkTransferFailed("the read lies beyond the area's addresses");
  TPlcRequest r = AreaReadRequest(area, address, static_cast<uint8_t>(length));
  {
    std::lock_guard<std::mutex> g(FDataLock);
    // These are the bytes of earlier replies; the read queued below reaches the mirror in
    // DrainQueue and shows in a later call. For another area the buffer is left untouched.
    if (area == paR) std::memcpy(buffer, RegisterMirror.data() + address, length);
  }
  // The data lock was released by the block above, so the two locks are not held together.
  std::lock_guard<std::mutex> g(FListLock);
  FRequestQueue.push_back(r);
  return {};
}

TStatus TPLCCommThread::ReadMapNow() {
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  uint8_t pointer[2] = {};
  const bool pointerRead = Link.ReadBlock(paR, 0, 2, pointer).Ok();
  Tick();
  // The map is not asked for at an address that did not arrive. The failures are sorted out after
  // the second Tick, so both notices go out whatever the reads gave.
  const bool mapRead = pointerRead && ReadMapAt(LittleWord(pointer));
  Tick();
  if (!pointerRead) return LinkNoAnswer("the controller map's address was not read");
  if (!mapRead) return LinkNoAnswer("the controller map was not read");
  return {};
}

std::array<uint8_t, MAP_COPY_SIZE> TPLCCommThread::GetMapCopy() const {
  std::lock_guard<std::mutex> g(FDataLock);
  return MapCopy;
}

bool TPLCCommThread::MapCopyRead() const {
  std::lock_guard<std::mutex> g(FDataLock);
  return FMapCopyRead;
}

bool TPLCCommThread::GetSystemBlock(std::array<uint8_t, SYSTEM_BLOCK_SIZE>& out) const {
  std::lock_guard<std::mutex> g(FDataLock);
  // Until the first block has arrived, `out` keeps what the caller had in it.
  if (!FSystemBlockValid) return false;
  out = SystemBlock;
  return true;
}

bool TPLCCommThread::ReadMirror(uint32_t address, std::size_t length, uint8_t* out) const {
  // A length of 0 is accepted even at address 196,608, the very end, and copies nothing.
  if (out == nullptr || address > REGISTER_MIRROR_SIZE || length > REGISTER_MIRROR_SIZE - address) return false;
  std::lock_guard<std::mutex> g(FDataLock);
  if (length != 0) std::memcpy(out, RegisterMirror.data() + address, length);
  return true;
}

// The pointer leads into the request record itself and no lock is taken, so the bytes are not a
// snapshot. Input pages follow the 41 output pages, hence the offset; a page of 41 or more gives
// null.
const uint8_t* TPLCCommThread::InputImage(std::size_t page) const {
  return page < IMAGE_PAGES ? ImageRequests[IMAGE_PAGES + page].Data.data() : nullptr;
}

const uint8_t* TPLCCommThread::OutputImage(std::size_t page) const {
  return page < IMAGE_PAGES ? ImageRequests[page].Data.data() : nullptr;
}
