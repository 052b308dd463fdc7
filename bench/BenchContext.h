#pragma once
// The context a benchmark makes a window with: the program's questions (a benchmark asks none) and
// nothing else.
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

inline TWindowContext BenchContext() {
  static TQtQuestions questions(nullptr);
  TWindowContext c;
  c.Questions = &questions;
  return c;
}
