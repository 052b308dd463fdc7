/*
 * Runs one connection attempt on the calling thread, in an object that lives for a single call and
 * gathers its answer in one result. Run ends the old thread, makes new ones until one has a target
 * to talk to, checks the CPU type and program record, starts the thread, waits for the connected
 * state and then has the password checked. The thread being worked on sits in the workspace, where
 * the steps share it. Failures leave through Fail, which lets the thread go without waiting; a
 * wrong password instead waits for its end and keeps the dialog open.
 */
#include "app/ConnectSequence.h"

#include <cstring>

#include "app/CommThreads.h"
#include "common/Crypt_function.h"
#include "common/TextProvider.h"
#include "link/ControllerMapAccess.h"
#include "link/IDInfo.h"
#include "link/LinkFailure.h"
#include "link/OrvanMap.h"
#include "platform/Log.h"

namespace {
constexpr const char* kConnectErrorKey = GlobalKey("textMSG_ConnectError");
constexpr const char* kConnectErrorText = "Controller connect error. You can continue the work only off-line.";
constexpr const char* kConnectErrorAndCloseKey = GlobalKey("textMSG_ConnectErrorAndClose");
constexpr const char* kConnectErrorAndCloseText =
    "Program cannot be started without connection of controller. It is allowed only to administrator.";

class TSequence {
 public:
  TSequence(TWorkspace& ws, const TConnectChoice& choice, const TConnectHooks& hooks)
      : Ws(ws), Choice(choice), Hooks(hooks) {}

  TConnectResult Run();

 private:
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. A wait of 0 ms turns the loop not even once.
  void PumpUntil(uint32_t since, uint32_t ms) {
    while (Hooks.Now() - since < ms) Hooks.PumpOnce();
  }
  TStatus MakeAndConnect();
  TConnectResult Fail(TConnectOutcome outcome, std::string cause = {});
  TConnectResult CheckLogin();

