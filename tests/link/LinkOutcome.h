#pragma once
// What an exchange of the link came to, so that a test can tell a datagram that got no reply of
// its own from a link that is not open and from a socket that failed.
#include <cstdlib>
#include <ostream>
#include <string>

#include "link/LinkFailure.h"

enum class TLinkOutcome { Answered, NoAnswer, NotConnected, Failed };

inline TLinkOutcome Outcome(const TStatus& status) {
  if (status) return TLinkOutcome::Answered;
  if (IsLinkNoAnswer(status.Failure())) return TLinkOutcome::NoAnswer;
  return status.Failure().Key == LinkNotConnected().Key ? TLinkOutcome::NotConnected : TLinkOutcome::Failed;
}

// The code an opening of the link failed with (its detail begins "code N"), 0 for one that opened.
inline int OpenCode(const TStatus& status) {
  if (status) return 0;
  const std::string& detail = status.Failure().Detail;
  return detail.rfind("code ", 0) == 0 ? std::atoi(detail.c_str() + 5) : -1;
}

// The status number a USB adapter's failure ends with ("(status N)"), 0 for a success.
inline int UsbStatus(const TStatus& status) {
  if (status) return 0;
  const std::string& detail = status.Failure().Detail;
  const auto at = detail.rfind("(status ");
  return at == std::string::npos ? -1 : std::atoi(detail.c_str() + at + 8);
}

inline std::ostream& operator<<(std::ostream& os, TLinkOutcome o) {
  switch (o) {
    case TLinkOutcome::Answered: return os << "answered";
    case TLinkOutcome::NoAnswer: return os << "no answer";
    case TLinkOutcome::NotConnected: return os << "not connected";
    default: return os << "failed";
  }
}
