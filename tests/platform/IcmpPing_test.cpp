/*
 * Checks the address parser against a table of good and bad texts, then PingOnce on a malformed
 * address and on loopback. The loopback test first opens an echo socket itself, because the
 * outcome to expect depends on whether the system lets this process have one.
 */
#include "platform/IcmpPing.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(IsDottedIPv4, OnlyFourNumbersUpTo255) {
  const struct {
    const char* Text;
    bool Valid;
  } cases[] = {{"192.168.1.5", true},  {"0.0.0.0", true},        {"255.255.255.255", true},
               {"256.1.1.1", false},   {"1.2.3", false},         {"1.2.3.4.5", false},
               {"1.2.3.4.", false},    {" 1.2.3.4", false},      {"1.2.3.4 ", false},
               {"1..3.4", false},      {"1.2.3.0004", false},    {"-1.2.3.4", false},
               {"1.2.3.4;ls", false},  {"host.example", false},  {"", false}};
  // The text is streamed into the failure message, since the loop's line number alone would not
  // tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(IsDottedIPv4(c.Text), c.Valid) << c.Text;
}

TEST(PingOnce, AMalformedAddressSendsNothing) {
  const TPingResult r = PingOnce("10.0.0.300", 1, 100);
  EXPECT_EQ(r.Outcome, TPingOutcome::BadAddress);
  // The error has to quote the refused address.
  EXPECT_NE(r.Error.find("10.0.0.300"), std::string::npos);
}

TEST(PingOnce, LoopbackAnswersWhereTheSystemAllowsIt) {
  // Whether the group may open an echo socket is the system's setting; both answers are checked.
  const int probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  const TPingResult r = PingOnce("127.0.0.1", 7, 2000);
  if (probe >= 0) {
    ::close(probe);
    EXPECT_EQ(r.Outcome, TPingOutcome::Replied) << r.Error;
  } else {
    EXPECT_EQ(r.Outcome, TPingOutcome::Forbidden);
    EXPECT_NE(r.Error.find("ping_group_range"), std::string::npos) << r.Error;
  }
}
