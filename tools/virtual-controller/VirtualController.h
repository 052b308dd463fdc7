#pragma once
// A controller that answers the link protocol: one handler per service over an in-memory
// controller, with faults that tests switch on.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "VcConditions.h"
#include "VcDatagramLog.h"
#include "VcFrame.h"
#include "VcMemory.h"

enum class TVcFault {
  DropReply,        // the next reply datagram (serial: reply) is not sent
  HoldReply,        // the next reply is sent only just before the reply to the following request
  CorruptCheck,     // the next reply frame's check byte is off by one
  CorruptFunction,  // the next reply frame carries FC 0x01
  CorruptLength,    // the next long reply's second length byte is off by one
  AckForData,       // the next data reply is the single byte 0xE5
  ShortAnswer,      // the next reply frame loses its last three bytes
  ShortData,        // the next data reply is well formed but one data byte short
  DelayReply,       // the next reply datagram goes out VC_DELAY_MS late, still within the link's wait
  LateReply,        // the next reply datagram goes out VC_LATE_MS late, after the link gave up on it
  EmptyDatagram,    // an empty datagram goes out just before the next reply datagram
  OmitReply,        // the next datagram of two or more requests loses its second reply
  DuplicateReply,   // the next reply datagram goes out, and a copy of it just before the next reply
  ReorderReply,     // the next reply datagram is kept and sent just after the reply to the next request
  DuplicateRequest, // the next request datagram is answered twice, the two replies one after the other
  RefuseAfter,      // the next reply datagram goes out; then the controller refuses every datagram
  LoseRequest,      // the next request datagram is lost on its way; a reply kept by a fault goes instead
};

constexpr int VC_DELAY_MS = 300;
constexpr int VC_LATE_MS = 1500;

// One datagram to send back, `DelayMs` after the request came.
struct TVcDatagram {
  std::vector<uint8_t> Bytes;
  int DelayMs = 0;
  bool ThenRefuse = false;  // from this one on the controller refuses what comes, as a stopped one
};

using TVcHandler = std::function<TVcReply(TVcMemory& memory, const TVcRequest& request)>;
// A handler that fills a reply the controller keeps from one request to the next (handed over
// empty, without a kind), so that a datagram is answered without allocating.
using TVcAnswerer = std::function<void(TVcMemory& memory, const TVcRequest& request, TVcReply& reply)>;
// Answers a field-bus frame sent through the tunnel (service 48) for a bus unit.
using TVcBusUnitHandler = std::function<TVcReply(const std::vector<uint8_t>& frame)>;

class TVirtualController {
 public:
  // Without a state folder the controller starts from its default state and keeps nothing. With
  // one it loads the folder's state (a new or empty folder gets the default state).
  explicit TVirtualController(std::string stateDir = std::string(), bool softwareController = true);

  void SetHandler(uint8_t service, TVcHandler handler);
  // The handler of a service (empty when none), for wrapping it.
  TVcHandler Handler(uint8_t service);
  void SetAnswerer(uint8_t service, TVcAnswerer answerer);
  TVcAnswerer Answerer(uint8_t service);
  // The bus units behind the tunnel; an empty handler acknowledges every frame with 0xE5.
  void SetBusUnitHandler(TVcBusUnitHandler handler);
  // Writes the state into the state folder (temporary file and rename); false without a folder.
  bool SaveState(std::string* error = nullptr);
  const std::string& StateDir() const { return FStateDir; }
  // True when the folder's state file could not be read; it is then never saved over.
  bool StateDamaged() const { return FStateDamaged; }

  // A request datagram in, the datagrams to send back out (none, one, or a held one and this one,
  // and an empty one where that fault asks for it).
  std::vector<TVcDatagram> AnswerDatagram(const uint8_t* bytes, std::size_t size);
  // The same into the first entries of `out`, whose buffers are used again; returns how many.
  // Entries past those are left for their buffers.
  std::size_t AnswerDatagram(const uint8_t* bytes, std::size_t size, std::vector<TVcDatagram>& out);
  // A serial request frame in, the bytes to send back (the same faults; held replies go first).
  std::vector<uint8_t> AnswerSerial(const TVcRequest& request);

  // Faults: each applies to `count` replies it fits, after passing over `after` such replies.
  void InjectFault(TVcFault fault, int count = 1, int after = 0);
  // The next datagram's reply frames whose bit (bit 0 = first frame) is set are left out.
  void OmitMultiReplies(unsigned mask);
  void ClearFaults();
  // Faults fit only replies to the requests `fits` takes (a datagram's when one of its requests is
  // taken); empty: every reply. It runs under the controller's lock and calls none of its methods.
  void FaultsOnlyFor(std::function<bool(const TVcRequest&)> fits);

  // Test access to the memory, under the controller's lock.
  void WithMemory(const std::function<void(TVcMemory&)>& fn);
  uint32_t RequestsReceived();  // datagrams (UDP) and frames (serial) taken in
  std::vector<TVcLoggedDatagram> DatagramLog();
  void ClearDatagramLog();
  // The command words (service 9) received, in order, whether carried out or refused.
  std::vector<uint16_t> CommandWords();
  // What the last activate command found wrong (empty: it took the program), and how many
  // activations took a program.
  std::vector<std::string> ActivationReport();
  int Activations();

  // Every reply waits this long before it is sent (0: none).
  void DelayReply(uint32_t ms);
  uint32_t ReplyDelayMs();
  // After the reset command the controller answers nothing for `ms` (-1: never again); a silence
  // that runs ends now.
  void SetResetSilence(int32_t ms);
  // After the activate command 0x0141 status bit 8 stays set for `reads` status reads (-1: for ever).
  void KeepBusyAfterActivate(int32_t reads);
  // The file store refuses the write that would take it past `bytes` written (-1: no limit).
  void SetFileStoreLimit(int64_t bytes);
  // The file store's size from vc::FileStore (0: none, its reads give 0); what fits stays, new bytes
  // are erased. Kept in the state file; at most MaxFileStoreSize.
  bool SetFileStoreSize(uint32_t bytes);
  static constexpr uint32_t MaxFileStoreSize = vc::MaxFileStoreSize;

 private:
  // Adds the reply frame to the end of `out`; false when there is none.
  bool AnswerFrameLocked(const TVcRequest& request, std::vector<uint8_t>& out);
  bool TakeFault(TVcFault fault);
  bool FaultFits(const TVcRequest& request) const;

  std::string FStateDir;
  bool FStateDamaged = false;
  std::mutex FLock;
  TVcMemory FMemory;
  std::map<uint8_t, TVcAnswerer> FHandlers;
  // Kept from one datagram to the next for their buffers.
  std::vector<TVcRequest> FParsed;
  TVcReply FReply;
  std::vector<uint8_t> FAnswer;
  struct TPending {
    int Count = 0;
    int After = 0;
  };
  std::map<TVcFault, TPending> FFaults;
  std::function<bool(const TVcRequest&)> FFaultFilter;
  unsigned FOmitMask = 0;
  std::vector<uint8_t> FHeld;
  bool FHasHeld = false;
  std::vector<uint8_t> FAfterNext;  // sent just after the next reply datagram
  bool FHasAfterNext = false;
  uint32_t FRequests = 0;
  TVcDatagramLog FLog;
  std::vector<uint16_t> FCommandWords;
  TVcConditions FConditions;
};

// Service handler sets; the constructor registers them.
void RegisterStatusServices(TVirtualController& controller);
void RegisterAreaServices(TVirtualController& controller);
void RegisterControllerServices(TVirtualController& controller);
