// The events manager's memory count of a large project must take less than 8 ms (best run): 288
// modules (3 masters x 3 lines x 32) with every group in use, 2,000 events in call chains and 2,000
// objects on the plans, sized so that the default controller map holds it: each of the 50 alarm
// users logs in to the third event of every fourth chain, so that the 400 events built (their calls
// and "Clear Events" blocks) fit the block table and the non-retentive data space beside the
// dimmers that the modules' own push-buttons drive.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "automation/Alarm.h"
#include "generator/run/GeneratorRun.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

namespace {

constexpr int kEvents = 2000;
constexpr int kUsers = kEvents / 40;
constexpr int kPlans = 10;
constexpr int kObjectsPerPlan = 200;
// With room modules, room controls and keyboards the per-module loop makes light, voice, room control
// and keyboard blocks too.
const int32_t kModuleTypes[] = {3101, 3102, 3104, 3107, 3108, 3109, 3110, 3113, 3114, 3119, 3123, 3157, 3112};
constexpr int kTypes = static_cast<int>(std::size(kModuleTypes));

std::string EventGuid(int i) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "{0B000000-0000-0000-0000-%012d}", i);
  return buf;
}

struct TFixture {
  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  THardwareList Hardware;
  TEventList Events;
  TTimeProgList TimePrograms;
  TTimeActionList TimeActions;
  TAlarm_Setup AlarmSetup;
  TGSMSetup Gsm;
  std::vector<int32_t> Points;
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    // The run empties its work folder: keep it inside the fixture.
    setenv("OXR_COMMON_APPDATA", (fx.Dir + "/appdata").c_str(), 1);

    uint16_t id = 1;
    fx.Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, id++));
    for (int master = 0; master < 3; ++master) {
      for (int line = 0; line < 3; ++line) {
        for (int n = 0; n < 32; ++n) {
          auto m = std::make_unique<THardware_Module>(kModuleTypes[(master * 3 + line + n) % kTypes], n + 1, id++);
          m->MasterIndex = static_cast<uint8_t>(master);
          m->Line = static_cast<uint8_t>(line);
          for (std::size_t g = 0; g < m->Groups.size(); ++g) {
            if (!m->Groups[g]) continue;
            m->Groups[g]->Used = true;
            fx.Points.push_back(static_cast<int32_t>((static_cast<uint32_t>(m->ModuleID) << 16) | (g << 8)));
          }
          fx.Hardware.push_back(std::move(m));
        }
      }
    }
    // Chains of ten events, each calling the next; the third of every fourth chain is an alarm
    // user's login event.
    std::string users = "[USERS]\r\n";
    for (int i = 0; i < kEvents; ++i) {
      auto ev = std::make_unique<TMasterEventList>(false);
      ev->GUID = EventGuid(i);
      auto target = std::make_unique<TEventAction>();
      target->Code = 0x100;
      target->TargetIO = fx.Points[static_cast<std::size_t>(i) % fx.Points.size()];
      ev->Actions.push_back(std::move(target));
      if (i % 10 != 9) {
        auto call = std::make_unique<TEventAction>();
        call->Code = et_UserEvent;
        call->TargetGUID = EventGuid(i + 1);
        ev->Actions.push_back(std::move(call));
      } else if ((i / 10) % 4 == 0) {
        // The loader stops at the first gap in the numbering.
        const int u = i / 40;
        users += "USER" + std::to_string(u) + "=1;1;;;User " + std::to_string(u) + ";\r\n";
        users += "USER" + std::to_string(u) + "_Events=" + EventGuid(i - 7) + ";;\r\n";
      }
      fx.Events.push_back(std::move(ev));
    }
    std::string project = "[SETUP]\r\nNAME=Bench\r\n\r\n[PLANS]\r\n";
    for (int p = 0; p < kPlans; ++p) {
      const std::string key = "PLAN" + std::to_string(p + 1);
      project += key + "=Floor " + std::to_string(p) + "\r\n";
      std::string objects = "[OBJECTS]\r\n", sections;
      for (int o = 0; o < kObjectsPerPlan; ++o) {
        const std::string name = "Object" + std::to_string(o);
        objects += name + "=" + name + "\r\n";
        const int32_t address = fx.Points[static_cast<std::size_t>(p * kObjectsPerPlan + o) % fx.Points.size()];
        sections += "\r\n[" + name + "]\r\nType=1\r\nAddress=" + std::to_string(address) + "\r\nLeft=10\r\nTop=20\r\n";
      }
      if (!WriteFileAtomic(fx.Dir + "/" + key + ".oxrp", objects + sections)) std::abort();
    }
    if (!WriteFileAtomic(fx.Dir + "/project.oxrm", project)) std::abort();
    if (!WriteFileAtomic(fx.Dir + "/project.oxralrm", users)) std::abort();
    TUserList loaded;
    Load_Users(fx.Dir + "/project.oxrm", &loaded);
    if (loaded.size() != static_cast<std::size_t>(kUsers)) {
      std::fprintf(stderr, "generator_count: %zu of the %d alarm users load\n", loaded.size(), kUsers);
      std::abort();
    }
    fx.Project = std::make_unique<TMemIniFile>(fx.Dir + "/project.oxrm");
    return fx;
  }();
  return f;
}

void BM_CountingRun(benchmark::State& state) {
  TFixture& fx = Fixture();
  TDirectMessageTarget wnd;
  std::vector<std::string> messages;
  TGeneratorOptions options;
  options.Messages = &messages;
  for (auto _ : state) {
    messages.clear();
    const bool ok = GenerujSouborProNahraniDoPLC(fx.Project.get(), nullptr, &wnd, &fx.Hardware, &fx.Events, nullptr,
                                                 nullptr, &fx.TimePrograms, &fx.TimeActions, nullptr, &fx.AlarmSetup,
                                                 &fx.Gsm, options);
    if (!ok) {
      for (const std::string& m : messages) std::fprintf(stderr, "generator_count: %s\n", m.c_str());
      state.SkipWithError("the counting run failed");
      break;
    }
    benchmark::DoNotOptimize(wnd.TakePosted());
  }
}

BENCHMARK(BM_CountingRun)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  TBestTimes reporter;
  if (!RunWithBestTimes(argc, argv, reporter)) return 1;
  std::error_code ec;
  std::filesystem::remove_all(Fixture().Dir, ec);

  const double best = reporter.Best("BM_CountingRun");
  if (best <= 0) {
    std::fprintf(stderr, "generator_count: the counting run did not complete\n");
    return 1;
  }
  std::printf("generator_count: counting run of %zu modules, %d events, %d plan objects: best %.2f ms (goal < 8)\n",
              Fixture().Hardware.size() - 1, kEvents, kPlans * kObjectsPerPlan, best * 1e3);
  return best < 0.008 ? 0 : 1;
}
