// Loading a 10 MB project-like INI file and looking up every key must cost less than three times
// reading the same file and splitting it into lines. Deleting 2,000 keys of a 200,000-key section
// must add less than half to taking in that section's text.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
struct TFixture {
  std::string Dir;
  std::string Path;
  std::vector<std::pair<std::string, std::string>> Keys;  // section, key (as a caller spells them)
};

// Module sections of a project file: a header part and per-point keys with ";" value lists.
TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    fx.Path = fx.Dir + "/project.oxrm";
    std::string text;
    text.reserve(11 << 20);
    text += "[SETUP]\r\nName=Rodinný dům\r\nVersion=2.10.0.1\r\n\r\n[PLANS]\r\nPLAN1=plan1\r\n\r\n";
    int module = 0;
    const char* kinds[] = {"DI", "DO", "AI", "AO", "TEPLOMER", "LIGHT"};
    while (text.size() < 10u * 1024 * 1024) {
      std::string section = "Hardware" + std::to_string(1000 + module);
      text += "[" + section + "]\r\n";
      text += "Caption=Modul " + std::to_string(module) + " - obývák\r\n";
      text += "Type=" + std::to_string(0x1200 + module % 40) + "\r\nAddress=" + std::to_string(module % 250) +
              "\r\nModuleID=" + std::to_string(module) + "\r\n";
      for (int g = 0; g < 4; ++g) {
        const char* kind = kinds[(module + g) % 6];
        for (int p = 0; p < 16; ++p) {
          std::string key = std::string(kind) + std::to_string(g) + "_" + std::to_string(p);
          text += key + "=" + std::to_string(p) + ";1;0;250;\"Světlo kuchyň " + std::to_string(p) +
                  "\";21,5;{A1B2C3D4-1111-2222-3333-" + std::to_string(100000000000LL + module * 64 + g * 16 + p) +
                  "};;\r\n";
          fx.Keys.emplace_back(UpperAscii(section), LowerAscii(key));
        }
      }
      fx.Keys.emplace_back(section, "Caption");
      text += "\r\n";
      ++module;
    }
    if (!WriteFileAtomic(fx.Path, text)) std::abort();
    return fx;
  }();
  return f;
}

void BM_ReadAndSplitLines(benchmark::State& state) {
  const TFixture& fx = Fixture();
  for (auto _ : state) {
    std::string text;
    if (ReadWholeFile(fx.Path, text) != TReadResult::Ok) state.SkipWithError("cannot read");
    auto lines = SplitLines(text);
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_IniLoadAndLookUpEveryKey(benchmark::State& state) {
  const TFixture& fx = Fixture();
  std::size_t found = 0;
  for (auto _ : state) {
    TMemIniFile ini(fx.Path);
    found = 0;
    for (const auto& [section, key] : fx.Keys) found += ini.ReadString(section, key, "").empty() ? 0 : 1;
    benchmark::DoNotOptimize(found);
  }
  if (found != fx.Keys.size()) state.SkipWithError("keys missing");
  state.counters["keys"] = static_cast<double>(fx.Keys.size());
}

const std::string& BigSectionText() {
  static const std::string text = [] {
    std::string t = "[POINTS]\r\n";
    for (int i = 0; i < 200000; ++i) t += "P" + std::to_string(i) + "=" + std::to_string(i) + ";1;0;\r\n";
    return t;
  }();
  return text;
}

void BM_TakeInBigSection(benchmark::State& state) {
  for (auto _ : state) {
    TMemIniFile ini;
    ini.SetText(BigSectionText());
    benchmark::DoNotOptimize(ini.ValueExists("POINTS", "P1"));
  }
}

void BM_TakeInBigSectionAndDelete2000Keys(benchmark::State& state) {
  for (auto _ : state) {
    TMemIniFile ini;
    ini.SetText(BigSectionText());
    for (int i = 0; i < 200000; i += 100) ini.DeleteKey("POINTS", "P" + std::to_string(i));
    benchmark::DoNotOptimize(ini.ValueExists("POINTS", "P1"));
  }
}

BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_IniLoadAndLookUpEveryKey)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_TakeInBigSection)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_TakeInBigSectionAndDelete2000Keys)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  // Not interleaved: after the INI object's runs have grown the heap, the line split no longer pays
  // for fresh pages and runs about three times faster than on its own, which would make this
  // comparison measure the allocator's state rather than the reader.
  if (!RunWithBestTimes(argc, argv, reporter, false)) return 1;
  std::remove(Fixture().Path.c_str());
  ::rmdir(Fixture().Dir.c_str());

  const double split = reporter.Best("BM_ReadAndSplitLines");
  const double load = reporter.Best("BM_IniLoadAndLookUpEveryKey");
  if (split <= 0 || load <= 0) {
    std::fprintf(stderr, "ini_load: a benchmark did not run\n");
    return 1;
  }
  double ratio = load / split;
  std::printf("ini_load: load and look up %zu keys %.1f ms, read and split lines %.1f ms, ratio %.2f (goal < 3)\n",
              Fixture().Keys.size(), load * 1e3, split * 1e3, ratio);
  const double takeIn = reporter.Best("BM_TakeInBigSection");
  const double deletes = reporter.Best("BM_TakeInBigSectionAndDelete2000Keys");
  if (takeIn <= 0 || deletes <= 0) {
    std::fprintf(stderr, "ini_load: a delete benchmark did not run\n");
    return 1;
  }
  const double deleteRatio = deletes / takeIn;
  std::printf("ini_load: take in a 200000-key section %.1f ms, and delete 2000 of its keys %.1f ms, ratio %.2f "
              "(goal < 1.5)\n",
              takeIn * 1e3, deletes * 1e3, deleteRatio);
  return ratio < 3.0 && deleteRatio < 1.5 ? 0 : 1;
}
