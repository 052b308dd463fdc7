// The event log viewer's and the IO archive window's own work per notice of the communication
// thread, on the offscreen platform, with the link kept out (the reads come from memory): a full
// reading of an event ring and an IO ring of 20,000 records each whose stamps interleave, so that
// every IO record is sorted in among the event records; the notice that inserts the last IO
// records into a list of almost 40,000 lines; and a download of 20,000 archive records. Each
// notice decodes, inserts (by halving) and updates the list's model. Goal: under 2 ms a notice.
// Once, against the virtual controller over loopback, the download's datagrams are counted: at
// most 20,000 / 15 + 10.
#include <benchmark/benchmark.h>

#include "bench/BestTimes.h"
#include "bench/OffscreenApplication.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "link/LinkFailure.h"
#include "link/Synplccom.h"
#include "online/ArchiveDownload.h"
#include "online/LogViewPresenter.h"
#include "platform/ByteOrder.h"
#include "tools/virtual-controller/VcLogRings.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"
#include "ui/online/Frm_iolog.h"
#include "ui/online/Frm_logview.h"

namespace {
constexpr double kGoal = 0.002;
constexpr uint16_t kRecords = 20000;
constexpr uint32_t kEventRing = 0x00400000, kIORing = 0x00440000, kArchive = 0x00480000;
constexpr double kBase = 1.3e9;

void PutDouble(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutLE32(p, static_cast<uint32_t>(bits));
  PutLE32(p + 4, static_cast<uint32_t>(bits >> 32));
}

// Controller memory as blocks by their address; a read inside one block is served from it.
struct TMemory {
  std::map<uint32_t, std::vector<uint8_t>> Blocks;
  bool Read(uint32_t address, size_t count, uint8_t* out) const {
    auto it = Blocks.upper_bound(address);
    if (it == Blocks.begin()) return false;
    --it;
    const size_t at = address - it->first;
    if (at + count > it->second.size()) return false;
    std::memcpy(out, it->second.data() + at, count);
    return true;
  }
};

std::vector<uint8_t> Ring(size_t size, bool events) {
  std::vector<uint8_t> ring(16 + size * kRecords, 0);
  for (int copy = 0; copy < 2; ++copy) {
    PutLE16(&ring[8 * copy], kRecords);
    PutLE16(&ring[8 * copy + 2], kRecords - 1);
    PutLE16(&ring[8 * copy + 4], kRecords);
    PutLE16(&ring[8 * copy + 6], 77);
  }
  for (uint32_t i = 0; i < kRecords; ++i) {
    uint8_t* r = &ring[16 + size * i];
    PutDouble(r, kBase + 2.0 * i + (events ? 0.0 : 1.0));
    if (events)
      PutLE16(r + 8, static_cast<uint16_t>(1 + i % 300));
    else
      PutLE32(r + 8, 0x00010000u + i % 64);
  }
  return ring;
}

std::vector<uint8_t> Archive() {
  std::vector<uint8_t> block(kArchiveRingOffset + kArchiveRecordSize * kRecords, 0);
  block[0] = 1;
  PutLE16(&block[1], 1234);
  PutLE16(&block[3], kRecords);
  for (int s = 0; s < 24; ++s) {
    uint8_t* d = &block[kArchiveSlotsOffset + kArchiveSlotSize * s];
    d[8] = static_cast<uint8_t>(s % 8);
    std::snprintf(reinterpret_cast<char*>(d + 9), 30, "Point %d", s);
  }
  for (uint32_t j = 0; j < kRecords; ++j) {
    uint8_t* r = &block[kArchiveRingOffset + kArchiveRecordSize * j];
    PutDouble(r, kBase + j);
    r[8] = static_cast<uint8_t>(j % 24);
    PutLE32(r + 9, j * 7);
  }
  return block;
}

TMemory& Memory() {
  static TMemory m = [] {
    TMemory mem;
    mem.Blocks[kEventRing] = Ring(10, true);
    mem.Blocks[kIORing] = Ring(12, false);
    mem.Blocks[kArchive] = Archive();
    return mem;
  }();
  return m;
}

TLogViewPresenter::TReader LogReader() {
  return [](uint32_t a, size_t n, uint8_t* out) -> TStatus {
    if (!Memory().Read(a, n, out)) return LinkNoAnswer("the bench's memory holds no such bytes");
    return TStatus::Success();
  };
}

TLinkReads ArchiveReads() {
  return [](std::span<TLinkRead> reads) {
    for (TLinkRead& r : reads) r.Done = Memory().Read(r.Address, r.Count, r.Out);
    return LinkReadsOutcome(reads);
  };
}

// The viewer's notice: a reading step and the list's update.
void BM_FullReadingNotice(benchmark::State& state) {
  TLogViewPresenter presenter(TLogTexts{}, nullptr);
  presenter.SetRingAddresses(kEventRing, kIORing);
  TLogLinesModel model(presenter.Entries(), nullptr);
  presenter.StartReading();
  size_t readings = 0;
  for (auto _ : state) {
    if (presenter.ReadStep(LogReader())) {
      state.PauseTiming();
      if (presenter.Entries().size() != 2u * kRecords) state.SkipWithError("not every record is listed");
      ++readings;
      presenter.StartReading();
      state.ResumeTiming();
    }
    model.RowsReset();
  }
  state.counters["readings"] = static_cast<double>(readings);
}

// The costliest notice of the reading: ten IO records sorted in among almost 40,000 lines.
void BM_LateIONotice(benchmark::State& state) {
  std::vector<TLogEntry> entries;
  for (uint32_t i = 0; i < 2u * kRecords - 10; ++i)
    entries.push_back(*MakeLogEntry(TLogRing::Event, {kBase + i, 1}, false, TLogTexts{}));
  TLogLinesModel model(entries, nullptr);
  std::vector<uint8_t> batch(12 * 10);
  for (int k = 0; k < 10; ++k) {
    PutDouble(&batch[12 * k], kBase + 100.5 + 2000.0 * k);
    PutLE32(&batch[12 * k + 8], 0x00010003);
  }
  for (auto _ : state) {
    for (int k = 0; k < 10; ++k) {
      const TLogRecord r = DecodeLogRecord(TLogRing::IO, std::span<const uint8_t>(batch).subspan(12 * k, 12));
      auto e = MakeLogEntry(TLogRing::IO, r, false, TLogTexts{});
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(LogInsertionPoint(entries, r.Time)), std::move(*e));
    }
    model.RowsReset();
    state.PauseTiming();
    for (int k = 9; k >= 0; --k)
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(LogInsertionPoint(entries, kBase + 100.5 + 2000.0 * k)));
    state.ResumeTiming();
  }
}

