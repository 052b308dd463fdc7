#pragma once
// The controller's UDP side on 127.0.0.1, served by one thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class TVirtualController;

class TVcUdpServer {
 public:
  explicit TVcUdpServer(TVirtualController& controller);
  ~TVcUdpServer();
  TVcUdpServer(const TVcUdpServer&) = delete;
  TVcUdpServer& operator=(const TVcUdpServer&) = delete;

  // Binds 127.0.0.1:port (0 takes a free port) and starts serving; false with `error` set on failure.
  bool Start(uint16_t port, std::string& error);
  // Stops answering. The port stays held until the server starts again or goes: a test that
  // plays a vanished controller must not reach another test's server that took the freed port.
  void Stop();
  uint16_t Port() const { return FPort; }
  // Datagrams sent since the start, a reply that a fault sends late counted when it goes out.
  std::size_t Sent();
  // Waits until `count` datagrams have been sent or `timeoutMs` passed; true for the first.
  bool WaitUntilSent(std::size_t count, uint32_t timeoutMs);

 private:
  void Run();
  void SendTo(const uint8_t* bytes, std::size_t size, const void* peer, unsigned length);
  void Close();
  // Connected to a port nothing sends from, the socket matches no datagram, so the kernel refuses
  // each one as it does for a closed port, and the port stays ours.
  bool Refuse();

  TVirtualController& FController;
  int FSocket = -1;
  // Stop sets it and sends the server an empty datagram, which wakes a receive that waits.
  std::atomic<bool> FStopping{false};
  std::atomic<bool> FRefusing{false};  // a receive that waits hears no wake-up datagram
  uint16_t FPort = 0;
  std::mutex FSentLock;
  std::condition_variable FSentChanged;
  std::size_t FSent = 0;
  std::thread FThread;
};
