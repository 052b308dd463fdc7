/*
 * Turns raw controller bytes into label texts and listing lines, checks typed network settings,
 * and carries passwords between the project, the edits and the identification entry. The functions
 * keep no state: callers pass the blocks in and get texts, a verdict or a changed entry back.
 * Passwords go from LoadPasswordEdits through the user's edits to StorePasswordsInProject and
 * ApplyPasswordDigests, which share one rule for the levels they touch. For the listing,
 * ListedUnits picks a record's slots, and UnitLine and UnitTextLines word what was read for them.
 */
#include "online/SystemSetupPresenter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/ByteOrder.h"
#include "common/Crypt_function.h"
#include "platform/IniFile.h"
#include "common/TextProvider.h"
#include "platform/Numbers.h"

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

struct TPasswordLevel {
  const char* Key;
  TScrambleKind Kind;
  TIDInfoDigest Digest;
};
// The row index is shared with TPasswordEdits. Reordering the rows would store a password under
// another level's key and digest.
constexpr TPasswordLevel kLevels[3] = {{"admin", TScrambleKind::AdminPassword, TIDInfoDigest::Administrator},
                                       {"power", TScrambleKind::PowerPassword, TIDInfoDigest::Configurator},
                                       {"user", TScrambleKind::UserPassword, TIDInfoDigest::User}};

