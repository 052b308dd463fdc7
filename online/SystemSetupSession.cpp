/*
 * Carries out the setup dialog's work with the controller when notices of the communication thread
 * arrive. Each request is a subscription whose record address comes back as the WParam of
 * WM_COMM_NOTIFY, and Handle finds the request by that address. The Info subscription stays in
 * place: its notices bring fresh labels and, for an extended session, move the listing on by one
 * step. Clock, network, software and password requests run once; their Queue methods put the
 * parameters into members, where the handler picks them up later. Start must come before Info
 * notices can arrive, and Stop drops whatever is still subscribed.
 */
#include "online/SystemSetupSession.h"

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/ByteOrder.h"
#include "common/CalendarNames.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/image/ImageHeader.h"
#include "link/CommAccess.h"
#include "link/ControllerMapAccess.h"
#include "link/Plccommthread.h"
#include "link/Synplccom.h"
#include "online/ErrorHistory.h"
#include "platform/Tick.h"

namespace {

// A listed unit of this type makes the listing run its second pass.
constexpr uint16_t kBusMasterType = 3128;
const std::string kRule(75, '-');
const std::string kStars(75, '*');

std::pair<std::string, std::string> ComputerClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32], time[32];
  std::strftime(date, sizeof date, "%x", &local);
  std::strftime(time, sizeof time, "%X", &local);
  return {date, time};
}

}  // namespace

// Sunday is 0 and Saturday 6, the numbering the labels use too: 1 January 2024 gives 1, a Monday.
// The month must be 1-12. A day past the month's end rolls over, so 30 February 2023 counts as 2
// March.
int WeekdayOf(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(weekday{d}.c_encoding());
}

// Thread and window may be null; Queue then refuses every request. Neither is deleted here.
TSystemSetupSession::TSystemSetupSession(TPLCCommThread* thread, TMessageTarget* window, bool extended,
                                         TGlobalTextProvider* texts)
    : FThread(thread), FWindow(window), FExtended(extended), FTexts(texts) {}

TSystemSetupSession::~TSystemSetupSession() { Stop(); }

TSubscription& TSystemSetupSession::Subscription(TSetupRequest request) {
  switch (request) {
    case TSetupRequest::Info: return FInfo;
    case TSetupRequest::Clock: return FClock;
    case TSetupRequest::Network: return FNetwork;
    case TSetupRequest::Software: return FSoftware;
    case TSetupRequest::Password: break;
  }
  return FPassword;
}

bool TSystemSetupSession::Pending(TSetupRequest request) const {
  return static_cast<bool>(const_cast<TSystemSetupSession*>(this)->Subscription(request));
}

// Compares the address only and does not follow WParam, so a notice whose record is already gone
// does no harm here.
bool TSystemSetupSession::IsNoticeFor(TSetupRequest request, const TMessage& message) const {
  const TNotifyWindow* record = const_cast<TSystemSetupSession*>(this)->Subscription(request).Record();
  return message.Msg == WM_COMM_NOTIFY && record != nullptr && message.WParam == reinterpret_cast<uintptr_t>(record);
}

// At most one record per request is subscribed at a time: while one is held, a second call returns
// false. It also returns false when Subscribe hands back an empty subscription.
bool TSystemSetupSession::Queue(TSetupRequest request) {
  TSubscription& s = Subscription(request);
  if (FThread == nullptr || FWindow == nullptr || s) return false;
  auto record = std::make_unique<TNotifyWindow>();
  record->Wnd = FWindow;
  record->Tag = static_cast<int32_t>(request);
  record->Enabled = true;
  s = FThread->Subscribe(std::move(record));
  return static_cast<bool>(s);
}

bool TSystemSetupSession::Start() { return Queue(TSetupRequest::Info); }

void TSystemSetupSession::Stop() {
  for (TSubscription* s : {&FClock, &FNetwork, &FSoftware, &FPassword, &FInfo}) s->Reset();
}

bool TSystemSetupSession::QueueClock(const TClockSetting& setting) {
  // Queue would refuse as well, but only after FClockSetting had been replaced. Testing first
  // keeps the values of the request still waiting; the other Queue methods do the same.
  if (Pending(TSetupRequest::Clock)) return false;
  FClockSetting = setting;
  return Queue(TSetupRequest::Clock);
}

