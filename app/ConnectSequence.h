#pragma once
// What the connection dialog does when it is confirmed: stops a held thread, makes and connects a
// new one, checks the controller's type, waits for the link, checks the password against the
// controller's digests and looks at its program. The clock, the GUI loop and the start of the
// software controller are handed in, so that the waits are tested without waiting.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/ConnectSettings.h"
#include "app/Workspace.h"

class TMessageTarget;
class TMessagePump;

// The dialog's choice when it is confirmed.
struct TConnectChoice {
  TConnectionType Type = TConnectionType::Controller;
  TAccessLevel Level = alAdmin;
  std::string Address;
  bool UsePort = false;
  std::string PortText;
  std::string Password;
};

struct TConnectHooks {
  // The new thread's notices go to MainWnd; its waits turn Pump.
  TMessageTarget* MainWnd = nullptr;
  TMessagePump* Pump = nullptr;
  // Millisecond ticks, and one turn of the GUI loop (also ticking the progress popup).
  std::function<uint32_t()> Now;
  std::function<void()> PumpOnce;
  // Shows (true) or hides the "Connect..." popup.
  std::function<void(bool show)> Progress;
  // Makes the software controller answer on its port; false with a reason when it cannot.
  std::function<bool(std::string& error)> StartSoftwareController;
  uint16_t SoftwareControllerPort = kSoftwareControllerPort;
  // The bounds of the sequence's waits.
  uint32_t OldThreadWaitMs = 30000;
  uint32_t OldThreadPauseMs = 5015;
  uint32_t SoftwareControllerPauseMs = 2015;
  uint32_t ConnectTimeoutMs = 15000;
  uint32_t DropWaitMs = 60000;
};

enum class TConnectOutcome {
  Cancelled,      // the dialog was not confirmed: nothing happened
  OffLine,        // off line chosen: a held thread was stopped
  Connected,      // a running thread is held
  WrongPassword,  // the thread is gone, the dialog stays open
  Refused,        // the controller answered but cannot be used, or the connection failed
  TimedOut,       // the link did not come up in time
};

struct TConnectResult {
  TConnectOutcome Outcome = TConnectOutcome::Cancelled;
  // The dialog may close (false only after a wrong password).
  bool CanClose = true;
  // The message to show (a key of the shared texts and its default), empty when none; Cause is
  // added on a line of its own.
  const char* MessageKey = nullptr;
  const char* MessageDefault = nullptr;
  std::string Cause;
  // The controller's program is not the expected one: a warning, the connection stays.
  bool FirmwareRecommended = false;
  // A thread held before was stopped.
  bool OldThreadStopped = false;
  // The tick when the new thread was made, for the record of the waits.
  uint32_t ThreadMadeAt = 0;
};

constexpr const char* kExpectedProgramName = "ORVAN_CPU_E2_0";

// Runs the sequence for a dialog closed (confirmed: with OK); the thread it makes is ws.CommThread.
TConnectResult RunConnectSequence(TWorkspace& ws, bool confirmed, const TConnectChoice& choice,
                                  const TConnectHooks& hooks);

// True when the password is right for the level: an all-zero digest has no password.
bool PasswordMatches(const std::array<uint8_t, 20>& expected, const std::string& password);
