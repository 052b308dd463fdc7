#pragma once
// The context of a connection dialog a test makes on its own: the test's questions and openers
// (the remote question), nothing of a main window.
#include "ui/forms/WindowContext.h"

inline TWindowContext ConnectContext(TLanguage* language, TQuestions& questions, TWindowOpeners& openers) {
  TWindowContext c;
  c.Language = language;
  c.Questions = &questions;
  c.Openers = &openers;
  return c;
}