bool IsHexText(std::string_view s) {
  return s.size() % 2 == 0 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool IsPrintableText(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

TSystemLabels FormatSystemLabels(std::span<const uint8_t> sys, std::span<const uint8_t> info,
                                 const std::function<std::string(int)>& weekdayName) {
  TSystemLabels l;
  if (sys.size() >= 24) {
    l.Time = Format("%02i:%02i:%02i", sys[8], sys[7], sys[6]);
    // A weekday byte above 6 becomes 0, which keeps the callback's index within 0-6.
    const int weekday = sys[9] > 6 ? 0 : sys[9];
    l.Date = Format("%i.%i.20%02i  ", sys[10], sys[11], sys[12]) + (weekdayName ? weekdayName(weekday) : std::string());
    // Low byte first, in tenths of a millisecond: bytes 0x2C, 0x01 give 300 and so "30.0 ms".
    l.CommLast = FormatFixed((sys[22] | sys[23] << 8) * 0.1, 1) + " ms";
  }
  if (info.size() >= 118) {
    auto s = [&](size_t at) { return static_cast<int>(static_cast<int8_t>(info[at])); };
    l.Run = Format("%i.%i.20%02i %02i:%02i:%02i", s(50), s(49), s(48), s(51), s(52), s(53));
    // Counted in 32 bits as the controller's own tools do: a product past 32 bits wraps.
    const uint32_t unit = HostValueAt<uint16_t>(info, 76);
    // The division comes after the multiplication and drops the remainder: unit 5 and count 31
    // give 155 and so "15 ms".
    l.CommMin = Format("%u ms", static_cast<uint32_t>(unit * HostValueAt<uint32_t>(info, 64)) / 10u);
    l.CommMax = Format("%u ms", static_cast<uint32_t>(unit * HostValueAt<uint32_t>(info, 68)) / 10u);
  }
  return l;
}

bool IsValidIPText(std::string_view text, bool endpoints) {
  int parts[4];
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.');
    // The first three parts need a dot after them and the fourth must have none, so "1.2.3" and
    // "1.2.3.4.5" both fail here.
    if ((i < 3) == (dot == std::string_view::npos)) return false;
    const std::string_view p = text.substr(0, dot);
    // With one to three digits from_chars cannot overflow and does set the part. Leading zeros
    // stay decimal: "010" is 10.
    if (p.empty() || p.size() > 3 ||
        !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    std::from_chars(p.data(), p.data() + p.size(), parts[i]);
    if (parts[i] > 255) return false;
    text = i < 3 ? text.substr(dot + 1) : std::string_view();
  }
  if (endpoints) return parts[0] >= 1 && parts[0] <= 254 && parts[3] >= 1 && parts[3] <= 254;
  return true;
}

namespace {
uint32_t AddressValue(std::string_view text) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.');
    int part = 0;
    std::from_chars(text.data(), text.data() + (dot == std::string_view::npos ? text.size() : dot), part);
    v = v << 8 | static_cast<uint32_t>(part);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return v;
}

bool Unicast(uint32_t a) {
  const uint32_t first = a >> 24;
  return first != 0 && first != 127 && first < 224;
}
}  // namespace

TNetworkCheck CheckNetworkSettings(std::string_view ip, std::string_view mask, std::string_view gateway) {
  const TNetworkCheck badAddress{TNetworkField::Address, GlobalKey("textMSG_NetworkAddressInvalid"),
                                 "IP address: a unicast address of its subnet is needed (not 127.x.x.x, "
                                 "multicast or reserved, nor the subnet's own or broadcast address)."};
  const TNetworkCheck badMask{TNetworkField::Mask, GlobalKey("textMSG_NetworkMaskInvalid"),
                              "Subnet mask: ones followed by zeros are needed, from 128.0.0.0 to 255.255.255.252."};
  const TNetworkCheck badGateway{TNetworkField::Gateway, GlobalKey("textMSG_NetworkGatewayInvalid"),
                                 "Gateway: 0.0.0.0 (none) or a unicast address is needed."};
  // The three texts are checked before AddressValue reads them; the first fault found is the one
  // returned.
  if (!IsValidIPText(ip, true)) return badAddress;
  if (!IsValidIPText(mask, false)) return badMask;
  if (!IsValidIPText(gateway, false)) return badGateway;
  const uint32_t m = AddressValue(mask);
  const uint32_t hosts = ~m;
  // Contiguous: the host part is a run of low ones.
  if ((hosts & (hosts + 1)) != 0 || m == 0 || hosts < 3) return badMask;
  const uint32_t a = AddressValue(ip);
  if (!Unicast(a) || (a & hosts) == 0 || (a & hosts) == hosts) return badAddress;
  const uint32_t g = AddressValue(gateway);
  if (g != 0 && !Unicast(g)) return badGateway;
  return {};
}

TPasswordEdits LoadPasswordEdits(const TMemIniFile* project, TAccessLevel level) {
  TPasswordEdits edits;
  edits[0].Enabled = level == alAdmin;
  if (!project) return edits;
  for (size_t i = 0; i < 3; ++i) {
    const std::string stored = project->ReadString("MainSetup", kLevels[i].Key, "");
    if (stored.empty()) continue;
    // Stored text that is not hex skips DecodeSecret. That case, an empty decode and a result with
    // control characters all mark the edit undecodable and leave its text empty.
    const std::string clear = IsHexText(stored) ? DecodeSecret(stored, kLevels[i].Kind) : std::string();
    if (clear.empty() || !IsPrintableText(clear))
      edits[i].Undecodable = true;
    else
      edits[i].Text = clear;
  }
  return edits;
}

// An undecodable value is shown empty, so storing it untouched would overwrite what the project
// holds; it is replaced only once the user has typed.
bool PasswordLevelStored(const TPasswordEdit& edit) { return edit.Enabled && (!edit.Undecodable || edit.Typed); }

// An empty edit is written as an empty value, not encoded, and LoadPasswordEdits skips such a
// value when reading it back.
void StorePasswordsInProject(TMemIniFile& project, const TPasswordEdits& edits) {
  for (size_t i = 0; i < 3; ++i)
    if (PasswordLevelStored(edits[i]))
      project.WriteString("MainSetup", kLevels[i].Key,
                          edits[i].Text.empty() ? std::string() : EncodeSecret(edits[i].Text, kLevels[i].Kind));
}

void ApplyPasswordDigests(TIDInfo& entry, const TPasswordEdits& edits) {
  for (size_t i = 0; i < 3; ++i)
    if (PasswordLevelStored(edits[i]))
      entry.SetDigest(kLevels[i].Digest, edits[i].Text.empty() ? std::array<uint8_t, TIDInfo::DigestSize>{}
                                                              : Sha1DigestBytes(edits[i].Text));
}

std::vector<std::string> MasterRecordHeaderLines(int k) {
  const int master = k / 2 - 1, line = k % 2 + 1;
  return {k / 2 == 0 ? Format("MI RWB%i", line) : Format("MI%i RWB%i  (ADR%i)", master, line, master),
          " I   address Type          Version Serial number"};
}

uint16_t MasterRecordKind(std::span<const uint8_t> record) { return HostValueAt<uint16_t>(record, 18); }

std::vector<TListedUnit> ListedUnits(std::span<const uint8_t> record, int unitCount) {
  std::vector<TListedUnit> units;
  const uint16_t kind = MasterRecordKind(record);
  if (kind != 3 && kind != 4) return units;
  // For kind 3, 16 addresses of 4 bytes from 140 end at 204, where the presence bytes start; for
  // kind 4, 32 of them from 252 end at 380. The slot cap below keeps i inside these tables.
  const size_t types = kind == 3 ? 44 : 60, data = kind == 3 ? 140 : 252, present = kind == 3 ? 204 : 380;
  const int slots = std::min(unitCount, kind == 3 ? 16 : 32);
  for (int i = 0; i < slots; ++i) {
    const uint16_t type = HostValueAt<uint16_t>(record, types + 2 * i);
    const uint32_t address = HostValueAt<uint32_t>(record, data + 4 * i);
    const uint8_t presence = present + i < record.size() ? record[present + i] : 0;
    if (type == 0 || address == 0 || presence == 0) continue;
    units.push_back({i, kind == 4 ? HostValueAt<uint16_t>(record, 124 + 2 * i) : uint16_t{0}, address});
  }
  return units;
}

std::string ControllerFieldText(std::span<const uint8_t> bytes, size_t offset, size_t maxLength) {
  std::string text;
  for (size_t i = offset; i < std::min(bytes.size(), offset + maxLength) && bytes[i]; ++i)
    text.push_back(static_cast<char>(bytes[i]));
  return text;
}

std::string UnitLine(bool kind4, int recordNumber, const TListedUnit& unit, std::span<const uint8_t> block) {
  std::string line = kind4 ? Format(" %02i  %04X    ", unit.Index, unit.Address)
                           : Format("RM%i, ADR%i: ", recordNumber, unit.Index);
  // The block's first byte selects where its text starts: at 4 for 1, at 6 for 16. With another
  // value or an empty block the line is only its prefix.
  if (!block.empty() && block[0] == 1) line += ControllerFieldText(block, 4, block.size());
  if (!block.empty() && block[0] == 16) line += ControllerFieldText(block, 6, block.size());
  return line;
}

std::vector<std::string> UnitTextLines(std::span<const uint8_t> buffer) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < buffer.size() && buffer[at] != 0) {
    std::string text = ControllerFieldText(buffer, at, buffer.size());
    at += text.size() + 1;
    lines.push_back(std::move(text));
  }
  return lines;
}

std::vector<std::string> ProgramInfoLines(std::span<const uint8_t> info) {
  struct TField {
    const char* Label;
    size_t Offset, Length;
  };
  // Each field starts where the one before ends (17 + 4 = 21), so a full field has no room for a
  // terminator and its length stops the text.
  static constexpr TField kFields[] = {{"PROG     : ", 0, 17}, {"VERSION  : ", 17, 4}, {"COMPILER : ", 21, 8},
                                       {"TYPE     : ", 29, 8}, {"DATE     : ", 37, 9}, {"TIME     : ", 46, 9}};
  std::vector<std::string> lines;
  for (const TField& f : kFields) lines.push_back(f.Label + ControllerFieldText(info, f.Offset, f.Length));
  return lines;
}
