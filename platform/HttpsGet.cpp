/*
 * Runs one blocking libcurl transfer and gathers the body through Write, which stops the transfer
 * once the limit would be passed. Refusals before the transfer return without a handle to free.
 * Afterwards the result is settled in a fixed order: too long, transfer error, status outside
 * 200-299, success.
 */
#include "platform/HttpsGet.h"

#include <curl/curl.h>

#include <mutex>

namespace {
struct TSink {
  std::string* Body;
  std::size_t Max;
  bool TooLong = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  const std::size_t n = size * count;
  // A block is taken whole or not at all: with Max 10 and 8 bytes held, 3 more end the transfer,
  // while 2 still fit.
  if (sink->Body->size() + n > sink->Max) {
    sink->TooLong = true;
    return 0;  // ends the transfer
  }
  sink->Body->append(data, n);
  return n;
}
}  // namespace

THttpsResult HttpsGet(const std::string& url, uint32_t timeoutMs, std::size_t maxBytes) {
  static std::once_flag init;
  // Keeps threads from running curl's global set-up side by side.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  THttpsResult r;
  if (url.rfind("https://", 0) != 0) {
    r.Error = "not an https address";
    return r;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    r.Error = "no HTTP client";
    return r;
  }
  TSink sink{&r.Body, maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.Status);
  curl_easy_cleanup(curl);
  // Asked before rc, because the 0 from Write also makes rc a write error, whose text would hide
  // the real reason.
  if (sink.TooLong) {
    r.Error = "the answer is longer than " + std::to_string(maxBytes) + " bytes";
    r.Body.clear();
  } else if (rc != CURLE_OK) {
    r.Error = curl_easy_strerror(rc);
    r.Body.clear();
  } else if (r.Status < 200 || r.Status > 299) {
    // The body is kept here, as it arrived whole and may explain the status.
    r.Error = "HTTP status " + std::to_string(r.Status);
  } else {
    r.Ok = true;
  }
  return r;
}
