// A 1 MiB file-store write through the communication thread into the virtual controller on
// loopback; the goal is the packing: at least 900 data bytes per datagram, 0.9 of the 1,000 that
// five requests of 200 bytes carry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ConnectedController.h"

namespace {
constexpr uint32_t kBytes = 1u << 20;
constexpr double kGoal = 900.0;
double gBytesPerDatagram = 0.0;

void BM_WriteMemoryOneMiB(benchmark::State& state) {
  TConnectedController peer;
  if (std::string why = peer.Start(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  TVirtualController& controller = peer.Controller;
  TPLCCommThread& thread = peer.Thread;
  std::vector<uint8_t> data(kBytes);
  for (uint32_t i = 0; i < kBytes; ++i) data[i] = static_cast<uint8_t>(i * 31);
  uint64_t datagrams = 0, bytes = 0;
  for (auto _ : state) {
    // Held around the count, so that no poll falls among the write's datagrams.
    bool opened = false;
    if (!thread.StartCommunicate(opened)) {
      state.SkipWithError("no access");
      break;
    }
    uint32_t before = controller.RequestsReceived();
    const bool ok = thread.WriteMemory(34, vc::FileStore, kBytes, data.data()).Ok();
    datagrams += controller.RequestsReceived() - before;
    bytes += kBytes;
    thread.FinishCommunicate(opened);
    if (!ok) {
      state.SkipWithError("write failed");
      break;
    }
  }
  if (datagrams != 0) gBytesPerDatagram = static_cast<double>(bytes) / static_cast<double>(datagrams);
  state.counters["bytes_per_datagram"] = gBytesPerDatagram;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_WriteMemoryOneMiB)->UseRealTime()->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("comm thread write: %.1f bytes per datagram (goal >= %.0f)\n", gBytesPerDatagram, kGoal);
  return gBytesPerDatagram >= kGoal ? 0 : 1;
}
