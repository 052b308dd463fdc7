// Reading a project's file store back from the virtual controller on loopback and unpacking it (a
// web set of 400 small files beside the backup), against reading the same number of bytes from the
// store and nothing else: the unpacking's local cost on top of the link. The goal is 1.5 times the
// bare read; it reports its figure against that goal and gates on nothing: the files are written
// while the image comes in, which brings it to 1.3-1.5x, but creating the 400 files beside the
// removal of the previous read's 400 still takes about as long as the link on loopback and passes
// the goal when the machine is busy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "bench/ConnectedController.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReadBack.h"
#include "deploy/FileStoreUpload.h"
#include "link/CommAccess.h"
#include "platform/FileIO.h"

namespace {
constexpr int kWebFiles = 400;
constexpr std::size_t kWebFileBytes = 2000;

struct TFixture {
  std::string Root;
  std::string Project;
  uint64_t ImageBytes = 0;
  TConnectedController Peer;
  std::string Error;
};

// A project and a web folder of many small files below a fresh folder, uploaded once.
TFixture& Fixture() {
  static TFixture f;
  static bool made = [] {
    char pattern[] = "/tmp/oxr-bench-readback-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (dir == nullptr) return (f.Error = "no folder", false);
    f.Root = dir;
    ::setenv("OXR_COMMON_APPDATA", (f.Root + "/appdata").c_str(), 1);
    ::setenv("OXR_COMMON_DOCUMENTS", (f.Root + "/documents").c_str(), 1);
    ::setenv("OXR_MY_DOCUMENTS", (f.Root + "/mydocuments").c_str(), 1);
    const std::string web = f.Root + "/appdata/OXR/WEB/";
    if (!ForceDirectories(f.Root + "/Hall") || !ForceDirectories(web + "PLANS") ||
        !WriteFileAtomic(f.Root + "/Hall/project.oxrm", "[SETUP]\r\nNAME=Hall\r\n", nullptr))
      return (f.Error = "no fixture", false);
    uint32_t x = 7;
    for (int i = 0; i < kWebFiles; ++i) {
      std::string body(kWebFileBytes, 0);
      for (char& c : body) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
      const std::string name = (i % 2 ? web + "PLANS/p" : web + "w") + std::to_string(i) + ".js";
      if (!WriteFileAtomic(name, body, nullptr)) return (f.Error = "no fixture", false);
    }
    f.Project = f.Root + "/Hall/project.oxrm";
    if (std::string why = f.Peer.Start(); !why.empty()) return (f.Error = why, false);
    bool plansUploaded = true;  // FS_other only
    TKPXUploadResult result = MakeAndWriteAllKPXFile(f.Project, &f.Peer.Thread, nullptr, plansUploaded);
    if (!result.Ok) return (f.Error = result.Notes.empty() ? "upload failed" : result.Notes.back(), false);
    std::error_code ec;
    f.ImageBytes = std::filesystem::file_size(f.Root + "/appdata/OXR/BACKUP/FS_other.kpx", ec);
    if (ec || f.ImageBytes == 0) return (f.Error = "no image", false);
    return true;
  }();
  (void)made;
  return f;
}

void BM_ReadBackAndUnpack(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Error.empty()) {
    state.SkipWithError(f.Error.c_str());
    return;
  }
  for (auto _ : state) {
    std::string restore;
    std::vector<std::string> notes;
    if (!NactiProjektZPLC(&f.Peer.Thread, restore, &notes) || restore.empty()) {
      state.SkipWithError(notes.empty() ? "read back failed" : notes.back().c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.ImageBytes));
}

void BM_ReadSameBytes(benchmark::State& state) {
  TFixture& f = Fixture();
  if (!f.Error.empty()) {
    state.SkipWithError(f.Error.c_str());
    return;
  }
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    const TCommAccess access(f.Peer.Thread);
    if (!access.Granted() || !f.Peer.Thread.ReadFlash(kFileStoreAddress, static_cast<uint32_t>(f.ImageBytes), bytes)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.ImageBytes));
}

BENCHMARK(BM_ReadBackAndUnpack)->UseRealTime()->Iterations(4)->Repetitions(6);
BENCHMARK(BM_ReadSameBytes)->UseRealTime()->Iterations(4)->Repetitions(6);
}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  const double whole = reporter.Best("BM_ReadBackAndUnpack");
  const double link = reporter.Best("BM_ReadSameBytes");
  std::error_code ec;
  if (!Fixture().Root.empty()) std::filesystem::remove_all(Fixture().Root, ec);
  if (whole <= 0.0 || link <= 0.0) {
    std::printf("file-store read back: not measured\n");
    return 1;
  }
  const double ratio = whole / link;
  constexpr double kGoal = 1.5;
  std::printf("file-store read back: %llu bytes, %.1f ms against %.1f ms for the bytes alone, %.2fx (goal < %.1fx, %s; "
              "reported, no gate: the files' creation beside the previous read's removal takes about as long as "
              "the link on loopback and passes the goal on a busy machine)\n",
              static_cast<unsigned long long>(Fixture().ImageBytes), whole * 1e3, link * 1e3, ratio, kGoal,
              ratio < kGoal ? "met" : "not met");
  return 0;
}
