/*
 * Checks the typed address, then sends a fixed number of echo requests one after another and
 * counts those without a reply. A refused address or a ban by the system ends the run with an
 * error, while a missing reply is only counted.
 */
#include "app/ConnectionTest.h"

#include "common/TextProvider.h"
#include "link/Synplccom.h"
#include "platform/TextUtils.h"

namespace {
void RefuseAddress(TConnectionTestResult& r, std::string why) {
  r.Error = std::move(why);
  r.ErrorKey = GlobalKey("textMSG_AddressNotIPv4");
  r.ErrorDefault = "The address must be four numbers 0-255 separated by dots; nothing was sent.";
}
}  // namespace

TConnectionTestResult RunConnectionTest(std::string address, const TConnectionTestHooks& hooks) {
  TConnectionTestResult r;
  address = Trim(address);
  // Checked before it is normalised, which would read "10.0.0.1; x" as 10.0.0.1.
  if (!IsDottedIPv4(address)) {
    RefuseAddress(r, "'" + address + "' is no IPv4 address of four numbers 0-255");
    return r;
  }
  NormalizeIPText(address);
  for (int i = 1; i <= kConnectionTestRequests; ++i) {
    if (hooks.Progress) hooks.Progress(i, kConnectionTestRequests);
    const TPingResult ping = hooks.Ping(address, static_cast<uint16_t>(i), hooks.ReplyWaitMs);
    if (ping.Outcome == TPingOutcome::BadAddress) {
      RefuseAddress(r, ping.Error);
      return r;
    }
    if (ping.Outcome == TPingOutcome::Forbidden) {
      r.Error = ping.Error;
      r.ErrorKey = GlobalKey("textMSG_PingForbidden");
      r.ErrorDefault = "This computer does not allow the connection test.";
      return r;
    }
    // Counted after both refusals, so a test forbidden at its first request reports 0 sent.
    ++r.Sent;
    if (ping.Outcome != TPingOutcome::Replied) {
      ++r.Errors;
      // Adds to the pause below: 110 ms after a lost request, 10 ms after an answered one.
      if (hooks.Sleep) hooks.Sleep(100);
    }
    if (hooks.Sleep) hooks.Sleep(10);
  }
  return r;
}
