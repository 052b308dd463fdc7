#pragma once
// A communication thread on the virtual controller for window tests: the windows get their
// notices through the Qt event loop, which the thread's waits turn, as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Plccommthread.h"
#include "platform/Messages.h"
#include "platform/QtMessagePump.h"
#include "platform/Tick.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

class ConnectedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
  }
  void TearDown() override { Thread.reset(); }

  void ConnectAndStart() {
    Thread = std::make_unique<TPLCCommThread>(&MainWnd, &Pump);
    Thread->UdpPort = Server.Port();
    Thread->ConfigAccess = true;
    ASSERT_TRUE(Thread->Connect("e", "127.0.0.1", 0));
    Thread->Start();
  }
  bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 5000) {
    const uint32_t start = GetTickCount();
    while (!done()) {
      if (TicksSince(start, GetTickCount()) > ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      SleepMs(1);
    }
    return true;
  }
  void PumpFor(uint32_t ms) {
    const uint32_t start = GetTickCount();
    while (TicksSince(start, GetTickCount()) < ms) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      SleepMs(1);
    }
  }
  // A poll: the status request, the system block, the map pointer and the datagram's tag.
  std::size_t Polls() {
    std::size_t n = 0;
    for (const auto& d : Controller.DatagramLog())
      if (!d.Frames.empty() && d.Frames[0].Service == 10 && d.Frames.size() == 4) ++n;
    return n;
  }
  bool PumpPolls(std::size_t n) {
    const std::size_t target = Polls() + n;
    return PumpUntil([&] { return Polls() >= target; });
  }
  // Datagrams whose first request is of the service.
  std::vector<TVcLoggedDatagram> Datagrams(uint8_t service) {
    std::vector<TVcLoggedDatagram> out;
    for (const auto& d : Controller.DatagramLog())
      if (!d.Frames.empty() && d.Frames[0].Service == service) out.push_back(d);
    return out;
  }
  void Put(uint8_t area, uint16_t address, const std::vector<uint8_t>& bytes) {
    Controller.WithMemory([&](TVcMemory& m) { m.Write(area, address, bytes.data(), bytes.size()); });
  }
  std::vector<uint8_t> Get(uint8_t area, uint16_t address, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.Read(area, address, n, out); });
    return out;
  }

  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TDirectMessageTarget MainWnd;
  TQtMessagePump Pump;
  std::unique_ptr<TPLCCommThread> Thread;
};
