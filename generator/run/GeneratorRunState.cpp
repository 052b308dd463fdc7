/*
 * Gives the phases of a run their shared helpers: messages and the run's result, config.log,
 * program switches and event marks. Fail goes through Report, so the reason is logged before
 * RunResult turns false, and nothing here turns it back to true. The run's own texts pass through
 * ConfigLogText for conversion, then ConfigLogLine for line ends, and are dropped while the log is
 * not open.
 */
#include "generator/run/GeneratorRunState.h"

#include "platform/CodePage.h"
#include <strings.h>

#include "common/Globals.h"
#include "platform/Log.h"

namespace {

constexpr const char* kFunction = "GenerujSouborProNahraniDoPLC";

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

GeneratorRun::GeneratorRun(TMemIniFile* project, TGeneratorLink* commThread, TMessageTarget* progressWnd,
                           THardwareList* hardware, const TGeneratorOptions& options)
    : Project(project), CommThread(commThread), ProgressWnd(progressWnd), Hardware(hardware), Options(options) {}

GeneratorRun::~GeneratorRun() = default;

bool GeneratorRun::SwitchSet(TRunSwitch which) const {
  struct TSwitch {
    const char* Text;
    uint8_t ProgramWide;
    bool Option;
  };
  const TSwitch s = [&]() -> TSwitch {
    switch (which) {
      case TRunSwitch::NoSysButton: return {"/NOSYSBUTTON", ::NoSysButton, false};
      case TRunSwitch::HD: return {"/H&D", ::HDMode, false};
      case TRunSwitch::Pavrel: return {"/PAVREL", ::PavrelMode, false};
      case TRunSwitch::Debug: return {"/DEBUG", ::DebugMode, Options.DebugMode};
      case TRunSwitch::UseHardMap: return {"/USEHARDMAP", ::UseHardMap, Options.UseHardMap};
    }
    return {"", 0, false};
  }();
  // The program-wide flag or the run's option decides before the arguments are searched. The
  // search ignores case, so "/debug" sets Debug too.
  if (s.ProgramWide != 0 || s.Option) return true;
  for (const auto& a : Options.Arguments)
    if (strcasecmp(a.c_str(), s.Text) == 0) return true;
  return false;
}

void GeneratorRun::Report(const std::string& text) {
  LogMessage(kFunction, text);
  if (Options.Messages) Options.Messages->push_back(text);
}

void GeneratorRun::Fail(const std::string& text) {
  Report(text);
  RunResult = false;
}

void GeneratorRun::ConfigLogLine(const std::string& line) {
  // No line end is added here: the caller's text must bring its own "\n", as ConfigLogText does.
  if (ConfigLog.is_open()) ConfigLog << WithCrLf(line);
}

void GeneratorRun::ConfigLogText(const std::string& utf8) {
  if (ConfigLog.is_open()) ConfigLogLine(Utf8ToAnsi(utf8).Text + "\n");
}

bool GeneratorRun::MarkEventByGUID(const std::string& guid) {
  if (!Events) return false;
  // A negative index means the GUID was not found; the use marks then stay untouched.
  const int index = FindEventPlaced(*Events, guid, EventPositionBase, EventGuids.get());
  return index >= 0 && SetEventList(Events, index, &EventUseMarks, EventPositionBase, EventGuids.get());
}

