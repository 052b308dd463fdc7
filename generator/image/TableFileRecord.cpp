// The identification record the table file carries: the project's name, ID and version, the time of
// generation and the digests of the three access passwords.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>

#include "common/Crypt_function.h"
#include "generator/image/TableFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {

// An empty text passes too; the caller handles an empty value before asking.
bool IsHex(std::string_view text) {
  return text.size() % 2 == 0 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// 1 January of year 1 is day 1 (proleptic Gregorian).
uint32_t DayNumber(int year, unsigned month, unsigned day) {
  // The year is counted from March, which puts the leap day at its end; January and February
  // therefore belong to the year before.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: that day itself gives (0 + 2) / 5 + 1 - 1 = 0, and 1 January, ten months
  // on, gives (1530 + 2) / 5 + 1 - 1 = 306.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long sinceEpoch = static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468;  // days since 1970-01-01
  // Shifts the count from 1970 to year 1: for 1 January 1970 sinceEpoch is 0 and the result is
  // 719163.
  return static_cast<uint32_t>(sinceEpoch + 719162 + 1);
}

// Ties a password's key in the project to the scrambling it is stored with and to its digest slot
// in the record.
struct TPassword {
  const char* Key;
  TScrambleKind Kind;
  TIDInfoDigest Level;
};

}  // namespace

void GenerationTimeStamp(uint32_t& timeMs, uint32_t& day) {
  // Time and day come from one reading of the clock, so they agree even around midnight.
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The broken-down time has whole seconds, so the milliseconds are added from the clock itself:
  // 13:00:05.250 gives 46805 * 1000 + 250 = 46805250.
  timeMs = static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
  day = DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

// Changes the record in place. Without a project the record stays as it is and passwordsChanged is
// false.
void FillIDInfoRecord(TIDInfo& record, const TIDInfoInputs& in, bool& passwordsChanged) {
  passwordsChanged = false;
  if (!in.Project) return;
  const TMemIniFile& project = *in.Project;
  uint8_t* b = record.data();

  const std::string id = project.ReadString("SETUP", "PROJECTID", "");
  // Clearing the field first keeps the tail of a longer old ID from surviving behind a shorter
  // one. An ID longer than the field is cut.
  std::memset(b + TIDInfo::ProjectIDOffset, 0, TIDInfo::ProjectIDSize);
  std::memcpy(b + TIDInfo::ProjectIDOffset, id.data(), std::min(id.size(), TIDInfo::ProjectIDSize));
  // The name's last byte keeps what the controller had there.
  const std::string name = Utf8ToAnsi(project.ReadString("SETUP", "NAME", "")).Text;
  std::memset(b + TIDInfo::NameOffset, 0, TIDInfo::NameMaxLength);
  // The limit counts bytes after the conversion to the ANSI code page, not those of the UTF-8
  // text.
  std::memcpy(b + TIDInfo::NameOffset, name.data(), std::min(name.size(), TIDInfo::NameMaxLength));
  record.SetTimeStamp(in.TimeMs, in.Day);
  int release = project.ReadInteger("SETUP", "Release", 0);
  // With a stored release of 7 and AutoIncrement at 1 the record gets 8; the project is only read
  // here, so its own number stays 7.
  if (project.ReadInteger("SETUP", "AutoIncrement", 0) == 1) ++release;
  record.SetVersion(static_cast<uint16_t>(project.ReadInteger("SETUP", "Major", 0)),
                    static_cast<uint16_t>(project.ReadInteger("SETUP", "Minor", 0)), static_cast<uint16_t>(release));

  static const TPassword passwords[] = {{"admin", TScrambleKind::AdminPassword, TIDInfoDigest::Administrator},
                                        {"power", TScrambleKind::PowerPassword, TIDInfoDigest::Configurator},
                                        {"user", TScrambleKind::UserPassword, TIDInfoDigest::User}};
  std::array<std::array<uint8_t, TIDInfo::DigestSize>, 3> digests{};
  for (std::size_t i = 0; i < 3; ++i) {
    const TPassword& p = passwords[i];
    const std::string stored = project.ReadString("MainSetup", p.Key, "");
    // Starting from the record's present digest means that skipping an undecodable password keeps
    // it. An empty value is a different case: it stands for no password and sets the digest to
    // zeros.
    digests[i] = record.Digest(p.Level);
    if (stored.empty()) {
      digests[i] = {};
      continue;
    }
    // A value that is no hex text, or decodes to a text with a zero byte, is no password the
    // project could have stored: the controller keeps the one it has.
    const std::string clear = IsHex(stored) ? DecodeSecret(stored, p.Kind) : std::string();
    if (clear.empty() || clear.find('\0') != std::string::npos) {
      if (in.Warn)
        in.Warn(std::string("The project's stored ") + p.Key +
                " password cannot be decoded; the controller keeps its present one.");
      continue;
    }
    digests[i] = Sha1DigestBytes(clear);
  }
  // The comparison has to finish before any digest is stored, as it needs the old ones. A single
  // difference sets the flag, and then all three are written, the unchanged ones with the value
  // they had.
  for (std::size_t i = 0; i < 3; ++i)
    if (digests[i] != record.Digest(passwords[i].Level)) passwordsChanged = true;
  if (passwordsChanged)
    for (std::size_t i = 0; i < 3; ++i) record.SetDigest(passwords[i].Level, digests[i]);
}
