#pragma once
// The connection dialog's connection test without a window: five ICMP echo requests to the
// address, a pause after each one that got no reply, and the count of those.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/IcmpPing.h"

using TPinger = std::function<TPingResult(const std::string& address, uint16_t sequence, uint32_t timeoutMs)>;

struct TConnectionTestResult {
  int Sent = 0;
  int Errors = 0;
  // Why the test did not run or stopped (the address, the system's refusal), in English; then
  // ErrorKey names the shared text to show above it.
  std::string Error;
  const char* ErrorKey = nullptr;
  const char* ErrorDefault = nullptr;
};

struct TConnectionTestHooks {
  TPinger Ping;
  // Before request i of `of` (1-based): the popup's label and spinner.
  std::function<void(int i, int of)> Progress;
  // A pause that keeps the window answering.
  std::function<void(uint32_t ms)> Sleep;
  uint32_t ReplyWaitMs = 1000;
};

constexpr int kConnectionTestRequests = 5;

// The address is the dialog's text, blanks around it removed: anything but four numbers 0-255 sends
// nothing; leading zeros are then normalised (NormalizeIPText).
TConnectionTestResult RunConnectionTest(std::string address, const TConnectionTestHooks& hooks);
