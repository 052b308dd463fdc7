#pragma once
// Why an exchange of the communication thread failed, as a language key with its default text; the
// caller that shows it puts its own words before it where it has them.
#include <string>

#include "common/Result.h"

inline TFailure LinkNotConnected() {
  return {GlobalKey("textMSG_LinkNotConnected"), "The controller is not connected.", {}};
}
inline TFailure LinkBusy() {
  return {GlobalKey("textMSG_LinkBusy"), "The controller's link is busy; nothing was sent.", {}};
}
inline TFailure LinkNoAnswer(std::string detail = {}) {
  return {GlobalKey("textMSG_LinkNoAnswer"), "The controller did not answer.", std::move(detail)};
}
inline TFailure LinkTransferFailed(std::string detail) {
  return {GlobalKey("textMSG_LinkTransferFailed"), "The transfer with the controller failed:", std::move(detail)};
}
// A call of the operating system on the link's port that failed, with its error's text.
TFailure LinkSystemError(const char* call, int error);
inline bool IsLinkNoAnswer(const TFailure& failure) { return failure.Key == "textMSG_LinkNoAnswer"; }