  TWorkspace& Ws;
  const TConnectChoice& Choice;
  const TConnectHooks& Hooks;
  TConnectResult Result;
  uint32_t T0 = 0;
};

TStatus TSequence::MakeAndConnect() {
  Ws.CommThread = std::make_unique<TPLCCommThread>(Hooks.MainWnd, Hooks.Pump);
  TPLCCommThread& t = *Ws.CommThread;
  Result.ThreadMadeAt = Hooks.Now();
  t.UdpPort = 0;
  t.ConfigAccess = Choice.Level != alUser;
  if (Choice.Type == TConnectionType::SoftwareController) {
    LogMessage("TfrmConnect::FormCloseQuery", "Connect to VirtuPLC");
    std::string error;
    if (Hooks.StartSoftwareController && !Hooks.StartSoftwareController(error)) {
      // A cause recorded here also stops the retries: Run gives up on a failed attempt as soon as
      // Cause is not empty.
      Result.Cause = error;
      TFailure notStarted = LinkNotConnected();
      notStarted.Detail = error;
      return notStarted;
    }
    // The clock starts again, so the time spent in the start hook does not count against the
    // connect timeout, while the pause that follows does.
    T0 = Hooks.Now();
    PumpUntil(T0, Hooks.SoftwareControllerPauseMs);
    t.UdpPort = Hooks.SoftwareControllerPort;
    return t.Connect("E", "127.0.0.1", 0);
  }
  t.UdpPort = ControllerPort(Choice.UsePort, Choice.PortText);
  return t.Connect("E", Choice.Address, 0);
}

// An empty cause leaves the one recorded earlier in place, such as the reason the software
// controller did not start.
TConnectResult TSequence::Fail(TConnectOutcome outcome, std::string cause) {
  DropCommThread(Ws);
  // Sent after the thread has left the workspace, so a handler that looks there finds no held
  // thread.
  if (Hooks.MainWnd) Hooks.MainWnd->Send(WM_COMM_STATE, 0, 0);
  if (Hooks.Progress) Hooks.Progress(false);
  Result.Outcome = outcome;
  Result.CanClose = true;
  const bool admin = Choice.Level == alAdmin;
  Result.MessageKey = admin ? kConnectErrorKey : kConnectErrorAndCloseKey;
  Result.MessageDefault = admin ? kConnectErrorText : kConnectErrorAndCloseText;
  if (!cause.empty()) Result.Cause = std::move(cause);
  Result.FirmwareRecommended = false;
  return Result;
}

// Success is told by the outcome still being Cancelled, its initial value: Run goes on to
// Connected only then and returns anything else as it is. No branch that passes may therefore set
// Outcome.
TConnectResult TSequence::CheckLogin() {
  TPLCCommThread& t = *Ws.CommThread;
  if (t.IsSoftwareController()) return Result;
  // A zero copy would read as "no identification entry", which is no password.
  if (!t.MapCopyRead()) {
    return Fail(TConnectOutcome::Refused, "The controller's map could not be read");
  }
  TOrvanMap map;
  GetTOrvanMap(&t, &map, false);
  // A controller whose map names no identification entry has no passwords set.
  if (map.Word(TOrvanMap::IDInfoLength) == 0) return Result;
  TIDInfo entry;
  if (!GetTIDInfo(&t, &entry)) {
    return Fail(TConnectOutcome::Refused, "The controller's identification entry could not be read");
  }
  // Anything that is neither administrator nor configurator is checked against the user digest.
  const TIDInfoDigest level = Choice.Level == alAdmin        ? TIDInfoDigest::Administrator
                              : Choice.Level == alConfigurator ? TIDInfoDigest::Configurator
                                                               : TIDInfoDigest::User;
  if (PasswordMatches(entry.Digest(level), Choice.Password)) return Result;
  if (Hooks.Progress) Hooks.Progress(false);
  // Waits for the thread's end, where Fail only asks for it. In time or not, CommThread is empty
  // afterwards, so another try starts without a held thread.
  if (!EndCommThread(Ws, Hooks.DropWaitMs)) LogMessage("TfrmConnect::FormCloseQuery", "the refused thread did not end in time");
  if (Hooks.MainWnd) Hooks.MainWnd->Send(WM_COMM_STATE, 0, 0);
  Result.Outcome = TConnectOutcome::WrongPassword;
  Result.CanClose = false;
  Result.MessageKey = GlobalKey("textMSG_PasswordError");
  Result.MessageDefault = "Wrong password. Try to type and connect again.";
  Result.FirmwareRecommended = false;
  return Result;
}

TConnectResult TSequence::Run() {
  if (Ws.CommThread) {
    // A thread that misses the limit moves to the dropped ones, so the slot is free either way and
    // the sequence goes on.
    if (!EndCommThread(Ws, Hooks.OldThreadWaitMs))
      LogMessage("TfrmConnect::FormCloseQuery", "the connection held before did not end in time");
    Result.OldThreadStopped = true;
  }
  // Decided only after the old thread has been ended, so choosing off line also closes an existing
  // connection.
  if (Choice.Type == TConnectionType::OffLine) {
    Result.Outcome = TConnectOutcome::OffLine;
    return Result;
  }
  T0 = Hooks.Now();
  if (Choice.Type == TConnectionType::Controller && Choice.Address.empty())
    return Fail(TConnectOutcome::Refused, "No controller address");
  if (Hooks.Progress) Hooks.Progress(true);
  // The pause is measured from T0 and so uses up connect time: with the defaults, 5015 of the
  // 15000 ms are gone before a controller is first tried.
  if (Result.OldThreadStopped) PumpUntil(T0, Hooks.OldThreadPauseMs);

  // The loop is left with a thread in the workspace, or through Fail; the code below relies on
  // that when it dereferences CommThread.
  for (;;) {
    const TStatus connected = MakeAndConnect();
    if (connected) break;
    // A controller that was tried and did not answer is waited for below until the time is up, as
    // one that answers but never comes up is.
    if (Ws.CommThread && !Ws.CommThread->ConnectionTarget().empty()) {
      LogMessage("TfrmConnect::FormCloseQuery", connected.Failure().LogText());
      break;
    }
    // The thread could not be made or connected: another one while the time lasts.
    if (!EndCommThread(Ws, Hooks.DropWaitMs)) LogMessage("TfrmConnect::FormCloseQuery", "a failed thread did not end");
    if (Hooks.Now() - T0 > Hooks.ConnectTimeoutMs || !Result.Cause.empty()) return Fail(TConnectOutcome::Refused);
    Hooks.PumpOnce();
  }

  TPLCCommThread& t = *Ws.CommThread;
  // Without communication there is nothing to read over the link, so the checks are skipped and
  // the wait below decides.
  if (t.CommState() != csNoComm) {
    const char cpu = t.Link.GetIdentification().CpuType();
    if (cpu != 'K') return Fail(TConnectOutcome::Refused, std::string("CPU type ") + (cpu ? std::string(1, cpu) : "?"));
    uint8_t info[PROGRAM_INFO_SIZE] = {};
    // A link that cannot carry the program record carries no session either.
    if (TStatus read = t.Link.ReadProgramInfo(info); !read)
      return Fail(TConnectOutcome::Refused, "The controller's program record could not be read: " + read.Failure().LogText());
    // The record comes from the controller and may fill the whole buffer; the forced zero keeps
    // strcmp inside it.
    info[PROGRAM_INFO_SIZE - 1] = 0;
    Result.FirmwareRecommended = std::strcmp(reinterpret_cast<const char*>(info), kExpectedProgramName) != 0;
    t.Start();
  }
  // Both limits share T0, so time spent on retries above shortens this wait.
  while (!IsConnectedState(t.CommState())) {
    if (Hooks.Now() - T0 > Hooks.ConnectTimeoutMs) return Fail(TConnectOutcome::TimedOut);
    Hooks.PumpOnce();
  }
  TConnectResult login = CheckLogin();
  if (login.Outcome != TConnectOutcome::Cancelled) return login;
  if (Hooks.Progress) Hooks.Progress(false);
  Result.Outcome = TConnectOutcome::Connected;
  return Result;
}
}  // namespace

bool PasswordMatches(const std::array<uint8_t, 20>& expected, const std::string& password) {
  // One non-zero byte among the 20 is enough to demand a password, whose whole digest must then be
  // equal.
  bool empty = true;
  for (uint8_t b : expected) empty = empty && b == 0;
  return empty || Sha1DigestBytes(password) == expected;
}

TConnectResult RunConnectSequence(TWorkspace& ws, bool confirmed, const TConnectChoice& choice,
                                  const TConnectHooks& hooks) {
  // The default result reads as Cancelled, may close and has no message; the workspace is not
  // touched.
  if (!confirmed) return {};
  TSequence sequence(ws, choice, hooks);
  return sequence.Run();
}
