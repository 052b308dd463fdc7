#pragma once
// The communication thread: the one way to the controller while the program is connected. It polls
// the controller, drains the queued register reads, notifies the subscribed windows and hands the
// link to GUI code under exclusive access between its cycles.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Result.h"
#include "link/PlcRequest.h"
#include "link/Subscription.h"
#include "link/SynTarBusL2.h"
#include "platform/ManualResetEvent.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

class TSubscriptionRegistry;

enum TCommState : uint8_t { csNoComm = 0, csCommErr = 1, csHalt = 2, csRun = 3, csErr = 4, csTry = 5 };

// The text the main window shows for a state; the second form for the software controller.
const char* CommStateText(TCommState state, bool softwareController);
inline bool IsConnectedState(TCommState s) { return s == csHalt || s == csRun || s == csErr; }

constexpr std::size_t MAP_COPY_SIZE = 389;
constexpr std::size_t SYSTEM_BLOCK_SIZE = 200;
constexpr std::size_t REGISTER_MIRROR_SIZE = 196608;
constexpr std::size_t IMAGE_PAGES = 41;
constexpr std::size_t IMAGE_PAGE_BYTES = 200;
constexpr std::size_t IMAGE_PAGE_READ = 207;
constexpr std::size_t QUEUED_READ_MAX = 242;

// Waits on the calling thread for `event`, turning `pump` meanwhile; true when it was set in time.
bool WaitWithMessages(TManualResetEvent& event, uint32_t timeoutMs, TMessagePump* pump);
// Lets `ms` pass on the calling thread, turning `pump` and posting WM_TIMECHANGE ticks to `progress`.
void SleepWithMessages(uint32_t ms, TMessageTarget* progress, TMessagePump* pump);

class TPLCCommThread {
 public:
  // `mainWnd` receives WM_COMM_STATE; `pump` is the message loop of the GUI thread that calls the
  // thread (its waits turn it). The polling thread starts with Start.
  TPLCCommThread(TMessageTarget* mainWnd, TMessagePump* pump);
  // Ends the loop (also while exclusive access is still held), waits for it and joins it.
  ~TPLCCommThread();
  TPLCCommThread(const TPLCCommThread&) = delete;
  TPLCCommThread& operator=(const TPLCCommThread&) = delete;

  // Set by the connection dialog before Connect.
  uint16_t UdpPort = 0;
  bool ConfigAccess = false;
  // Bounds of the waits on a restarting or activating controller.
  uint32_t RestartTimeoutMs = 60000;
  uint32_t StatusBitTimeoutMs = 30000;

  TSynTarBusL3 Link;
  TManualResetEvent eventFinished{false};

  // Lifetime of the polling thread.
  void Start();
  // The polling thread was started (GUI side only).
  bool Started() const { return FThread.joinable(); }
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  // Requests termination and waits (pumping) up to `timeoutMs` for the loop's end; true when it ended.
  bool End(uint32_t timeoutMs);

  // Opens the link to the controller and, when it gives its identification and memory layout, reads
  // its map and state. Fails with nothing named to connect to (not connected), or when the link did
  // not open or those first reads did not come (no answer); a state that did not come is the loop's
  // to read, a map that did not come the login's to refuse.
  TStatus Connect(const std::string& kind, const std::string& target, int32_t plcAddress);
  // Reads the status word (after a new initialisation when the link was lost) and sets the state
  // from it, or the communication error when it did not come.
  TStatus RefreshState();

  // Exclusive access for the calling thread: `opened` is set when this call took it (a holder, or a
  // handler of the loop's own messages, gets it at once with `opened` false). Fails when the loop
  // did not pause in time (busy) or the thread is ending (not connected).
  TStatus StartCommunicate(bool& opened);
  void FinishCommunicate(bool opened);

  // The record's window gets WM_COMM_NOTIFY after each cycle's queued reads while the record is
  // enabled and the handle held; an empty handle for no record or no window.
  TSubscription Subscribe(std::unique_ptr<TNotifyWindow> record);
  std::size_t Subscriptions() const;
  // The register mirror's bytes at once (area R) and a fresh read queued for the next cycle; fails,
  // queueing nothing, for a read the queue cannot carry.
  TStatus QueueRead(uint8_t area, uint32_t address, uint8_t* buffer, std::size_t length);

  // Copies of controller data, taken under the thread's data lock.
  std::array<uint8_t, MAP_COPY_SIZE> GetMapCopy() const;
  // Reads the map's place (R 0-1) and then the map into the copy, under exclusive access, with a
  // time notice after each read; the copy changes only with a whole map.
  TStatus ReadMapNow();
  // True once a whole map has reached the copy; until then the copy is zeros.
  bool MapCopyRead() const;
  // False until the first poll has delivered the system area.
  bool GetSystemBlock(std::array<uint8_t, SYSTEM_BLOCK_SIZE>& out) const;
  bool ReadMirror(uint32_t address, std::size_t length, uint8_t* out) const;

  // Process-image pages: the 207 bytes read from address 200 x page of area X or Y.
  const uint8_t* InputImage(std::size_t page) const;
  const uint8_t* OutputImage(std::size_t page) const;

