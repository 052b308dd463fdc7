// New-language mode refreshes the editor's lists each time a form is translated. A refresh of
// 60,000 keys (each checked against the keys already listed) must cost less than five times
// reading the same rows and sorting them without case, which any refresh has to do; a duplicate
// check over every earlier row made it seconds.
#include <benchmark/benchmark.h>

#include "bench/BestTimes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lang/LangSetupPresenter.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {

constexpr int kKeys = 60000;

const TMemIniFile& File() {
  static const TMemIniFile file = [] {
    TMemIniFile f;
    std::string text = "[GlobalLangItem]\r\n";
    for (int i = 0; i < kKeys; ++i) text += "textMSG_Key" + std::to_string(i) + "=Text " + std::to_string(i) + "\r\n";
    f.SetText(text);
    return f;
  }();
  return file;
}

std::string FormKey(int i) { return "lblKey" + std::to_string(i); }

void BM_ReadAndSortRows(benchmark::State& state) {
  std::size_t rows = 0;
  for (auto _ : state) {
    std::vector<TLangRow> global, nove;
    for (const std::string& key : File().ReadSection("GlobalLangItem"))
      global.push_back(TLangRow{key, Trim(File().ReadString("GlobalLangItem", key, ""))});
    for (int i = 0; i < kKeys; ++i) nove.push_back(TLangRow{FormKey(i), ""});
    // Both lists sort without case.
    std::vector<std::pair<std::string, std::size_t>> globalOrder, noveOrder;
    for (std::size_t i = 0; i < global.size(); ++i) globalOrder.emplace_back(LowerAscii(global[i].Text), i);
    for (std::size_t i = 0; i < nove.size(); ++i) noveOrder.emplace_back(LowerAscii(nove[i].Key + "="), i);
    std::stable_sort(globalOrder.begin(), globalOrder.end());
    std::stable_sort(noveOrder.begin(), noveOrder.end());
    rows = globalOrder.size() + noveOrder.size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != 2u * kKeys) state.SkipWithError("rows missing");
}

void BM_Refresh(benchmark::State& state) {
  TMemIniFile file = File();
  std::size_t rows = 0;
  for (auto _ : state) {
    TLangSetupPresenter p;
    p.BeginRefresh(&file, "frmBig");
    for (int i = 0; i < kKeys; ++i) p.AddRow(TLangList::Nove, FormKey(i), "");
    p.SortRows();
    rows = p.vleGlobal.size() + p.vleNove.size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != 2u * kKeys) state.SkipWithError("rows missing");
}

// Alternating the two in one run keeps a busy machine from favouring either side.
BENCHMARK(BM_ReadAndSortRows)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ReadAndSortRows)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  const double baseline = reporter.Best("BM_ReadAndSortRows");
  const double refresh = reporter.Best("BM_Refresh");
  if (baseline <= 0 || refresh <= 0) {
    std::fprintf(stderr, "lang_refresh: a benchmark did not run\n");
    return 1;
  }
  const double ratio = refresh / baseline;
  std::printf("lang_refresh: refresh of %d + %d keys %.1f ms, reading and sorting the rows %.1f ms, ratio %.2f "
              "(goal < 5)\n",
              kKeys, kKeys, refresh * 1e3, baseline * 1e3, ratio);
  return ratio < 5.0 ? 0 : 1;
}
