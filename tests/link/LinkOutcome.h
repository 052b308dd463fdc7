#pragma once
// What an exchange of the link came to, so that a test can tell a datagram that got no reply of
// its own from a link that is not open and from a socket that failed.
#include <ostream>

#include "link/LinkFailure.h"

enum class TLinkOutcome { Answered, NoAnswer, NotConnected, Failed };

inline TLinkOutcome Outcome(const TStatus& status) {
  if (status) return TLinkOutcome::Answered;
  if (IsLinkNoAnswer(status.Failure())) return TLinkOutcome::NoAnswer;
  return status.Failure().Key == LinkNotConnected().Key ? TLinkOutcome::NotConnected : TLinkOutcome::Failed;
}

inline std::ostream& operator<<(std::ostream& os, TLinkOutcome o) {
  switch (o) {
    case TLinkOutcome::Answered: return os << "answered";
    case TLinkOutcome::NoAnswer: return os << "no answer";
    case TLinkOutcome::NotConnected: return os << "not connected";
    default: return os << "failed";
  }
}
