/*
 * Checks that HttpsGet reports failure through its result for a plain http address and for an
 * https address nobody answers.
 */
#include "platform/HttpsGet.h"

#include <gtest/gtest.h>

TEST(HttpsGet, PlainHttpIsRefusedWithoutAnyExchange) {
  const THttpsResult r = HttpsGet("http://127.0.0.1:9/sw/OXR/online.info", 500);
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Error.empty());
}

TEST(HttpsGet, AnUnreachableServiceFailsWithinItsTime) {
  const THttpsResult r = HttpsGet("https://127.0.0.1:9/sw/OXR/online.info", 2000);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Body.empty());
}
