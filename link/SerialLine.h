#pragma once
// One open serial line, 8 data bits, even parity, 1 stop bit, no flow control.
// Ports the serial library knows go through it; a device it has no record of (a pseudo-terminal)
// is driven through termios directly, the same way.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TSerialLine {
 public:
  virtual ~TSerialLine() = default;
  static std::unique_ptr<TSerialLine> Open(const std::string& device, int baudRate);
  virtual void Purge() = 0;
  virtual bool WaitWritable(int ms) = 0;
  virtual bool WaitReadable(int ms) = 0;
  virtual int Waiting() = 0;  // bytes ready to read, -1 on failure
  virtual int Write(const uint8_t* data, std::size_t size, int timeoutMs) = 0;
  virtual int Read(uint8_t* data, std::size_t size) = 0;  // what is there, without waiting
};
