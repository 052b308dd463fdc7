/*
 * Builds a small project in memory and writes to disk only the plan files, when a test asks for
 * it. A test adds plans, objects and programs or changes a group, then calls WritePlans and passes
 * the result of Project to the code that makes the pages. Changes made after that need another
 * WritePlans before they reach the plan files.
 */
#pragma once
// A project folder for the page set tests: the project file with its plans, plan files with
// objects, a module with a few groups, time programs with block addresses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "deploy/web/WebProject.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "platform/IniFile.h"

class WebProjectFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kModule = 7;
  // Group slots of the test module.
  enum { gDO = 0, gDI = 1, gAO = 2, gTHERM = 3 };

  void SetUp() override {
    Dir = MakeTestDir("webproject") + "/";
    ProjectFile = Dir + "house.oxrm";
    Ini = std::make_unique<TMemIniFile>(ProjectFile);
    Ini->WriteString("SETUP", "NAME", "House");
    auto module = std::make_unique<THardware_Module>(0x1234, 1, kModule);
    module->Caption = "Module";
    const struct {
      int kind, area, address;
    } groups[] = {{ikDO, paY, 40}, {ikDI, paX, 120}, {ikAO, paY, 60}, {ikTHERM, paX, 200}};
    // The position in the table becomes the slot, so the order of the rows has to match the enum
    // of group slots.
    for (int i = 0; i < 4; ++i) {
      module->Groups[static_cast<size_t>(i)] = std::make_unique<TZarizeni>(groups[i].kind, 8);
      TZarizeni& g = *module->Groups[static_cast<size_t>(i)];
      g.Used = true;
      g.Area = groups[i].area;
      g.Address = groups[i].address;
      // The points start without a function block: the type is fbEOC and the address -1. A test
      // that needs a block sets both.
      for (int p = 0; p < 8; ++p) {
        g.Points[static_cast<size_t>(p)].FBType = fbEOC;
        g.Points[static_cast<size_t>(p)].FBAddress = -1;
      }
    }
    Hardware.push_back(std::move(module));
  }

  TZarizeni& Group(int slot) { return *Hardware[0]->Groups[static_cast<size_t>(slot)]; }
  // Packs module, group and point into the number that stands after Address= in a plan file.
  static int32_t Address(int group, int io) { return TIOAddress::Make(kModule, static_cast<uint8_t>(group), static_cast<uint8_t>(io)).FileValue(); }

  void AddPlan(const std::string& key, const std::string& caption) { Ini->WriteString("PLANS", key, caption); }
  // Adds an object section to the plan file of the key and lists it under OBJECTS.
  void AddObject(const std::string& key, const std::string& section, const std::string& body) {
    std::string& plan = Plans[key];
    plan += "[" + section + "]\n" + body + "\n";
    // The counter runs across the plans, so the keys under OBJECTS stay unique even when a test
    // switches between plans.
    Objects[key] += "O" + std::to_string(++ObjectCount) + "=" + section + "\n";
  }
  void WritePlans(const std::string& setup = "") {
    // Goes through Plans, so a key known only from AddPlan gets no file. OBJECTS comes before the
    // object sections it lists.
    for (const auto& [key, text] : Plans) PutFile(Dir + key + ".oxrp", "[SETUP]\n" + setup + "\n[OBJECTS]\n" + Objects[key] + text);
  }
  // A negative address stands for a program that is not built and makes both positions -1;
  // otherwise the second lies 300 after the first. The returned reference stays valid as the list
  // grows, because the program itself is on the heap.
  TCasovyProgram& AddProgram(const std::string& guid, const std::string& caption, int address) {
    auto program = std::make_unique<TCasovyProgram>(0, false);
    program->GUID = guid;
    program->Caption = caption;
    program->Position = {address, address < 0 ? -1 : address + 300};
    TimePrograms.push_back({caption, std::move(program)});
    return *TimePrograms.back().Object;
  }

  // The project points to the fixture's members and owns none of them, so it must not outlive the
  // test.
  TWebProject Project() {
    TWebProject p;
    p.ProjectIni = Ini.get();
    p.ProjectFile = ProjectFile;
    p.ProjectDir = Dir;
    p.Hardware = &Hardware;
    p.TimePrograms = &TimePrograms;
    return p;
  }

  std::string Dir, ProjectFile;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  TTimeProgList TimePrograms;
  std::map<std::string, std::string> Plans, Objects;
  int ObjectCount = 0;
};
