// "Save configuration to controller" of the largest project (288 modules, 1,200 events: the most the
// default controller map holds; ten plans of 200 objects and their pictures of 933 KB) against the
// virtual controller on loopback, the whole run as the main window starts it after a project's
// open: HALT, the build and its upload, the SCADA exports, the web pages, both file-store images, the
// software controller's copy, RUN. Its reference is the run's own bytes at the link's rate: as many
// bytes as the run's requests carried (reads and writes), written as full datagrams of five 200-byte
// writes into the file store, the two alternating. The goal is under twice the reference; the run
// reports its figure against it and gates on nothing. The plans' image (written and read back,
// more than half of the bytes) travels from the end of the program's upload while the project's
// files are written back and the exports and pages are made (the plans' pages side by side), and
// FS_other's image is built before that travel ends, so the run waits for the build, then for the
// longer of the plans' image and the local steps (the project's backup archive, about 40 ms of
// deflate, the longest of them), then for FS_other's upload: 1.1-1.6x where the machine's load
// slows the link on loopback, up to 1.9x when that link is at its fastest (a few tens of
// microseconds a datagram) while the load slows the local steps; too close to the goal to gate.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"
#include "bench/ConnectedController.h"
#include "bench/LargestProject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "deploy/FileStoreFormat.h"
#include "deploy/SaveConfigToController.h"
#include "generator/image/ImageAcquisition.h"
#include "link/PlcServices.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr double kGoal = 2.0;
constexpr int kEvents = 1200;
constexpr uint32_t kDatagramBytes = 5 * 200;

struct TFixture {
  std::string Dir;
  std::unique_ptr<TConnectedController> Peer;
  std::unique_ptr<TMemIniFile> Project;
  THardwareList Hardware;
  bool PlansUploaded = false;
  uint64_t RunBytes = 0;       // what the run's requests carried
  std::size_t RunDatagrams = 0;
  std::vector<uint8_t> Payload;  // the reference's bytes
  std::string Failure;

  bool Run() {
    TDirectMessageTarget wnd;
    TSaveConfigInput in;
    in.ProjectIni = Project.get();
    in.Hardware = &Hardware;
    in.Thread = &Peer->Thread;
    in.GeneratorWnd = &wnd;
    // As after the project's open: the plans' image goes too.
    PlansUploaded = false;
    in.PlansUploaded = &PlansUploaded;
    const TSaveConfigResult r = SaveConfigToController(in, {});
    benchmark::DoNotOptimize(wnd.TakePosted());
    if (!r.Ok) {
      Failure = "the run failed:";
      for (const std::string& m : r.Messages) Failure += " " + m;
    }
    return r.Ok;
  }
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    // The work folders, exports and the software controller's root lie inside the fixture.
    for (const char* name : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
      setenv(name, (fx.Dir + "/" + name).c_str(), 1);
    setenv("HOME", fx.Dir.c_str(), 1);
    const std::string project = fx.Dir + "/project";
    fs::create_directories(project);
    fx.Hardware = std::move(MakeLargestProject(project, kEvents).Hardware);
    fx.Project = std::make_unique<TMemIniFile>(project + "/project.oxrm");
    if (!WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5')) std::abort();
    fx.Peer = std::make_unique<TConnectedController>();
    if (const std::string why = fx.Peer->Start(); !why.empty()) {
      std::fprintf(stderr, "save_config: %s\n", why.c_str());
      std::abort();
    }
    // The first run updates the controller's base program; the measured runs find it current and
    // carry what this second one carries.
    for (int round = 0; round < 2; ++round) {
      fx.Peer->Controller.ClearDatagramLog();
      if (!fx.Run()) {
        std::fprintf(stderr, "save_config: %s\n", fx.Failure.c_str());
        std::abort();
      }
    }
    for (const TVcLoggedDatagram& d : fx.Peer->Controller.DatagramLog()) {
      ++fx.RunDatagrams;
      for (const TVcLoggedFrame& frame : d.Frames) fx.RunBytes += frame.Length;
    }
    fx.Payload.resize(static_cast<std::size_t>(fx.RunBytes));
    uint32_t x = 5;
    for (uint8_t& b : fx.Payload) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
    return fx;
  }();
  return f;
}

void BM_SaveConfig(benchmark::State& state) {
  TFixture& fx = Fixture();
  for (auto _ : state) {
    fx.Peer->Controller.ClearDatagramLog();
    if (!fx.Run()) {
      state.SkipWithError(fx.Failure.c_str());
      break;
    }
  }
}

// The run's bytes written into the file store in full datagrams; the next run writes it anew.
void BM_RunBytesAtLinkRate(benchmark::State& state) {
  TFixture& fx = Fixture();
  for (auto _ : state) {
    fx.Peer->Controller.ClearDatagramLog();
    for (std::size_t at = 0; at < fx.Payload.size(); at += kFileStoreSize) {
      const auto n = static_cast<uint32_t>(std::min<std::size_t>(kFileStoreSize, fx.Payload.size() - at));
      if (!fx.Peer->Thread.WriteMemory(plcservice::SpecialWrite, kFileStoreAddress, n, fx.Payload.data() + at)) {
        state.SkipWithError("the write failed");
        return;
      }
    }
  }
}

BENCHMARK(BM_SaveConfig)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(8);
BENCHMARK(BM_RunBytesAtLinkRate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(8);

}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  Fixture();
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  TFixture& fx = Fixture();
  const uint64_t bytes = fx.RunBytes;
  const std::size_t datagrams = fx.RunDatagrams;
  fx.Peer.reset();
  std::error_code ec;
  fs::remove_all(fx.Dir, ec);
  if (!ran) return 1;
  const double run = reporter.Best("BM_SaveConfig");
  const double link = reporter.Best("BM_RunBytesAtLinkRate");
  if (run <= 0 || link <= 0) {
    std::fprintf(stderr, "save_config: a side did not complete\n");
    return 1;
  }
  const double ratio = run / link;
  std::printf("save_config: \"Save configuration to controller\" of the largest project (%d events) best %.1f ms, "
              "%zu datagrams carrying %llu bytes; the bytes at the link's rate (%llu full datagrams) %.1f ms: "
              "%.2fx (goal < %.1fx, %s; reported, no gate)\n",
              kEvents, run * 1e3, datagrams, static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>((bytes + kDatagramBytes - 1) / kDatagramBytes), link * 1e3, ratio, kGoal,
              ratio < kGoal ? "met" : "not met on this machine");
  return 0;
}
