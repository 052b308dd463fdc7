#pragma once
// The IO editor benchmarks' project: 288 units (3 masters x lines 0, 1 and RF x 32, every group
// used) and the system module, and as many user events of 20 actions as asked for (a user event
// stands in every event list of the editor); the editor shown offscreen at its minimum size.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchFolder.h"
#include "platform/FileIO.h"
#include "automation/Udalosti.h"
#include "platform/IniFile.h"
#include "ui/forms/Questions.h"
#include "ui/iosetup/Frm_iosetup.h"

struct TIOSetupBenchProject {
  std::string Dir;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  TQtQuestions Questions{nullptr};
  std::unique_ptr<TfrmIOSetup> Form;
  // The editor's context: the project, no link, the administrator's level.
  TWindowContext Context() {
    TWindowContext c;
    c.ProjectIni = Ini.get();
    c.Hardware = &Hardware;
    c.AccessLevel = alAdmin;
    c.Questions = &Questions;
    return c;
  }
};

inline void WriteIOSetupBenchEvents(const std::string& projectFile, int events) {
  if (events <= 0) return;
  TEventList list;
  for (int i = 0; i < events; ++i) {
    auto e = std::make_unique<TMasterEventList>(true);
    e->Caption = "Event " + std::to_string(i) + " - living room";
    for (int a = 0; a < 20; ++a) e->Actions.push_back(std::make_unique<TEventAction>());
    list.push_back(std::move(e));
  }
  if (!MasterEvent_SaveAllToFile(&list, projectFile, false)) std::abort();
}

// Fills the project in place: the editor keeps the addresses of its hardware list and INI object.
// Without `show` the editor is made but neither set up nor shown.
inline void FillIOSetupBenchProject(TIOSetupBenchProject& fx, int events = 0, bool show = true) {
  static constexpr int kTypes[] = {3127, 3104, 3133, 3148, 3107, 3102};
  fx.Dir = MakeBenchFolder();
  for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
    setenv(v, (fx.Dir + "/" + v).c_str(), 1);
  WriteFileAtomic(fx.Dir + "/project.oxr", "[SETUP]\r\nNAME=bench\r\n");
  WriteIOSetupBenchEvents(fx.Dir + "/project.oxr", events);
  fx.Ini = std::make_unique<TMemIniFile>(fx.Dir + "/project.oxr");
  uint16_t id = 1;
  for (int master = 0; master < 3; ++master)
    for (int line = 0; line < 3; ++line)
      for (int unit = 0; unit < 32; ++unit, ++id) {
        auto m = std::make_unique<THardware_Module>(kTypes[id % 6], unit + 1, id);
        m->Caption = "Unit " + std::to_string(id);
        m->MasterIndex = uint8_t(master);
        m->Line = uint8_t(line);
        for (auto& g : m->Groups)
          if (g) g->Used = true;
        fx.Hardware.push_back(std::move(m));
      }
  auto system = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
  system->Caption = "System";
  fx.Hardware.push_back(std::move(system));
  fx.Form = std::make_unique<TfrmIOSetup>(nullptr, fx.Context());
  if (!show) return;
  fx.Form->Setup(fx.Context());
  fx.Form->show();
  fx.Form->resize(fx.Form->minimumSize());
  QApplication::processEvents();
}