bool TSystemSetupSession::QueueNetwork(const TNetworkSettings& validated) {
  if (Pending(TSetupRequest::Network)) return false;
  // Checked again here whatever the caller did, so settings that fail the rules never reach
  // FNetworkTexts.
  if (!CheckNetworkSettings(validated.IP, validated.Mask, validated.Gateway).Ok()) return false;
  FNetworkTexts = validated;
  return Queue(TSetupRequest::Network);
}

bool TSystemSetupSession::QueuePasswords(const TPasswordEdits& edits) {
  if (Pending(TSetupRequest::Password)) return false;
  FPasswords = edits;
  return Queue(TSetupRequest::Password);
}

bool TSystemSetupSession::QueueSoftware(const std::string& firmwareDir) {
  if (Pending(TSetupRequest::Software)) return false;
  FFirmwareDir = firmwareDir;
  return Queue(TSetupRequest::Software);
}

// Ours stays false for a message that matches no held subscription, and nothing is done for it.
TSetupNotice TSystemSetupSession::Handle(const TMessage& message) {
  TSetupNotice n;
  if (message.Msg != WM_COMM_NOTIFY || FThread == nullptr || message.WParam == 0) return n;
  for (TSetupRequest r : {TSetupRequest::Info, TSetupRequest::Clock, TSetupRequest::Network, TSetupRequest::Software,
                          TSetupRequest::Password}) {
    TSubscription& s = Subscription(r);
    if (!s || message.WParam != reinterpret_cast<uintptr_t>(s.Record())) continue;
    n.Ours = true;
    n.Request = r;
    if (r == TSetupRequest::Info) {
      Info(n);
      return n;
    }
    // A request is carried out once: its record leaves the thread before the work starts.
    s.Record()->Enabled = false;
    s.Reset();
    switch (r) {
      case TSetupRequest::Clock: Clock(n); break;
      case TSetupRequest::Network: Network(n); break;
      case TSetupRequest::Software: Software(n); break;
      default: Passwords(n); break;
    }
    return n;
  }
  return n;
}

// The information block is read only after a system block was obtained, and it is emptied on
// failure so that its labels stay "-". The first notice with a system block is spent on connecting
// and reading the network settings; listing steps begin with the next one. Ok tells only whether
// the information block was read, not whether Init or the listing succeeded.
void TSystemSetupSession::Info(TSetupNotice& n) {
  std::array<uint8_t, SYSTEM_BLOCK_SIZE> sys{};
  const bool haveSys = FThread->GetSystemBlock(sys);
  std::vector<uint8_t> info(SYSTEM_INFO_SIZE, 0);
  const bool haveInfo = haveSys && FThread->Link.ReadSystemInfo(info.data());
  if (!haveInfo) info.clear();
  if (haveSys && FFirstNotice) {
    // Cleared before Init is tried, so a failed Init is not repeated on later notices.
    FFirstNotice = false;
    n.FirstNotice = true;
    if (!FThread->Link.Init(FThread->ConfigAccess)) {
      if (FExtended) {
        n.Lines.push_back(GlobalTextOr(FTexts, GlobalKey("textMSG_SystemSetupNoAnswer"),
                                       "The controller did not answer; the listing ends here."));
        FListing.Stage = TStage::Done;
      }
    } else if (FThread->IsSoftwareController()) {
      // The stage is left alone here, so no listing starts for such a controller, even in an
      // extended session.
      n.SoftwareController = true;
    } else {
      std::vector<uint8_t> block;
      // A failed read leaves n.Network unset and still lets the listing start.
      if (FThread->ReadFlash(kNetworkBlockReadAddress, kNetworkBlockReadLength, block))
        n.Network = ReadNetworkSettings(block);
      if (FExtended) FListing.Stage = TStage::Pass1;
    }
  } else if (FListing.Stage != TStage::Off && FListing.Stage != TStage::Done) {
    // One missed information block ends the listing for good, since no later notice leaves Done.
    // ListingStep needs the block to find the error ring.
    if (!haveInfo) {
      n.Lines.push_back(GlobalTextOr(FTexts, GlobalKey("textMSG_SystemSetupNoAnswer"),
                                     "The controller did not answer; the listing ends here."));
      FListing.Stage = TStage::Done;
    } else {
      ListingStep(n.Lines, info);
    }
  }
  n.Labels = FormatSystemLabels(haveSys ? std::span<const uint8_t>(sys) : std::span<const uint8_t>(), info,
                                [this](int day) { return WeekdayName(day); });
  n.Ok = haveInfo;
}

