#pragma once
// The largest project the program is measured with: 288 modules (3 masters x 3 lines x 32) with
// every group in use, 2,000 events in chains of ten that call each other, 2,000 objects on ten
// plans and alarm users, each logging in to the third event of one chain in `chainsPerUser` (100
// users for the default 2). Written into a folder as the program keeps it: the project, its
// events, plans and users files. The generator's counting benchmark measures the same project.
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "automation/EventCommands.h"
#include "automation/Udalosti.h"
#include "model/Hardware.h"
#include "model/HardwareServices.h"
#include "platform/FileIO.h"

struct TMaximalProject {
  std::string File;  // the project file
  THardwareList Hardware;
  TEventList Events;
};

inline TMaximalProject MakeMaximalProject(const std::string& dir, int eventCount = 2000, int chainsPerUser = 2) {
  static const int32_t kModuleTypes[] = {3101, 3102, 3104, 3107, 3108, 3109, 3110,
                                         3113, 3114, 3119, 3123, 3157, 3112};
  constexpr int kTypes = static_cast<int>(std::size(kModuleTypes));
  constexpr int kPlans = 10, kObjectsPerPlan = 200;
  auto guid = [](int i) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "{0B000000-0000-0000-0000-%012d}", i);
    return std::string(buf);
  };
  TMaximalProject fx;
  fx.File = dir + "/project.oxrm";
  std::vector<int32_t> points;
  uint16_t id = 1;
  fx.Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, id++));
  for (int master = 0; master < 3; ++master)
    for (int line = 0; line < 3; ++line)
      for (int n = 0; n < 32; ++n) {
        auto m = std::make_unique<THardware_Module>(kModuleTypes[(master * 3 + line + n) % kTypes], n + 1, id++);
        m->MasterIndex = static_cast<uint8_t>(master);
        m->Line = static_cast<uint8_t>(line);
        for (std::size_t g = 0; g < m->Groups.size(); ++g) {
          if (!m->Groups[g]) continue;
          m->Groups[g]->Used = true;
          points.push_back(static_cast<int32_t>((static_cast<uint32_t>(m->ModuleID) << 16) | (g << 8)));
        }
        fx.Hardware.push_back(std::move(m));
      }
  std::string users = "[USERS]\r\n";
  for (int i = 0; i < eventCount; ++i) {
    auto ev = std::make_unique<TMasterEventList>(false);
    ev->GUID = guid(i);
    ev->Caption = "Event " + std::to_string(i);
    auto target = std::make_unique<TEventAction>();
    target->Code = 0x100;
    target->TargetIO = points[static_cast<std::size_t>(i) % points.size()];
    ev->Actions.push_back(std::move(target));
    if (i % 10 != 9) {
      auto call = std::make_unique<TEventAction>();
      call->Code = et_UserEvent;
      call->TargetGUID = guid(i + 1);
      ev->Actions.push_back(std::move(call));
    } else if ((i / 10) % chainsPerUser == 0) {
      // The loader stops at the first gap in the numbering.
      const int u = i / (10 * chainsPerUser);
      users += "USER" + std::to_string(u) + "=1;1;;;User " + std::to_string(u) + ";\r\n";
      users += "USER" + std::to_string(u) + "_Events=" + guid(i - 7) + ";;\r\n";
    }
    fx.Events.push_back(std::move(ev));
  }
  std::string project = "[SETUP]\r\nNAME=Maximal\r\n\r\n[PLANS]\r\n";
  for (int p = 0; p < kPlans; ++p) {
    const std::string key = "PLAN" + std::to_string(p + 1);
    project += key + "=Floor " + std::to_string(p) + "\r\n";
    std::string objects = "[OBJECTS]\r\n", sections;
    for (int o = 0; o < kObjectsPerPlan; ++o) {
      const std::string name = "Object" + std::to_string(o);
      objects += name + "=" + name + "\r\n";
      const int32_t address = points[static_cast<std::size_t>(p * kObjectsPerPlan + o) % points.size()];
      sections += "\r\n[" + name + "]\r\nType=1\r\nAddress=" + std::to_string(address) + "\r\nLeft=10\r\nTop=20\r\n";
    }
    WriteFileAtomic(dir + "/" + key + ".oxrp", objects + sections);
  }
  WriteFileAtomic(fx.File, project);
  WriteFileAtomic(dir + "/project.oxralrm", users);
  MasterEvent_SaveAllToFile(&fx.Events, fx.File, false);
  return fx;
}
