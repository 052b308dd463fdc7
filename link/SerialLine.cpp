/*
 * Opens a serial device and drives it through one of two classes behind TSerialLine. Open asks the
 * serial library first and turns to termios only for a name the library does not know. Both routes
 * build the line object before they configure the port, so its destructor releases the device when
 * a setting is refused. Reads take what is there without blocking, and the callers' waits go
 * through poll.
 */
#include "link/SerialLine.h"

#include <fcntl.h>
#include <libserialport.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// poll also wakes for an error or hang-up that was not asked for, so the wanted events are tested
// again. A timeout and a failed or interrupted poll both give false.
bool WaitFd(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, ms) > 0 && (p.revents & events);
}

class TLibSerialLine : public TSerialLine {
 public:
  explicit TLibSerialLine(sp_port* port) : FPort(port) {}
  ~TLibSerialLine() override {
    sp_close(FPort);
    sp_free_port(FPort);
  }
  void Purge() override { sp_flush(FPort, SP_BUF_BOTH); }
  bool WaitWritable(int ms) override { return WaitFd(Fd(), POLLOUT, ms); }
  // The library's count comes first, so bytes that already wait are reported without a poll.
  bool WaitReadable(int ms) override { return sp_input_waiting(FPort) > 0 || WaitFd(Fd(), POLLIN, ms); }
  int Waiting() override { return sp_input_waiting(FPort); }
  // The time limit covers the whole write here, and the library takes 0 as no limit at all.
  int Write(const uint8_t* data, std::size_t size, int timeoutMs) override {
    return sp_blocking_write(FPort, data, size, static_cast<unsigned>(timeoutMs));
  }
  int Read(uint8_t* data, std::size_t size) override { return sp_nonblocking_read(FPort, data, size); }

 private:
  // Stays -1 when the library gives no handle; poll ignores a negative descriptor, so a wait then
  // just runs out its time.
  int Fd() {
    int fd = -1;
    sp_get_port_handle(FPort, &fd);
    return fd;
  }
  sp_port* FPort;
};

class TTermiosLine : public TSerialLine {
 public:
  explicit TTermiosLine(int fd) : FFd(fd) {}
  ~TTermiosLine() override { close(FFd); }
  void Purge() override { tcflush(FFd, TCIOFLUSH); }
  bool WaitWritable(int ms) override { return WaitFd(FFd, POLLOUT, ms); }
  bool WaitReadable(int ms) override { return WaitFd(FFd, POLLIN, ms); }
  int Waiting() override {
    int n = 0;
    return ioctl(FFd, FIONREAD, &n) == 0 ? n : -1;
  }
  // The limit starts anew for each wait, so a slow line can take longer than timeoutMs in total.
  // When a wait runs out, the count so far goes back: 60 of 100 bytes taken gives 60. A write
  // error gives -1 even if some bytes went out.
  int Write(const uint8_t* data, std::size_t size, int timeoutMs) override {
    std::size_t done = 0;
    while (done < size) {
      if (!WaitFd(FFd, POLLOUT, timeoutMs)) break;
      ssize_t n = write(FFd, data + done, size - done);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        return -1;
      }
      done += static_cast<std::size_t>(n);
    }
    return static_cast<int>(done);
  }
  int Read(uint8_t* data, std::size_t size) override {
    ssize_t n = read(FFd, data, size);
    if (n < 0) return errno == EAGAIN ? 0 : -1;
    return static_cast<int>(n);
  }

 private:
  int FFd;
};

// B0 marks a speed that is not in the list; OpenTermios must refuse it, since setting B0 on a
// terminal means hanging up.
speed_t SpeedOf(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

std::unique_ptr<TSerialLine> OpenLib(const std::string& device, int baudRate, bool& known) {
  known = false;
  sp_port* port = nullptr;
  if (sp_get_port_by_name(device.c_str(), &port) != SP_OK) return nullptr;
  // Set before the port is opened, so that a port which is busy or refuses its settings is not
  // tried again through termios.
  known = true;
  if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
    sp_free_port(port);
    return nullptr;
  }
  // From here the line owns the port and closes and frees it on a failed return; before this the
  // port had to be freed by hand.
  auto line = std::make_unique<TLibSerialLine>(port);
  // The modem lines stay as the port has them (RS-485 adapters switch direction themselves).
  sp_port_config* config = nullptr;
  bool ok = sp_new_config(&config) == SP_OK;
  ok = ok && sp_set_config_baudrate(config, baudRate) == SP_OK && sp_set_config_bits(config, 8) == SP_OK &&
       sp_set_config_parity(config, SP_PARITY_EVEN) == SP_OK && sp_set_config_stopbits(config, 1) == SP_OK &&
       sp_set_config_xon_xoff(config, SP_XONXOFF_DISABLED) == SP_OK &&
       sp_set_config_cts(config, SP_CTS_IGNORE) == SP_OK && sp_set_config_dsr(config, SP_DSR_IGNORE) == SP_OK &&
       sp_set_config(port, config) == SP_OK;
  if (config != nullptr) sp_free_config(config);
  if (!ok) return nullptr;
  return line;
}

std::unique_ptr<TSerialLine> OpenTermios(const std::string& device, int baudRate) {
  speed_t speed = SpeedOf(baudRate);
  if (speed == B0) return nullptr;
  // O_NONBLOCK is what lets Read return at once and Write fall back to its wait; O_NOCTTY keeps
  // the device from becoming the process's controlling terminal.
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto line = std::make_unique<TTermiosLine>(fd);
  termios t{};
  if (!isatty(fd) || tcgetattr(fd, &t) != 0) return nullptr;
  cfmakeraw(&t);
  // Clearing PARODD while PARENB is set below selects even parity, and clearing CSTOPB gives one
  // stop bit.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARODD | CRTSCTS);
  t.c_cflag |= CS8 | PARENB | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    // A pseudo-terminal has no parity to set; the frames' check bytes still guard the data.
    char real[PATH_MAX];
    if (realpath(device.c_str(), real) == nullptr || std::strncmp(real, "/dev/pts/", 9) != 0) return nullptr;
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB);
    if (tcsetattr(fd, TCSANOW, &t) != 0) return nullptr;
  }
  return line;
}
}  // namespace

std::unique_ptr<TSerialLine> TSerialLine::Open(const std::string& device, int baudRate) {
  bool known = false;
  auto line = OpenLib(device, baudRate, known);
  if (line || known) return line;
  return OpenTermios(device, baudRate);
}
