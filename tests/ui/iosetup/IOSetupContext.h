#pragma once
// The contexts an IO editor test opens its editor with: one for the constructor (language,
// questions, openers, switches) and one for each Setup (project, modules, link, level).
#include "ScriptedQuestions.h"
#include "ui/forms/WindowContext.h"

inline TWindowContext EditorContext(TQuestions& questions, TLanguage* language = nullptr,
                                    TWindowOpeners* openers = nullptr) {
  TWindowContext c;
  c.Language = language;
  c.Questions = &questions;
  c.Openers = openers;
  return c;
}

inline TWindowContext SetupContext(TMemIniFile* projectIni, THardwareList* hardware, TPLCCommThread* thread,
                                   TAccessLevel level, TProgramSwitches switches = {}) {
  TWindowContext c;
  c.ProjectIni = projectIni;
  c.Hardware = hardware;
  c.CommThread = thread;
  c.AccessLevel = level;
  c.Switches = switches;
  return c;
}
