// The build run's file-store upload of a 1 MiB FS_other into the virtual controller on loopback;
// the goal is the packing the controller sees: at least 900 data bytes per datagram by its log,
// 0.9 of the 1,000 that five requests of 200 bytes carry.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ConnectedController.h"
#include "deploy/FileStoreUpload.h"
#include "platform/FileIO.h"

namespace {
constexpr double kGoal = 900.0;
constexpr std::size_t kWebBytes = 1040000;  // with the backup archive and the access file, about 1 MiB
double gBytesPerDatagram = 0.0;
uint64_t gImageBytes = 0;

// A project and a web folder whose FS_other comes to about 1 MiB, below a fresh folder.
std::string MakeFixture() {
  char pattern[] = "/tmp/oxr-bench-upload-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (dir == nullptr) return {};
  const std::string root = dir;
  ::setenv("OXR_COMMON_APPDATA", (root + "/appdata").c_str(), 1);
  ::setenv("OXR_COMMON_DOCUMENTS", (root + "/documents").c_str(), 1);
  ::setenv("OXR_MY_DOCUMENTS", (root + "/mydocuments").c_str(), 1);
  std::string noise(kWebBytes, 0);
  uint32_t x = 7;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  if (!ForceDirectories(root + "/Hall") || !ForceDirectories(root + "/appdata/OXR/WEB") ||
      !WriteFileAtomic(root + "/Hall/project.oxrm", "[SETUP]\r\nNAME=Hall\r\n", nullptr) ||
      !WriteFileAtomic(root + "/appdata/OXR/WEB/web.js", noise, nullptr))
    return {};
  return root + "/Hall/project.oxrm";
}

void BM_UploadOneMiBFsOther(benchmark::State& state) {
  const std::string project = MakeFixture();
  if (project.empty()) {
    state.SkipWithError("no fixture");
    return;
  }
  TConnectedController peer;
  if (std::string why = peer.Start(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  TVirtualController& controller = peer.Controller;
  TPLCCommThread& thread = peer.Thread;
  uint64_t datagrams = 0, bytes = 0;
  for (auto _ : state) {
    // Held around the count, so that no poll falls among the upload's datagrams.
    bool opened = false;
    if (!thread.StartCommunicate(opened)) {
      state.SkipWithError("no access");
      break;
    }
    controller.ClearDatagramLog();
    bool plansUploaded = true;  // FS_other only
    TKPXUploadResult result = MakeAndWriteAllKPXFile(project, &thread, nullptr, plansUploaded);
    for (const TVcLoggedDatagram& d : controller.DatagramLog()) {
      uint64_t carried = 0;
      for (const TVcLoggedFrame& f : d.Frames)
        if (f.Service == 34) carried += f.Length;
      if (carried == 0) continue;
      ++datagrams;
      bytes += carried;
    }
    thread.FinishCommunicate(opened);
    if (!result.Ok) {
      state.SkipWithError(result.Notes.empty() ? "upload failed" : result.Notes.back().c_str());
      break;
    }
  }
  std::error_code ec;
  gImageBytes = std::filesystem::file_size(std::string(::getenv("OXR_COMMON_APPDATA")) + "/OXR/BACKUP/FS_other.kpx", ec);
  std::filesystem::remove_all(std::filesystem::path(project).parent_path().parent_path(), ec);
  if (datagrams != 0) gBytesPerDatagram = static_cast<double>(bytes) / static_cast<double>(datagrams);
  state.counters["bytes_per_datagram"] = gBytesPerDatagram;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_UploadOneMiBFsOther)->UseRealTime()->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("file-store upload: FS_other of %llu bytes, %.1f data bytes per datagram (goal >= %.0f)\n",
              static_cast<unsigned long long>(gImageBytes), gBytesPerDatagram, kGoal);
  return gBytesPerDatagram >= kGoal ? 0 : 1;
}
