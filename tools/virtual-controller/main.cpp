// The virtual controller as a program: answers the link protocol on 127.0.0.1 until stopped.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "VcFaultOption.h"
#include "VcSerialAdapter.h"
#include "VcUdpServer.h"
#include "VcWebServer.h"
#include "VirtualController.h"
#include "platform/Numbers.h"

namespace {
// A volatile sig_atomic_t is what a signal handler may write; the handler does nothing more and
// the main loop reads the flag.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Returns the exit code for a bad command line, so main can end with it directly.
int Usage() {
  std::fprintf(stderr,
               "usage: virtual-controller [--port N] [--state DIR] [--serial ADDRESS] [--hardware]\n"
               "                          [--file-store BYTES] [--reply-delay MS] [--fault KIND[:N][@AFTER]]...\n"
               "                          [--web PORT [--web-root DIR]]\n"
               "  PORT: the web pages on 127.0.0.1 (0 takes a free port); DIR: a software controller's folder\n"
               "        whose Root/WWW and PSW.TXT they come from instead of the file store\n"
               "  BYTES: the file store's size at 0x10000000 (default 2 MiB; 0 for none)\n"
               "  MS: every reply datagram goes out that many milliseconds late (default 0)\n"
               "  KIND: %s\n",
               VcFaultKinds().c_str());
  return 2;
}
}  // namespace

// Exit codes: 0 after a normal stop, 1 when the state cannot be saved or a listener cannot start,
// 2 for bad arguments.
int main(int argc, char** argv) {
  long long port = 61666;
  // -1 means not asked for, since 0 is accepted as an address.
  long long serialAddress = -1;
  std::string state;
  bool software = true;
  std::vector<TVcFaultOption> faults;
  long long fileStore = -1;  // as the state file has it
  long long replyDelay = 0;
  long long webPort = -1;
  std::string webRoot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Checked here for the options that take a value, so that the ++i below cannot step past the
    // last argument.
    if ((a == "--port" || a == "--state" || a == "--serial" || a == "--fault" || a == "--file-store" ||
         a == "--reply-delay" || a == "--web" || a == "--web-root") && i + 1 >= argc) return Usage();
    if (a == "--port") {
      auto v = ParseInt(argv[++i]);
      if (!v || *v < 0 || *v > 65535) return Usage();
      port = *v;
    } else if (a == "--web") {
      auto v = ParseInt(argv[++i]);
      if (!v || *v < 0 || *v > 65535) return Usage();
      webPort = *v;
    } else if (a == "--web-root") {
      webRoot = argv[++i];
    } else if (a == "--state") {
      state = argv[++i];
    } else if (a == "--hardware") {
      software = false;
    } else if (a == "--serial") {
      auto v = ParseInt(argv[++i]);
      if (!v || *v < 0 || *v > 250) return Usage();
      serialAddress = *v;
    } else if (a == "--file-store") {
      auto v = ParseInt(argv[++i]);
      // The upper bound also keeps the later cast to uint32_t exact.
      if (!v || *v < 0 || *v > TVirtualController::MaxFileStoreSize) return Usage();
      fileStore = *v;
    } else if (a == "--reply-delay") {
      auto v = ParseInt(argv[++i]);
      if (!v || *v < 0 || *v > 60000) return Usage();
      replyDelay = *v;
    } else if (a == "--fault") {
      TVcFaultOption f;
      std::string error;
      if (!ParseVcFaultOption(argv[++i], f, error)) {
        std::fprintf(stderr, "virtual-controller: %s\n", error.c_str());
        return 2;
      }
      faults.push_back(f);
    } else {
      return Usage();
    }
  }
  TVirtualController controller(state, software);
  // A controller of its own keeps its clock going, as the real one does.
  controller.WithMemory([](TVcMemory& m) { m.ClockRunning = true; });
  // Comes after the state is loaded and before it is saved, so the option overrides the size in
  // the state file and is kept there.
  if (fileStore >= 0) controller.SetFileStoreSize(static_cast<uint32_t>(fileStore));
  // Saving at once reports an unreadable state file or a folder that cannot be written before any
  // port is opened.
  if (!state.empty()) {
    std::string saveError;
    if (!controller.SaveState(&saveError)) {
      std::fprintf(stderr, "virtual-controller: %s\n", saveError.c_str());
      return 1;
    }
  }
  controller.DelayReply(static_cast<uint32_t>(replyDelay));
  // A kind given twice keeps only its last counts, since InjectFault replaces a pending entry.
  for (const TVcFaultOption& f : faults) controller.InjectFault(f.Fault, f.Count, f.After);
  TVcUdpServer server(controller);
  std::string error;
  if (!server.Start(static_cast<uint16_t>(port), error)) {
    std::fprintf(stderr, "virtual-controller: %s\n", error.c_str());
    return 1;
  }
  std::printf("port %u\n", static_cast<unsigned>(server.Port()));
  // Made even without --serial, because serial.Stop() is called below in either case; address 0 is
  // then never started.
  TVcSerialAdapter serial(controller, static_cast<uint8_t>(serialAddress < 0 ? 0 : serialAddress));
  if (serialAddress >= 0) {
    if (!serial.Start(error)) {
      std::fprintf(stderr, "virtual-controller: %s\n", error.c_str());
      return 1;
    }
    std::printf("serial %s\n", serial.DevicePath().c_str());
  }
  TVcWebServer web(controller, webRoot);
  if (webPort >= 0) {
    if (!web.Start(static_cast<uint16_t>(webPort), error)) {
      std::fprintf(stderr, "virtual-controller: %s\n", error.c_str());
      return 1;
    }
    std::printf("web http://127.0.0.1:%u/\n", static_cast<unsigned>(web.Port()));
  }
  // Standard output to a pipe is fully buffered; without the flush, a program waiting for the port
  // line would not see it while this one sleeps.
  std::fflush(stdout);
  // Until here either signal ends the program by its default action, without the final save.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) pause();
  // The listeners end before the last save, so that it holds what the last requests changed.
  web.Stop();
  server.Stop();
  serial.Stop();
  if (!state.empty()) {
    std::string saveError;
    if (!controller.SaveState(&saveError)) {
      std::fprintf(stderr, "virtual-controller: %s\n", saveError.c_str());
      return 1;
    }
  }
  return 0;
}