// The archive window's notice: forty datagrams' worth of records and the list's update.
void BM_ArchiveNotice(benchmark::State& state) {
  auto download = std::make_unique<TArchiveDownload>(kArchive);
  TArchiveRowsModel model(nullptr);
  model.Rows = &download->Rows();
  for (auto _ : state) {
    if (download->Step(ArchiveReads(), 40) != TArchiveDownload::TStatus::Running) {
      state.PauseTiming();
      if (download->Rows().size() != kRecords) state.SkipWithError("not every record is listed");
      download = std::make_unique<TArchiveDownload>(kArchive);
      model.Rows = &download->Rows();
      state.ResumeTiming();
    }
    model.RowsReset();
  }
}

BENCHMARK(BM_FullReadingNotice)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_LateIONotice)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ArchiveNotice)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// The download of 20,000 records from the virtual controller; the datagrams it took, or -1.
long DownloadDatagrams() {
  TVirtualController controller;
  TVcUdpServer server(controller);
  std::string error;
  if (!server.Start(0, error)) return -1;
  controller.WithMemory([](TVcMemory& m) {
    const std::vector<uint8_t>& block = Memory().Blocks[kArchive];
    m.WriteAbsolute(vc::IOArchiveRing, block.data(), block.size());
  });
  TSynPlcCom link;
  if (!link.Open("E", "127.0.0.1", server.Port(), "0")) return -1;
  controller.ClearDatagramLog();
  TArchiveDownload download(vc::IOArchiveRing);
  const TLinkReads reads = LinkReadsOf(link);
  while (download.Step(reads, 40) == TArchiveDownload::TStatus::Running) {
  }
  const long datagrams = static_cast<long>(controller.DatagramLog().size());
  link.Close();
  server.Stop();
  return download.Status() == TArchiveDownload::TStatus::Done && download.Rows().size() == kRecords ? datagrams : -1;
}
}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Memory();
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  int missed = 0;
  for (const char* name : {"BM_FullReadingNotice", "BM_LateIONotice", "BM_ArchiveNotice"}) {
    const double best = reporter.Best(name);
    std::printf("log_rings: %s best %.4f ms per notice\n", name, best * 1e3);
    if (best <= 0 || best > kGoal) {
      std::fprintf(stderr, "log_rings: %s %s 2 ms\n", name, best <= 0 ? "did not run within" : "misses");
      ++missed;
    }
  }
  const long datagrams = DownloadDatagrams();
  const long bound = kRecords / 15 + 10;
  std::printf("log_rings: the download of %u records took %ld datagrams (at most %ld)\n", kRecords, datagrams, bound);
  if (datagrams < 0 || datagrams > bound) {
    std::fprintf(stderr, "log_rings: the download %s\n", datagrams < 0 ? "failed" : "takes too many datagrams");
    ++missed;
  }
  return missed ? 1 : 0;
}
