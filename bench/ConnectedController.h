#pragma once
// A virtual controller on a free loopback port and a communication thread connected to it, polling,
// for the benchmarks that measure the link's packing.
#include <string>

#include "link/Plccommthread.h"
#include "platform/QueuedMessages.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

struct TConnectedController {
  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TQueuedMessageTarget Gui;
  TPLCCommThread Thread{&Gui, &Gui};

  // Empty when the thread is connected and polling, else why not.
  std::string Start() {
    std::string error;
    if (!Server.Start(0, error)) return "virtual controller not reachable";
    Thread.UdpPort = Server.Port();
    Thread.ConfigAccess = true;
    if (const TStatus connected = Thread.Connect("E", "127.0.0.1", 0); !connected)
      return "no connection: " + connected.Failure().LogText();
    if (!IsConnectedState(Thread.CommState())) return "no connection";
    Thread.Start();
    return {};
  }
};
