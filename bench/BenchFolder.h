#pragma once
// A fresh folder of the benchmark's own under $TMPDIR (or /tmp); the program aborts when none can be
// made, as a benchmark without its fixture has nothing to measure.
#include <cstdlib>
#include <string>

#include <stdlib.h>

inline std::string MakeBenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/oxr_bench_XXXXXX";
  if (!mkdtemp(templ.data())) std::abort();
  return templ;
}
