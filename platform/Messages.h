#pragma once
// Messages between threads and windows. Send waits for the handler; Post queues.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

constexpr uint32_t WM_APP = 0x8000;
constexpr uint32_t WM_COMM_STATE = WM_APP + 1;
constexpr uint32_t WM_VIEW_UPDATE = WM_APP + 4;
constexpr uint32_t WM_COMM_NOTIFY = WM_APP + 5;
constexpr uint32_t WM_GEN_NOREM_USAGE = WM_APP + 6;
constexpr uint32_t WM_GEN_REM_USAGE = WM_APP + 7;
constexpr uint32_t WM_GEN_FB_USAGE = WM_APP + 8;
constexpr uint32_t WM_GEN_CODE_USAGE = WM_APP + 9;
constexpr uint32_t WM_OBJECT_REDRAW = WM_APP + 10;
constexpr uint32_t WM_PASSWORDS_CHANGED = WM_APP + 11;
// Posted by the communication thread to its main window once its loop has ended (wParam: the thread).
constexpr uint32_t WM_COMM_THREAD_END = WM_APP + 12;

struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
};

class TMessageTarget {
 public:
  virtual ~TMessageTarget() = default;
  virtual intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  virtual void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
};

using TMessageHandler = std::function<intptr_t(const TMessage&)>;

// Runs Send on the caller's thread and keeps posted messages until ProcessPosted (tests, headless use).
class TDirectMessageTarget : public TMessageTarget {
 public:
  explicit TDirectMessageTarget(TMessageHandler handler = {}) : FHandler(std::move(handler)) {}
  void SetHandler(TMessageHandler handler) {
    std::lock_guard<std::mutex> g(FLock);
    FHandler = std::move(handler);
  }
  intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    TMessageHandler h;
    {
      std::lock_guard<std::mutex> g(FLock);
      h = FHandler;
    }
    return h ? h(TMessage{msg, wParam, lParam}) : 0;
  }
  void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    std::lock_guard<std::mutex> g(FLock);
    FPosted.push_back(TMessage{msg, wParam, lParam});
  }
  // Delivers the posted messages in order; returns how many.
  int ProcessPosted() {
    int n = 0;
    while (true) {
      TMessage m;
      {
        std::lock_guard<std::mutex> g(FLock);
        if (FPosted.empty()) break;
        m = FPosted.front();
        FPosted.pop_front();
      }
      Send(m.Msg, m.WParam, m.LParam);
      ++n;
    }
    return n;
  }
  std::deque<TMessage> TakePosted() {
    std::lock_guard<std::mutex> g(FLock);
    std::deque<TMessage> out;
    out.swap(FPosted);
    return out;
  }

 private:
  std::mutex FLock;
  TMessageHandler FHandler;
  std::deque<TMessage> FPosted;
};
