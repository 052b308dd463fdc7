/*
 * Copies the global switches and borrows the workspace's objects for a window's context, whose
 * pointers hold only while the workspace keeps those objects.
 */
#include "app/WindowContext.h"

#include "common/Globals.h"
#include "ui/forms/WindowOpeners.h"

TProgramSwitches ProgramSwitches() {
  TProgramSwitches s;
  s.NewLang = NewLangMode != 0;
  s.Debug = DebugMode != 0;
  s.HD = HDMode != 0;
  s.TradeFair = TradeFairMode != 0;
  s.NoBackup = NoBackup != 0;
  s.EnableFlashCU = EnableFlashCU != 0;
  s.ShowCommDebug = ShowCommDebug != 0;
  return s;
}

TWindowContext MakeWindowContext(TWorkspace& ws, TQuestions& questions, TContextLink link) {
  TWindowContext c;
  c.Language = ws.Language.get();
  c.ProjectIni = ws.ProjectIni.get();
  c.Hardware = &ws.HardwareList;
  // Null off line as well, so a window cannot tell a link left out from a missing connection.
  c.CommThread = link == TContextLink::Included ? ws.CommThread.get() : nullptr;
  c.AccessLevel = ws.AccessLevel;
  c.Openers = &WindowOpeners();
  c.Questions = &questions;
  c.Switches = ProgramSwitches();
  return c;
}
