#pragma once
// The system setup dialog's talk with the controller, without a window: the information
// subscription and the four requests as subscriptions of the communication thread, each carried
// out while the window handles that subscription's notice. The extended listing runs one
// bus-master record per notice, so no notice turns the message loop.
#include <cstdint>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "common/TextProvider.h"
#include "link/Subscription.h"
#include "online/NetworkBlock.h"
#include "online/SystemSetupPresenter.h"
#include "platform/Messages.h"

class TPLCCommThread;

enum class TSetupRequest : uint8_t { Info, Clock, Network, Software, Password };

struct TClockSetting {
  int Year = 2000, Month = 1, Day = 1, Hours = 0, Minutes = 0, Seconds = 0;
};
// 0 Sunday to 6 Saturday.
int WeekdayOf(int year, int month, int day);

// What one notice did, for the window to show.
struct TSetupNotice {
  bool Ours = false;  // false: another window's notice, or a request no longer pending
  TSetupRequest Request = TSetupRequest::Info;
  // Information notices.
  TSystemLabels Labels;
  bool FirstNotice = false;         // this was the first one
  bool SoftwareController = false;  // (first notice) hide the clock and network controls
  std::optional<TNetworkSettings> Network;
  std::vector<std::string> Lines;  // to append to the listing
  // Requests.
  bool Ok = false;
  std::string Reason;     // why a request failed, in English, for the log
  bool Sent = false;      // anything reached the controller
  bool RestoredIDInfo = false;
};

class TSystemSetupSession {
 public:
  // `window` gets the notices; `extended` adds the listing; `texts` for the listing's own lines.
  TSystemSetupSession(TPLCCommThread* thread, TMessageTarget* window, bool extended, TGlobalTextProvider* texts);
  ~TSystemSetupSession();
  TSystemSetupSession(const TSystemSetupSession&) = delete;
  TSystemSetupSession& operator=(const TSystemSetupSession&) = delete;

  TPLCCommThread* Thread() const { return FThread; }
  // The information subscription; false without a thread.
  bool Start();
  // Every subscription taken out of the thread.
  void Stop();

  // Each request waits for its notice; false without a thread or with one of its kind pending.
  bool QueueClock(const TClockSetting& setting);
  bool QueueNetwork(const TNetworkSettings& validated);
  bool QueuePasswords(const TPasswordEdits& edits);
  bool QueueSoftware(const std::string& firmwareDir);
  bool Pending(TSetupRequest request) const;
  // Whether the message is the notice of that pending request.
  bool IsNoticeFor(TSetupRequest request, const TMessage& message) const;
  bool ListingDone() const { return FListing.Stage == TStage::Done; }

  // The network settings read now, outside a notice, under the thread's exclusive access.
  std::optional<TNetworkSettings> ReadNetworkNow();

  // The window's WM_COMM_NOTIFY: carries out the request the notice is for.
  TSetupNotice Handle(const TMessage& message);

  // After a network notice that wrote the block, once that notice has returned: the reset that
  // makes the controller take the new addresses. Needs the thread's exclusive access.
  bool ResetController();

  // The computer's date and time texts of the error history's header (default: the C library's).
  void SetComputerClock(std::function<std::pair<std::string, std::string>()> clock) { FComputerClock = std::move(clock); }

 private:
  enum class TStage : uint8_t { Off, Pass1, Pass2, Program, Done };
  struct TListing {
    TStage Stage = TStage::Off;
    int Next = 0;
    bool SawBusMaster = false;
  };

  TSubscription& Subscription(TSetupRequest request);
  bool Queue(TSetupRequest request);
  void Info(TSetupNotice& n);
  void ListingStep(std::vector<std::string>& lines, const std::vector<uint8_t>& info);
  void ListMasterRecord(std::vector<std::string>& lines, int record, int units, bool pass2);
  void Clock(TSetupNotice& n);
  void Network(TSetupNotice& n);
  void Software(TSetupNotice& n);
  void Passwords(TSetupNotice& n);
  std::string WeekdayName(int day);

  TPLCCommThread* const FThread;
  TMessageTarget* const FWindow;
  const bool FExtended;
  TGlobalTextProvider* const FTexts;
  bool FFirstNotice = true;
  TListing FListing;
  TSubscription FInfo, FClock, FNetwork, FSoftware, FPassword;
  TClockSetting FClockSetting;
  TNetworkSettings FNetworkTexts;
  TPasswordEdits FPasswords;
  std::string FFirmwareDir;
  std::vector<std::string> FWeekdays;  // Sunday first
  std::function<std::pair<std::string, std::string>()> FComputerClock;
};
