/*
 * Takes 16 bytes from OpenSSL's generator, or from std::random_device if that fails, and prints
 * them in order.
 */
#include "platform/Guid.h"

#include <cstdio>
#include <openssl/rand.h>
#include <random>

std::string NewGuidText() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) {
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  }
  // The text takes 38 characters and the closing zero.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return buf;
}
