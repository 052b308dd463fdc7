#pragma once
// One HTTPS GET: the server's certificate and name checked, the time and the body's size bounded.
// Plain HTTP and redirects to it are refused. Callers take a getter, so tests give their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct THttpsResult {
  bool Ok = false;  // a 2xx answer whose body arrived whole
  long Status = 0;
  std::string Body;
  std::string Error;
};

THttpsResult HttpsGet(const std::string& url, uint32_t timeoutMs = 10000, std::size_t maxBytes = 64 * 1024);

using THttpsGetter = std::function<THttpsResult(const std::string& url)>;
