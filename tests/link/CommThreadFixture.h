#pragma once
// A communication thread connected to the virtual controller on loopback. The test thread plays
// the GUI thread: the main window is a queued target it owns, so the loop's notices wait until the
// test pumps, as they wait for the Qt event loop in the program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/Plccommthread.h"
#include "platform/DebugOut.h"
#include "platform/QueuedMessages.h"
#include "platform/Tick.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

class DebugCapture {
 public:
  DebugCapture() {
    SetDebugSink([this](std::string_view line) {
      std::lock_guard<std::mutex> g(FLock);
      FLines.emplace_back(line);
    });
  }
  ~DebugCapture() { SetDebugSink({}); }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> g(FLock);
    return FLines;
  }
  bool Has(const std::string& part) {
    for (const auto& l : Lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FLines;
};

// What the virtual controller's thread records for the test thread to look at.
template <class T>
class Recorded {
 public:
  void Add(T value) {
    std::lock_guard<std::mutex> g(FLock);
    FValues.push_back(std::move(value));
  }
  void Clear() {
    std::lock_guard<std::mutex> g(FLock);
    FValues.clear();
  }
  std::vector<T> Values() {
    std::lock_guard<std::mutex> g(FLock);
    return FValues;
  }

 private:
  std::mutex FLock;
  std::vector<T> FValues;
};

// The controller's memory at an absolute address.
inline std::vector<uint8_t> Absolute(TVirtualController& vc, uint32_t address, std::size_t count) {
  std::vector<uint8_t> out;
  vc.WithMemory([&](TVcMemory& m) { m.ReadAbsolute(address, count, out); });
  return out;
}

// Memory writes (service 3) the controller received at addresses in [from, from + size).
inline std::size_t WritesInto(TVirtualController& vc, uint32_t from, uint32_t size) {
  std::size_t n = 0;
  for (const auto& d : vc.DatagramLog())
    for (const auto& f : d.Frames)
      if (f.Service == 3 && f.Address >= from && f.Address < from + size) ++n;
  return n;
}

// Records the command words (service 9) the controller receives.
inline void RecordCommands(TVirtualController& vc, Recorded<uint16_t>& commands) {
  vc.SetHandler(9, [inner = vc.Handler(9), &commands](TVcMemory& m, const TVcRequest& r) {
    if (r.Data.size() == 2) commands.Add(static_cast<uint16_t>((r.Data[0] << 8) | r.Data[1]));
    return inner(m, r);
  });
}

class CommThreadTest : public ::testing::Test {
 protected:
  explicit CommThreadTest(bool software = true) : Controller(std::string(), software) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    MainWnd.SetHandler([this](const TMessage& m) {
      if (m.Msg == WM_COMM_STATE) States.push_back(reinterpret_cast<TPLCCommThread*>(m.WParam)->CommState());
      return intptr_t{0};
    });
  }
  void TearDown() override { Thread.reset(); }

  void Make(bool configAccess = true) {
    Thread = std::make_unique<TPLCCommThread>(&MainWnd, &MainWnd);
    Thread->UdpPort = Server.Port();
    Thread->ConfigAccess = configAccess;
  }
  TStatus Connect(bool configAccess = true) {
    Make(configAccess);
    return Thread->Connect("e", " 127.0.0.1 ", 0);
  }
  void ConnectAndStart(bool configAccess = true) {
    ASSERT_TRUE(Connect(configAccess));
    ASSERT_TRUE(IsConnectedState(Thread->CommState()));
    Thread->Start();
  }
  // Pumps the test thread's messages until `done` holds or `ms` pass.
  bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 5000) {
    uint32_t start = GetTickCount();
    while (!done()) {
      if (TicksSince(start, GetTickCount()) > ms) return false;
      MainWnd.Pump(5);
    }
    return true;
  }
  void PumpFor(uint32_t ms) {
    uint32_t start = GetTickCount();
    while (TicksSince(start, GetTickCount()) < ms) MainWnd.Pump(5);
  }
  // Lets `n` more status polls reach the controller.
  bool PumpPolls(std::size_t n) {
    std::size_t target = Polls() + n;
    return PumpUntil([&] { return Polls() >= target; });
  }
  // A poll: the status request, the system block, the map pointer and the datagram's tag.
  std::size_t Polls() {
    std::size_t n = 0;
    for (const auto& d : Controller.DatagramLog())
      if (!d.Frames.empty() && d.Frames[0].Service == 10 && d.Frames.size() == 4) ++n;
    return n;
  }
  std::size_t Datagrams() { return Controller.DatagramLog().size(); }

  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TQueuedMessageTarget MainWnd;
  std::vector<TCommState> States;
  std::unique_ptr<TPLCCommThread> Thread;
};
