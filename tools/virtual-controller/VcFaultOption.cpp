/*
 * Turns a fault option such as "delay:3@5" into a TVcFaultOption by peeling it from the right:
 * first the number after @, then the one after the colon, then the bare kind, looked up in one
 * table. The same table feeds the list of kinds in the error message, so a new row extends parsing
 * and help together.
 */
#include "VcFaultOption.h"

#include "platform/Numbers.h"

namespace {
struct TKind {
  const char* Name;
  TVcFault Fault;
};
constexpr TKind kKinds[] = {
    {"drop", TVcFault::DropReply},          {"delay", TVcFault::DelayReply},   {"late", TVcFault::LateReply},
    {"hold", TVcFault::HoldReply},          {"corrupt", TVcFault::CorruptCheck}, {"fc", TVcFault::CorruptFunction},
    {"length", TVcFault::CorruptLength},    {"ack", TVcFault::AckForData},     {"cut", TVcFault::ShortAnswer},
    {"omit", TVcFault::OmitReply},          {"empty", TVcFault::EmptyDatagram},
    {"dup", TVcFault::DuplicateReply},      {"reorder", TVcFault::ReorderReply},
    {"twice", TVcFault::DuplicateRequest},  {"gone", TVcFault::RefuseAfter},
    {"lost", TVcFault::LoseRequest},
};

// Accepts minimum to 1000000 inclusive; `value` stays as it was on failure, and the upper bound
// makes the cast to int lossless.
bool Number(const std::string& text, int minimum, int& value) {
  auto v = ParseInt(text);
  if (!v || *v < minimum || *v > 1000000) return false;
  value = static_cast<int>(*v);
  return true;
}
}  // namespace

bool ParseVcFaultOption(const std::string& text, TVcFaultOption& option, std::string& error) {
  std::string rest = text;
  // Filled apart from `option`, so a failed parse leaves the caller's option untouched. Parts that
  // are missing keep the defaults, Count 1 and After 0.
  TVcFaultOption parsed;
  std::size_t at = rest.find('@');
  if (at != std::string::npos) {
    if (!Number(rest.substr(at + 1), 0, parsed.After)) {
      error = "fault \"" + text + "\": the part after @ is no count";
      return false;
    }
    // Cutting the tail off here keeps it out of the count parsed next: "delay:3@5" becomes
    // "delay:3", then "delay".
    rest.resize(at);
  }
  std::size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    if (!Number(rest.substr(colon + 1), 1, parsed.Count)) {
      error = "fault \"" + text + "\": the part after : is no count of 1 or more";
      return false;
    }
    rest.resize(colon);
  }
  for (const TKind& k : kKinds)
    if (rest == k.Name) {
      parsed.Fault = k.Fault;
      option = parsed;
      return true;
    }
  error = "fault \"" + text + "\": unknown kind; the kinds are " + VcFaultKinds();
  return false;
}

std::string VcFaultKinds() {
  std::string names;
  for (const TKind& k : kKinds) {
    if (!names.empty()) names += ", ";
    names += k.Name;
  }
  return names;
}
