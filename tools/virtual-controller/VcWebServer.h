#pragma once
// The controller's web server on 127.0.0.1: the pages of its web folder, their data documents
// filled from the memory, the login of the access file and the form posts as writes.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class TVirtualController;

class TVcWebServer {
 public:
  // An empty softwareControllerFolder serves the file store's web files and its access file;
  // otherwise the folder's "Root/WWW" and the access file "PSW.TXT" beside "Root".
  TVcWebServer(TVirtualController& controller, std::string softwareControllerFolder = std::string());
  ~TVcWebServer();
  TVcWebServer(const TVcWebServer&) = delete;
  TVcWebServer& operator=(const TVcWebServer&) = delete;

  // Listens on 127.0.0.1:port (0 takes a free port); false with `error` set on failure.
  bool Start(uint16_t port, std::string& error);
  void Stop();
  uint16_t Port() const { return FPort; }
  // Form posts that wrote a value into the memory, and those refused (no login, a bad name or value).
  int Writes() const { return FWrites; }
  int RefusedWrites() const { return FRefused; }

 private:
  struct TConnection {
    std::thread Thread;
    std::atomic<bool> Done{false};
  };
  void Run();
  void Serve(int socket);
  std::string Answer(const std::string& method, const std::string& target, const std::string& cookie,
                     const std::string& body);
  std::string AccessFile();
  int SessionLevel(const std::string& cookie);

  TVirtualController& FController;
  std::string FFolder;
  int FSocket = -1;
  int FWake[2] = {-1, -1};
  uint16_t FPort = 0;
  std::thread FThread;
  std::list<TConnection> FConnections;  // the accepting thread's own
  std::mutex FLock;
  std::map<std::string, int> FSessions;  // cookie token: user level
  std::atomic<int> FWrites{0}, FRefused{0};
};