std::string TSystemSetupSession::WeekdayName(int day) {
  if (FWeekdays.empty()) {
    // The names come Monday first while day 0 is Sunday, so the last one is moved to the front.
    // They are kept after the first call. The index is not checked; FormatSystemLabels passes only
    // 0-6.
    const std::array<std::string, 7> mondayFirst = WeekdayNames(FTexts, false);
    FWeekdays.push_back(mondayFirst[6]);
    FWeekdays.insert(FWeekdays.end(), mondayFirst.begin(), mondayFirst.begin() + 6);
  }
  return FWeekdays[static_cast<size_t>(day)];
}

// Reads at most one master record per call, so the listing is spread over many notices. A pass
// that has run out falls through to the next stage in the same call: with three directory records,
// calls one to three list them and the fourth already starts the second pass or writes the closing
// part. That part, program information and error history, is written in one go.
void TSystemSetupSession::ListingStep(std::vector<std::string>& lines, const std::vector<uint8_t>& info) {
  if (FListing.Stage == TStage::Pass1) {
    const int count = FThread->Link.GetRecordDirectory().Count;
    if (FListing.Next < count) {
      ListMasterRecord(lines, FListing.Next++, 16, false);
      return;
    }
    FListing.Next = 0;
    // Set by ListMasterRecord during the first pass; without such a unit the second pass is
    // skipped.
    FListing.Stage = FListing.SawBusMaster ? TStage::Pass2 : TStage::Program;
  }
  if (FListing.Stage == TStage::Pass2) {
    if (FListing.Next < 8) {
      const int k = FListing.Next++;
      for (std::string& l : MasterRecordHeaderLines(k)) lines.push_back(std::move(l));
      // The second pass covers records 8-15 with up to 32 slots each, under the headers for k =
      // 0-7.
      ListMasterRecord(lines, 8 + k, 32, true);
      return;
    }
    FListing.Stage = TStage::Program;
  }
  lines.push_back("");
  lines.push_back(kStars);
  std::vector<uint8_t> program(PROGRAM_INFO_SIZE, 0);
  // If the read fails only the program lines are missing; the star lines and the error history
  // still follow.
  if (FThread->Link.ReadProgramInfo(program.data()))
    for (std::string& l : ProgramInfoLines(program)) lines.push_back(std::move(l));
  lines.push_back("");
  lines.push_back(kStars);
  // The read must succeed before SwapErrorHistory may touch the bytes. If either fails, the
  // decoder gets an empty span instead of the zeroed buffer.
  std::vector<uint8_t> ring(ERROR_HISTORY_BLOCK_SIZE, 0);
  // A ring too small for a record has nothing to read.
  const bool ringRead = ErrorRingRecordCount(ErrorRingSize(info)) == 0 ||
                        (FThread->Link.ReadMemoryBlock(ErrorRingAddress(info), ERROR_HISTORY_BLOCK_SIZE, ring.data()) &&
                         SwapErrorHistory(ring.data()));
  // A clock set in FComputerClock takes the place of the computer's own.
  const auto [pcDate, pcTime] = FComputerClock ? FComputerClock() : ComputerClock();
  TErrorHistoryInput input{info, ringRead ? std::span<const uint8_t>(ring) : std::span<const uint8_t>(), pcDate,
                           pcTime};
  for (std::string& l : DecodeErrorHistory(input, FTexts)) lines.push_back(std::move(l));
  FListing.Stage = TStage::Done;
}

