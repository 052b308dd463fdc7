/*
 * Fetches the version file through a getter the caller supplies, reads the version from it as INI
 * text and compares it with the running one. Both texts are checked before they are compared, so a
 * malformed version on either side counts as not newer. The offer's text is filled in separately.
 */
#include "app/VersionCheck.h"

#include <algorithm>
#include <charconv>

#include "app/SplashTexts.h"
#include "common/Functions.h"
#include "platform/IniFile.h"

std::string VersionFileAddress() { return std::string(kMakerWebSite) + "/sw/OXR/online.info"; }
std::string DownloadPageAddress() { return std::string(kMakerWebSite) + "/sw/OXR/"; }

bool IsVersionText(const std::string& text) {
  int parts = 0;
  std::size_t at = 0;
  // A trailing dot leaves at equal to the size, so one more pass runs and refuses the empty part:
  // "1.2.3." fails there, and so does an empty text.
  while (at <= text.size()) {
    const std::size_t dot = std::min(text.find('.', at), text.size());
    unsigned value = 0;
    const char* b = text.data() + at;
    const char* e = text.data() + dot;
    auto [p, ec] = std::from_chars(b, e, value);
    if (b == e || ec != std::errc() || p != e || value > 0xFFFF) return false;
    ++parts;
    at = dot + 1;
    if (dot == text.size()) break;
  }
  return parts == 4;
}

bool IsNewerVersion(const std::string& latest, const std::string& current) {
  if (!IsVersionText(latest) || !IsVersionText(current)) return false;
  uint64_t l = 0, c = 0;
  ParseVersionText(latest, &l);
  ParseVersionText(current, &c);
  const auto lh = static_cast<int32_t>(l >> 32), ch = static_cast<int32_t>(c >> 32);
  const auto ll = static_cast<uint32_t>(l), cl = static_cast<uint32_t>(c);
  return lh > ch || (lh == ch && ll > cl);
}

TVersionCheck CheckNewVersion(const THttpsGetter& get, const std::string& currentVersion) {
  TVersionCheck check;
  check.Current = currentVersion;
  if (!get) return check;
  const THttpsResult answer = get(VersionFileAddress());
  if (!answer.Ok) return check;
  // The fetch has succeeded from here on. A missing key leaves Latest empty, which is no version
  // text, so the outcome stays NotNewer.
  check.Outcome = TVersionOutcome::NotNewer;
  if (answer.Body.find('\0') != std::string::npos) return check;  // no INI text
  TMemIniFile ini;
  ini.SetText(answer.Body);
  check.Latest = ini.ReadString("OXR", "ver", "");
  if (IsNewerVersion(check.Latest, currentVersion)) check.Outcome = TVersionOutcome::Newer;
  return check;
}

std::string VersionOfferText(std::string text, const std::string& current, const std::string& latest) {
  for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  std::string out;
  const std::string* values[] = {&current, &latest};
  int used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Values go into out and are not scanned again, so a "%s" inside a version stays as it is, as
    // does a third one in the text.
    if (used < 2 && text.compare(i, 2, "%s") == 0) {
      out += *values[used++];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
