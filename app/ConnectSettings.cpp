/*
 * Moves the connection dialog's settings between the ini object and one plain struct, giving each
 * missing key a default, and turns port texts into port numbers. The type is put together from two
 * keys in two sections, one of which has a writer of its own. The writers change only the ini
 * object, so the caller has to save the file afterwards.
 */
#include "app/ConnectSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/Crypt_function.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace {
// Hex digits come in pairs: "4F2a" passes and "4f2" does not. Empty text passes too, so the caller
// tests for it. The unsigned char matters because isxdigit is undefined for negative values.
bool IsHexText(const std::string& text) {
  return text.size() % 2 == 0 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}
}  // namespace

int RegistryLanguage(const TRegistry& registry, int fallback) {
  constexpr const char* key = "Software\\OXR";
  if (!registry.KeyExists(key)) return fallback;
  return registry.ReadInteger(key, "lang").value_or(fallback);
}

TConnectSettings ReadConnectSettings(const TMemIniFile& ini, int defaultLcid) {
  TConnectSettings s;
  s.Address = ini.ReadString("connect", "IP", kDefaultControllerAddress);
  for (const std::string& value : ini.ReadSectionValueTexts("IPHistory")) s.History.push_back(value);
  const std::string stored = ini.ReadString("connect", "password", "");
  if (!stored.empty() && IsHexText(stored)) s.Password = DecodeSecret(stored, TScrambleKind::ConnectionPassword);
  s.SavePassword = ini.ReadInteger("connect", "savepassword", 0) != 0;
  s.PortText = ini.ReadString("connect", "PORT", "61682");
  s.UsePort = ini.ReadInteger("connect", "USEPORT", 0) != 0;
  const int level = ini.ReadInteger("connect", "config", 2);
  // The numbers must agree with the enum values that WriteConnectSettings stores by a cast. An
  // unknown number, such as 7, gives the user level and not a higher one.
  s.Level = level == 2 ? alAdmin : level == 1 ? alConfigurator : alUser;
  s.Lcid = ini.ReadInteger("connect", "lang", defaultLcid);
  s.CheckVersionWithStart = ini.ReadInteger("MainSetup", "CheckVersionWithStart", 0) != 0;
  // A LastConnection of 0 wins, whatever VirtuPLC says.
  if (ini.ReadInteger("MainSetup", "LastConnection", 0) == 0)
    s.Type = TConnectionType::OffLine;
  else if (ini.ReadInteger("connect", "VirtuPLC", 0) != 0)
    s.Type = TConnectionType::SoftwareController;
  else
    s.Type = TConnectionType::Controller;
  return s;
}

void WriteConnectSettings(TMemIniFile& ini, const TConnectSettings& s) {
  // Erased first, or entries of a longer list stored earlier would stay behind the new ones.
  ini.EraseSection("IPHistory");
  // A new address is written ahead of the others and so reads back as the newest: with history a,
  // b and address c the next read gives c, a, b. A known address keeps its place.
  if (std::find(s.History.begin(), s.History.end(), s.Address) == s.History.end())
    ini.WriteString("IPHistory", "IPA", s.Address);
  for (std::size_t i = 0; i < s.History.size(); ++i) ini.WriteString("IPHistory", "IP" + std::to_string(i), s.History[i]);
  ini.WriteString("connect", "IP", s.Address);
  const bool keep = s.SavePassword && !s.Password.empty();
  if (keep)
    ini.WriteString("connect", "password", EncodeSecret(s.Password, TScrambleKind::ConnectionPassword));
  else
    ini.DeleteKey("connect", "password");
  ini.SetPrivate(keep);
  ini.WriteInteger("connect", "savepassword", s.SavePassword ? 1 : 0);
  ini.WriteInteger("connect", "VirtuPLC", s.Type == TConnectionType::SoftwareController ? 1 : 0);
  ini.WriteString("connect", "PORT", s.PortText);
  ini.WriteInteger("connect", "USEPORT", s.UsePort ? 1 : 0);
  ini.WriteInteger("connect", "config", static_cast<int>(s.Level));
  ini.WriteInteger("connect", "lang", s.Lcid);
  ini.WriteInteger("MainSetup", "CheckVersionWithStart", s.CheckVersionWithStart ? 1 : 0);
}

void WriteLastConnection(TMemIniFile& ini, TConnectionType type) {
  ini.WriteInteger("MainSetup", "LastConnection", type == TConnectionType::Controller ? 1 : 0);
}

uint16_t ControllerPort(bool usePort, const std::string& portText) {
  if (!usePort) return kDefaultControllerPort;
  // Parsed as int so that 70000 reaches the range check instead of failing as an overflow.
  // Trailing text as in "80x" leaves p before e and is refused, as is a leading blank.
  int port = 0;
  const char* b = portText.data();
  const char* e = b + portText.size();
  auto [p, ec] = std::from_chars(b, e, port);
  if (ec != std::errc() || p != e || port <= 0 || port > 65535) return kDefaultControllerPort;
  return static_cast<uint16_t>(port);
}

uint16_t SoftwareControllerPort(const char* environmentValue) {
  if (!environmentValue) return kSoftwareControllerPort;
  const uint16_t port = ControllerPort(true, environmentValue);
  // ControllerPort answers 61682 both for bad text and for that very number, so the text tells
  // them apart: "abc" gives 61666, "61682" gives 61682.
  return port == kDefaultControllerPort && std::string(environmentValue) != "61682" ? kSoftwareControllerPort : port;
}