void TSystemSetupSession::ListMasterRecord(std::vector<std::string>& lines, int index, int units, bool pass2) {
  std::vector<uint8_t> record(BUS_MASTER_RECORD_SIZE, 0);
  if (!FThread->Link.ReadModuleRecord(static_cast<uint32_t>(index), record.data(), 0)) {
    // The second pass has already written this record's headers, so the closing rule follows even
    // when the read failed. In the first pass an unreadable record leaves no trace.
    if (pass2) {
      lines.push_back("");
      lines.push_back(kRule);
    }
    return;
  }
  const uint16_t kind = MasterRecordKind(record);
  // Must agree with the type offsets in ListedUnits. Other kinds list no units, so 60 is then not
  // used.
  const size_t typesAt = kind == 3 ? 44 : 60;
  // In the first pass the closing rule is written only after a unit with a text address.
  bool listed = pass2;
  for (const TListedUnit& unit : ListedUnits(record, units)) {
    // Tested before the unit's own record is read, so a unit that cannot be read still brings on
    // the second pass.
    if (HostValueAt<uint16_t>(record, typesAt + 2 * static_cast<size_t>(unit.Index)) == kBusMasterType)
      FListing.SawBusMaster = true;
    std::vector<uint8_t> unitRecord(BUS_UNIT_RECORD_SIZE, 0);
    // The swap comes before the fields at 70, 82 and 86 are taken in host order. A unit whose
    // record cannot be read or swapped is left out of the listing.
    if (!FThread->Link.ReadMemory(unit.DataAddress, BUS_UNIT_RECORD_SIZE, unitRecord.data()) ||
        !TSynTarBusL2::SwapUnitRecord(unitRecord.data()))
      continue;
    std::vector<uint8_t> block(46, 0);
    // An empty block makes UnitLine give the prefix alone, so the unit is still listed.
    if (!FThread->Link.ReadMemory(HostValueAt<uint32_t>(unitRecord, 70), 46, block.data())) block.clear();
    lines.push_back(UnitLine(kind == 4, index, unit, block));
    const uint32_t textsAt = HostValueAt<uint32_t>(unitRecord, 82);
    if (textsAt != 0) {
      // The length is a 16-bit field, so the cast below loses nothing. A zero length skips the
      // read, and a failed read zeroes the buffer so that no partly read text is listed; the two
      // blank lines follow in both cases.
      std::vector<uint8_t> texts(HostValueAt<uint16_t>(unitRecord, 86), 0);
      if (!texts.empty() && !FThread->Link.ReadMemoryBlock(textsAt, static_cast<uint16_t>(texts.size()), texts.data()))
        std::fill(texts.begin(), texts.end(), 0);
      for (std::string& l : UnitTextLines(texts)) lines.push_back(std::move(l));
      lines.push_back("");
      lines.push_back("");
      listed = true;
    }
  }
  if (listed) {
    lines.push_back("");
    lines.push_back(kRule);
  }
}

// The settings are narrowed to bytes without a check, so the caller must keep them in range. Sent
// is set even if SetClock fails.
void TSystemSetupSession::Clock(TSetupNotice& n) {
  const TClockSetting& c = FClockSetting;
  TClockTime time;
  time.Hour = static_cast<uint8_t>(c.Hours);
  time.Minute = static_cast<uint8_t>(c.Minutes);
  time.Second = static_cast<uint8_t>(c.Seconds);
  TClockDate date;
  date.Year = static_cast<uint32_t>(c.Year);
  date.Month = static_cast<uint8_t>(c.Month);
  date.Day = static_cast<uint8_t>(c.Day);
  const TStatus set = FThread->Link.SetClock(time, date, static_cast<uint8_t>(WeekdayOf(c.Year, c.Month, c.Day)));
  n.Ok = set.Ok();
  if (!n.Ok) n.Reason = set.Failure().LogText();
  n.Sent = true;
}

// Reads the block, patches the addresses into it and writes it back between a switch to HALT and a
// switch out of it. Until the patch is accepted nothing is sent and Sent stays false; from then on
// it is true even if the controller refuses HALT.
void TSystemSetupSession::Network(TSetupNotice& n) {
  std::vector<uint8_t> block;
  if (!FThread->ReadFlash(kNetworkBlockReadAddress, kNetworkBlockReadLength, block) || block.empty()) {
    n.Reason = "the network settings block could not be read";
    return;
  }
  const TNetworkPatch patch = PatchNetworkBlock(block, FNetworkTexts.IP, FNetworkTexts.Mask, FNetworkTexts.Gateway);
  if (!patch.Ok()) {
    n.Reason = patch.Refusal;
    return;
  }
  n.Sent = true;
  // The block is written only into a halted controller, as the system software is.
  if (!FThread->ChangePLCMode(false, false, false)) {
    n.Reason = "the controller did not switch to HALT";
  } else {
    n.Ok = WriteToFlash(FThread, kNetworkBlockWriteAddress, patch.Bytes.data(), static_cast<uint32_t>(patch.Bytes.size()))
               .Ok();
    if (!n.Ok) n.Reason = "the network settings block could not be written";
  }
  // A controller that takes no command now is told by the next poll.
  FThread->ChangePLCMode(true, false, false).Ignore();
  // The controller takes the new addresses at its reset, after which this connection is gone:
  // the requests still waiting would go to nobody.
  if (n.Ok)
    for (TSubscription* s : {&FClock, &FSoftware, &FPassword}) s->Reset();
}

