#pragma once
// Whether the maker's version file names a newer program than this one, and the texts of the offer.
#include <string>

#include "platform/HttpsGet.h"

// The version file and the page that offers the download, under the maker's web site.
std::string VersionFileAddress();
std::string DownloadPageAddress();

enum class TVersionOutcome { Newer, NotNewer, Failed };

struct TVersionCheck {
  TVersionOutcome Outcome = TVersionOutcome::Failed;
  std::string Current;
  std::string Latest;
};

// True for four dot-separated decimal numbers of 0-65535 each.
bool IsVersionText(const std::string& text);
// Latest is newer than current: both must be version texts; compared as ParseVersionText orders them.
bool IsNewerVersion(const std::string& latest, const std::string& current);

// Fetches the version file with `get`; a failed fetch, a body that is no text or an unreadable `ver`
// is no newer version (Failed for a failed fetch).
TVersionCheck CheckNewVersion(const THttpsGetter& get, const std::string& currentVersion);

// The offer's text: each two-character "\n" a line break, the first two "%s" the versions; nothing in
// the text is read as a format.
std::string VersionOfferText(std::string text, const std::string& current, const std::string& latest);
