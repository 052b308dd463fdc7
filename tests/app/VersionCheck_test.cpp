/*
 * Checks how a published version is compared with the running one and how the user is told of it.
 * No network is used: a getter with a fixed answer stands in for the download, and CheckNewVersion
 * turns that answer into newer, not newer or failed.
 */
#include "app/VersionCheck.h"

#include <gtest/gtest.h>

namespace {
// Gives the same body whatever the address, but reports success only for https, so a check made
// over another scheme would come out as Failed. The body is filled even on failure, so the outcome
// has to come from Ok.
THttpsGetter Serving(std::string body, bool ok = true) {
  return [body, ok](const std::string& url) {
    THttpsResult r;
    r.Ok = ok && url.rfind("https://", 0) == 0;
    r.Body = body;
    return r;
  };
}
}  // namespace

TEST(VersionCheck, NewerByTheHighOrTheLowHalf) {
  const struct {
    const char* Latest;
    bool Newer;
  } cases[] = {{"2.1.0.0", true}, {"2.0.10.0", true}, {"2.0.9.9", false}, {"2.0.9.8", false},
               {"1.99.99.99", false}, {"2.x", false}, {"2.0.9", false}, {"2.0.9.9.1", false},
               {"2.0.70000.0", false}, {"", false}, {" 2.1.0.0", false}};
  for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(c.Latest, "2.0.9.9"), c.Newer) << c.Latest;
}

TEST(VersionCheck, TheVersionFileDecides) {
  EXPECT_EQ(CheckNewVersion(Serving("[OXR]\r\nver=2.1.0.0\r\n"), "2.0.9.9").Outcome, TVersionOutcome::Newer);
  EXPECT_EQ(CheckNewVersion(Serving("[OXR]\nver=2.0.9.9\n"), "2.0.9.9").Outcome, TVersionOutcome::NotNewer);
  EXPECT_EQ(CheckNewVersion(Serving("[OXR]\nother=1\n"), "2.0.9.9").Outcome, TVersionOutcome::NotNewer);
  EXPECT_EQ(CheckNewVersion(Serving("garbled \x01\x02 text"), "2.0.9.9").Outcome, TVersionOutcome::NotNewer);
  EXPECT_EQ(CheckNewVersion(Serving(std::string("[OXR]\nver=9.0.0.0\n\0", 20)), "2.0.9.9").Outcome,
            TVersionOutcome::NotNewer);
  EXPECT_EQ(CheckNewVersion(Serving("[OXR]\nver=9.0.0.0\n", false), "2.0.9.9").Outcome, TVersionOutcome::Failed);
  EXPECT_EQ(CheckNewVersion({}, "2.0.9.9").Outcome, TVersionOutcome::Failed);
  const TVersionCheck c = CheckNewVersion(Serving("[OXR]\nver=3.0.0.1\n"), "2.0.9.9");
  EXPECT_EQ(c.Latest, "3.0.0.1");
  EXPECT_EQ(c.Current, "2.0.9.9");
}

TEST(VersionCheck, AddressesAreHttps) {
  EXPECT_EQ(VersionFileAddress().rfind("https://", 0), 0u);
  EXPECT_EQ(DownloadPageAddress().rfind("https://", 0), 0u);
  EXPECT_EQ(DownloadPageAddress().find(".exe"), std::string::npos);
}

TEST(VersionCheck, TheOfferTextTakesTheVersionsNeverAFormat) {
  // The text holds a backslash and an n, which become a line break. Only the first two %s are
  // filled, with the current and then the new version; later format signs stay as plain text.
  EXPECT_EQ(VersionOfferText("New.\\nYours: %s\\nNew: %s\\n%s %d %n", "2.0.9.9", "2.1.0.0"),
            "New.\nYours: 2.0.9.9\nNew: 2.1.0.0\n%s %d %n");
  EXPECT_EQ(VersionOfferText("No placeholders", "a", "b"), "No placeholders");
}