std::optional<TNetworkSettings> TSystemSetupSession::ReadNetworkNow() {
  if (FThread == nullptr) return std::nullopt;
  // Network() works inside a notice; this read is made outside one and asks for the link itself.
  // The access object has to exist before ReadFlash and through it.
  TCommAccess access(*FThread);
  std::vector<uint8_t> block;
  if (!access.Granted() || !FThread->ReadFlash(kNetworkBlockReadAddress, kNetworkBlockReadLength, block))
    return std::nullopt;
  return ReadNetworkSettings(block);
}

bool TSystemSetupSession::ResetController() { return FThread != nullptr && FThread->ResetPLC(false); }

// Both files are checked and the image header is prepared before the controller is touched, so a
// bad folder costs nothing. Then come HALT, the transfer, the switch back, a pause, the map and
// the identification entry.
void TSystemSetupSession::Software(TSetupNotice& n) {
  const std::string image = FFirmwareDir + "/" + kImageFileName;
  const std::string table = FFirmwareDir + "/" + kTableFileName;
  if (FFirmwareDir.empty() || !CheckImageFile(image, &n.Reason) || !CheckTableFile(table, &n.Reason)) {
    // The checks fill in Reason themselves; an empty folder name stops the condition before them
    // and leaves it empty.
    if (n.Reason.empty()) n.Reason = "no firmware folder";
    return;
  }
  if (!PatchImageHeader(image)) {
    n.Reason = "the image header of " + image + " could not be prepared";
    return;
  }
  TIDInfo entry;
  // Read before the transfer so that it can be written back afterwards. If it cannot be read, the
  // transfer goes on and the write-back is skipped.
  const bool haveEntry = GetTIDInfo(FThread, &entry);
  n.Sent = true;
  if (!FThread->ChangePLCMode(false, false, false)) {
    n.Reason = "the controller did not switch to HALT";
  } else {
    const TStatus loaded = FThread->lofiplc(image);
    n.Ok = loaded.Ok();
    if (!n.Ok) n.Reason = loaded.Failure().Detail.empty() ? "the transfer failed" : loaded.Failure().Detail;
  }
  // A controller that takes no command now is told by the next poll.
  FThread->ChangePLCMode(true, false, false).Ignore();
  SleepMs(200);
  TOrvanMap map;
  GetTOrvanMap(FThread, &map, true);
  // The entry is written back even after a failed transfer or a refused HALT. A failed write-back
  // changes the result only if it was good so far, so an earlier reason is not overwritten.
  if (haveEntry) {
    n.RestoredIDInfo = SetTIDInfo(FThread, &entry);
    if (!n.RestoredIDInfo && n.Ok) {
      n.Ok = false;
      n.Reason = "the identification entry could not be written back";
    }
  }
}

// The entry is read, changed and written whole, so digests of levels that are not stored go back
// as they were read. If the read fails nothing is written and Sent stays false, but the mode
// command at the end is still given.
void TSystemSetupSession::Passwords(TSetupNotice& n) {
  TIDInfo entry;
  n.Ok = GetTIDInfo(FThread, &entry);
  if (n.Ok) {
    ApplyPasswordDigests(entry, FPasswords);
    n.Sent = true;
    n.Ok = SetTIDInfo(FThread, &entry);
  }
  if (!n.Ok) n.Reason = "the identification entry could not be read or written";
  // A controller that takes no command now is told by the next poll.
  FThread->ChangePLCMode(true, true, false).Ignore();
}
