#include "generator/run/GeneratorRunState.h"

#include "platform/CodePage.h"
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

void GeneratorRun::Report(const std::string& text) {
  LogMessage(kFunction, text);
  if (Options.Messages) Options.Messages->push_back(text);
}

void GeneratorRun::Fail(const std::string& text) {
  Report(text);
  RunResult = false;
}

void GeneratorRun::ConfigLogLine(const std::string& line) {
  if (ConfigLog.is_open()) ConfigLog << WithCrLf(line);
}

void GeneratorRun::ConfigLogText(const std::string& utf8) {
  if (ConfigLog.is_open()) ConfigLogLine(Utf8ToAnsi(utf8).Text + "\n");
}

bool GeneratorRun::MarkEventByGUID(const std::string& guid) {
  if (!Events) return false;
  const int index = FindEventPlaced(*Events, guid, EventPositionBase, EventGuids.get());
  return index >= 0 && SetEventList(Events, index, &EventUseMarks, EventPositionBase, EventGuids.get());
}

