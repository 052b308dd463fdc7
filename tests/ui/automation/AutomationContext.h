#pragma once
// The context an automation window test makes its window with: the language, the questions the
// test scripts (or the program's, where the test answers the dialogs itself), the openers and the
// switches it names; no project, no link.
#include "ScriptedQuestions.h"
#include "ui/forms/WindowContext.h"

inline TWindowContext AutomationContext(TQuestions& questions, TLanguage* language, TProgramSwitches switches = {},
                                        TWindowOpeners* openers = nullptr) {
  TWindowContext c;
  c.Language = language;
  c.Questions = &questions;
  c.Switches = switches;
  c.Openers = openers;
  return c;
}
