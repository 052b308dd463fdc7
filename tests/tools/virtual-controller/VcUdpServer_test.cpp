// The server's port after it stops: refused like a closed port, and still not free for another.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
// Port and address go into the structure in network byte order.
sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Sends one status-word request from a connected socket; the reply's length, or -errno.
int Exchange(uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in to = Loopback(port);
  // Connecting a datagram socket sends nothing, but it lets the system report a closed port as
  // ECONNREFUSED to this socket. An unconnected one would just wait.
  if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    close(s);
    return -errno;
  }
  const uint8_t request[] = {0x00};
  // Stands when the request could not be sent or nothing arrived within the two seconds below.
  int result = -ETIMEDOUT;
  if (send(s, request, sizeof request, 0) == sizeof request) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 2000) == 1) {
      uint8_t reply[512];
      const ssize_t n = recv(s, reply, sizeof reply, 0);
      result = n >= 0 ? static_cast<int>(n) : -errno;
    }
  }
  close(s);
  return result;
}

// Tries the port without any reuse option and gives it back at once, so the check itself does not
// occupy it.
bool CanBind(uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in a = Loopback(port);
  const bool bound = bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return bound;
}
}  // namespace

TEST(VcUdpServer, AStoppedServerRefusesLikeAClosedPortAndKeepsItUntilItGoes) {
  TVirtualController controller;
  uint16_t port = 0;
  {
    TVcUdpServer server(controller);
    std::string error;
    // Port 0 lets the system choose a free one, so tests running side by side do not collide.
    ASSERT_TRUE(server.Start(0, error)) << error;
    port = server.Port();
    server.Stop();
    // Refused, not timed out: the client learns at once that no one answers, though the port is
    // still held.
    EXPECT_EQ(Exchange(port), -ECONNREFUSED);
    EXPECT_FALSE(CanBind(port)) << "another test's server could take the port and answer";
    // Starting again on the held port works.
    ASSERT_TRUE(server.Start(port, error)) << error;
    EXPECT_EQ(server.Port(), port);
    server.Stop();
    EXPECT_EQ(Exchange(port), -ECONNREFUSED);
  }
  EXPECT_TRUE(CanBind(port));
}