  TCommState CommState() const { return FCommState; }
  bool LinkHeld() const { return FLinkHeld; }
  void SetLinkHeld(bool held) { FLinkHeld = held; }
  bool ResetSimulation() const { return FResetSimulation; }
  void SetResetSimulation(bool reset) { FResetSimulation = reset; }
  double LastCycleTime() const { return FLastCycleTime; }
  bool IsSoftwareController() const { return FIsSoftwareController; }
  int32_t PlcAddress() const { return FPlcAddress; }
  const std::string& ConnectionKind() const { return FConnectionKind; }
  const std::string& ConnectionTarget() const { return FConnectionTarget; }
  TMessageTarget* MainWnd() const { return FMainWnd; }
  TMessagePump* Pump() const { return FPump; }

  // Memory and file-store transfers. A failure names why: not connected, the link busy (access
  // not granted), no answer, or what the transfer found.
  TStatus ReadArea(uint8_t area, uint16_t address, uint16_t length, uint8_t* buffer);
  TStatus WriteArea(uint8_t area, uint16_t address, uint16_t length, const uint8_t* data);
  TStatus ChangePLCMode(bool toRun, bool runVariant, bool haltVariant);
  TStatus ReadFlash(uint32_t address, uint32_t length, std::vector<uint8_t>& stream);
  TStatus ReadMemory(uint8_t service, uint32_t address, uint32_t length, std::vector<uint8_t>& stream);
  TStatus WriteMemory(uint8_t service, uint32_t address, uint32_t length, const uint8_t* data);
  bool ReadNextImageBlocks(uint32_t inputFrom, uint32_t inputTo, uint32_t outputFrom, uint32_t outputTo,
                           int32_t& inputCursor, int32_t& outputCursor);
  bool ReadInputImage(uint32_t from, uint32_t to, int32_t* cursor);
  bool ReadOutputImage(uint32_t from, uint32_t to, int32_t* cursor);
  // Fails when access could not be had or, waiting, when the controller did not come back in time.
  TStatus ResetPLC(bool waitForRestart);

  // Program transfer. The download counts only when the program and table read check; otherwise
  // the failure names what did not.
  TStatus saplcfi(const std::string& programFile);
  TStatus lofiplc(const std::string& programFile);
  // After a write into the program or table area: when the status word asks for it, the activate
  // command, then status reads every paceMs until the controller is no longer busy. Needs access.
  enum class TActivation { NotWanted, Done, TimedOut };
  TActivation ActivateWhenWanted(uint32_t timeoutMs, uint32_t paceMs);

  // Tunnel.
  TStatus PosliTunelemE5(const uint8_t* packet, std::size_t length);
  TStatus PosliTunelem(const uint8_t* packet, std::size_t length, std::unique_ptr<std::vector<uint8_t>>& reply,
                       uint8_t& replyLength);
  TStatus RestartBusUnit(uint8_t line, uint8_t unit);

 private:
  void Execute();
  void Cycle();
  void ReleaseSimulation();
  void DrainQueue();
  void NotifyWindows();
  void Poll();
  void NotifyState();
  intptr_t SendNotice(TMessageTarget* target, uint32_t msg, uintptr_t wParam);
  // Reads the map pointer and then the map; the copy changes only with a whole map.
  bool ReadControllerMap();
  bool ReadMapAt(uint16_t address);
  void SizeImagePages();
  void Tick();
  TStatus ReadBlocks(uint8_t service, uint32_t address, uint32_t length, std::vector<uint8_t>& stream);
  // 1 to 16, another one for each datagram of a block transfer (see ReadBlocks).
  uint8_t NextBlockTag();
  bool ReadPages(uint8_t area, uint32_t from, uint32_t to, int32_t* cursor);
  // The failure, its detail logged.
  TFailure Failed(TFailure failure);
  void SetCommState(TCommState s) { FCommState = s; }

  TMessageTarget* const FMainWnd;
  TMessagePump* const FPump;
  int32_t FPlcAddress = 0;
  std::string FConnectionKind;
  std::string FConnectionTarget;
  bool FIsSoftwareController = false;

  std::atomic<TCommState> FCommState{csNoComm};
  std::atomic<bool> FLinkHeld{false};
  std::atomic<bool> FResetSimulation{false};
  std::atomic<double> FLastCycleTime{0.0};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDestroying{false};

  TManualResetEvent eventRun{true};
  TManualResetEvent eventPauseRequest{false};
  TManualResetEvent eventYouCanCommunicate{false};
  // Granting a pause and withdrawing a request that timed out happen under this lock, so that a
  // grant never comes after its request was given up.
  std::mutex FHandOver;

  // Shared with the subscription handles, which may outlive the thread.
  const std::shared_ptr<TSubscriptionRegistry> FSubscriptions;
  // The request queue, changed by both threads; never held while a message is sent.
  mutable std::mutex FListLock;
  std::deque<TPlcRequest> FRequestQueue;

  // Controller data the loop writes and the windows copy.
  mutable std::mutex FDataLock;
  std::array<uint8_t, MAP_COPY_SIZE> MapCopy{};
  bool FMapCopyRead = false;
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> SystemBlock{};
  bool FSystemBlockValid = false;
  std::vector<uint8_t> RegisterMirror;

  // Request records made once: 0-40 output pages (Y), 41-81 input pages (X), and the three polls.
  std::vector<TPlcRequest> ImageRequests;
  TPlcRequest FStatusRequest;
  TPlcRequest FSystemRequest;
  TPlcRequest FMapPointerRequest;

  std::thread FThread;
  std::atomic<std::thread::id> FLoopId{};
};

// Writes the bytes into the controller's file store at the address (file-store write service).
// Fails at once, without writing, for a null thread or data or a length of 0; else the write's result.
TStatus WriteToFlash(TPLCCommThread* thread, uint32_t address, const uint8_t* data, uint32_t length);
