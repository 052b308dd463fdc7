/*
 * Puts a controller behind a pseudo-terminal, so that a program which opens serial ports can talk
 * to it. Start opens the pair and a thread; Run reads the master end, cuts the byte stream into
 * requests and writes the controller's replies back. Stop wakes that thread through an eventfd and
 * joins it before closing the descriptors it uses.
 */
#include "VcSerialAdapter.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "VirtualController.h"

TVcSerialAdapter::TVcSerialAdapter(TVirtualController& controller, uint8_t stationAddress)
    : FController(controller), FStation(stationAddress) {}

TVcSerialAdapter::~TVcSerialAdapter() { Stop(); }

bool TVcSerialAdapter::Start(std::string& error) {
  Stop();
  char name[128] = {};
  termios raw{};
  // Raw mode turns off echo and newline translation, which would alter binary frames.
  cfmakeraw(&raw);
  if (openpty(&FMaster, &FSlave, name, &raw, nullptr) != 0) {
    error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  // The slave end stays open here too, so the line does not hang up between the link's opens.
  fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
  FPath = name;
  FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  FThread = std::thread([this] { Run(); });
  return true;
}

void TVcSerialAdapter::Stop() {
  if (FThread.joinable()) {
    uint64_t one = 1;
    if (write(FWake, &one, sizeof one) < 0) {
    }
    FThread.join();
  }
  for (int* fd : {&FMaster, &FSlave, &FWake}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void TVcSerialAdapter::Run() {
  // Bytes of a request that has not fully arrived stay here until later reads complete it.
  std::vector<uint8_t> held;
  uint8_t chunk[512];
  while (true) {
    pollfd p[2] = {{FMaster, POLLIN, 0}, {FWake, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    // The pause below polls only the wake descriptor, so Stop cuts it short.
    if (!(p[0].revents & POLLIN)) {
      // No reader on the far end yet: do not spin on the hang-up.
      poll(&p[1], 1, 20);
      continue;
    }
    ssize_t n = read(FMaster, chunk, sizeof chunk);
    if (n <= 0) continue;
    held.insert(held.end(), chunk, chunk + n);
    while (!held.empty()) {
      TVcRequest request;
      std::size_t used = 0;
      TVcParse r = ParseVcRequest(held.data(), held.size(), request, used);
      if (r == TVcParse::Incomplete) break;
      // Whatever was parsed is removed, also when it is no valid request, so the loop moves on
      // only if the parser reports used bytes.
      held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(used));
      if (r != TVcParse::Complete) continue;
      // Destination 127 is answered whatever the station address is.
      if (request.Destination != FStation && request.Destination != 127) continue;
      std::vector<uint8_t> reply = FController.AnswerSerial(request);
      std::size_t done = 0;
      // The master end is non-blocking, so a reply may go out in pieces. A full buffer is waited
      // for, 100 ms at a time; another error drops the rest.
      while (done < reply.size()) {
        ssize_t w = write(FMaster, reply.data() + done, reply.size() - done);
        if (w < 0) {
          if (errno != EAGAIN && errno != EINTR) break;
          pollfd o{FMaster, POLLOUT, 0};
          poll(&o, 1, 100);
          continue;
        }
        done += static_cast<std::size_t>(w);
      }
    }
  }
}
