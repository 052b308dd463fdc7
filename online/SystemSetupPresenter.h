#pragma once
// What the system setup dialog shows and stores without touching a window: the value labels of a
// cycle, the address checks, the three levels' passwords in the project and in the controller's
// identification entry, and the lines of the extended listing.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/IDInfo.h"
#include "model/AccessLevel.h"

class TMemIniFile;

struct TSystemLabels {
  std::string Time = "-", Date = "-", Run = "-", CommMin = "-", CommMax = "-", CommLast = "-";
};

// The labels of one cycle from the thread's system area copy (bytes 6-12, 22-23) and the system
// information block (host order; empty when unread: its labels stay "-"). weekdayName(0) is Sunday.
TSystemLabels FormatSystemLabels(std::span<const uint8_t> systemBlock, std::span<const uint8_t> systemInfo,
                                 const std::function<std::string(int)>& weekdayName);

// Four dot-separated decimal parts of 0-255; with endpoints the first and the last 1-254.
bool IsValidIPText(std::string_view text, bool endpoints);

// Why the controller's new network settings may not be written: the field at fault (the edit to
// focus) and its message; an empty Key when they may. The address must be a unicast one inside its
// subnet (not 127.x, multicast or reserved, nor the subnet's own or broadcast address), the mask
// ones followed by zeros (/1 to /30), the gateway 0.0.0.0 (none) or a unicast address.
enum class TNetworkField { None, Address, Mask, Gateway };
struct TNetworkCheck {
  TNetworkField Field = TNetworkField::None;
  const char* Key = "";
  const char* Default = "";
  bool Ok() const { return Field == TNetworkField::None; }
};
TNetworkCheck CheckNetworkSettings(std::string_view ip, std::string_view mask, std::string_view gateway);

// The three password edits, administrator, configurator, user.
struct TPasswordEdit {
  std::string Text;
  bool Undecodable = false;  // the project's value is no text it could have stored: shown empty
  bool Typed = false;        // changed by the user since the dialog opened
  bool Enabled = true;       // a configurator cannot change the administrator's
};
using TPasswordEdits = std::array<TPasswordEdit, 3>;

TPasswordEdits LoadPasswordEdits(const TMemIniFile* project, TAccessLevel level);
// Whether a level's project key and digest are rewritten from its edit.
bool PasswordLevelStored(const TPasswordEdit& edit);
// "MainSetup" admin/power/user of the levels stored; the file itself is the caller's to write.
void StorePasswordsInProject(TMemIniFile& project, const TPasswordEdits& edits);
// The digests (20 zero bytes for an empty edit) of the levels stored.
void ApplyPasswordDigests(TIDInfo& entry, const TPasswordEdits& edits);

// The extended listing. Headers of the second pass's bus-master record k (0-7).
std::vector<std::string> MasterRecordHeaderLines(int k);

struct TListedUnit {
  int Index = 0;
  uint16_t Address = 0;      // kind 4 only
  uint32_t DataAddress = 0;  // where its 94-byte unit record lies
};
// The units a bus-master record (as read, its 20-byte header included) lists: type, address and
// presence all non-zero. Records of kinds other than 3 and 4 list none.
std::vector<TListedUnit> ListedUnits(std::span<const uint8_t> record, int unitCount);
uint16_t MasterRecordKind(std::span<const uint8_t> record);

// "RM%i, ADR%i: " (kind 3) or " %02i  %04X    " (kind 4), then the unit block's text.
std::string UnitLine(bool kind4, int recordNumber, const TListedUnit& unit, std::span<const uint8_t> unitBlock);
// Consecutive zero-terminated texts up to the first empty one or the buffer's end.
std::vector<std::string> UnitTextLines(std::span<const uint8_t> buffer);
// The six "PROG     : ..." lines of the program information record.
std::vector<std::string> ProgramInfoLines(std::span<const uint8_t> programInfo);

// Text of a controller field: up to its terminator or its field's end, whichever comes first.
std::string ControllerFieldText(std::span<const uint8_t> bytes, size_t offset, size_t maxLength);
