#pragma once
// Debian's chromium, headless with a fresh profile, driven over its DevTools pipe: one page,
// expressions evaluated in it. Start() is false when no chromium is installed.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class THeadlessBrowser {
 public:
  THeadlessBrowser() = default;
  ~THeadlessBrowser();
  THeadlessBrowser(const THeadlessBrowser&) = delete;
  THeadlessBrowser& operator=(const THeadlessBrowser&) = delete;

  static std::string Executable();  // empty when none is installed
  bool Start(std::string& error);
  bool Open(const std::string& url, std::string& error);
  // The expression's value as JSON text (promises awaited), nothing when it threw or the browser went.
  std::optional<std::string> Evaluate(const std::string& expression);
  // Evaluates until the value is "true" or the time is up.
  bool WaitFor(const std::string& expression, std::chrono::seconds limit = std::chrono::seconds(30));

 private:
  std::optional<std::string> Call(const std::string& method, const std::string& params, bool inSession);
  std::optional<std::string> ReadMessage(std::chrono::steady_clock::time_point deadline);

  int FPid = -1;
  int FToBrowser = -1, FFromBrowser = -1;
  int FNextId = 1;
  std::string FSession;
  std::string FProfile;
  std::string FPending;
};
