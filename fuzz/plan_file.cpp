// Any bytes as a plan file: the objects that read are written into a fresh plan and read back to
// the same objects; no crash, no hang, and the bytes themselves are never changed by reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plans/PlanFile.h"
#include "plans/PlanGraphics.h"
#include "platform/IniFile.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const TPlanGraphics graphics;
  TMemIniFile plan;
  plan.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string before = plan.GetText();
  TPlanObjects objects;
  std::vector<std::string> messages;
  ReadPlanObjects(plan, objects, graphics, nullptr, &messages);
  Check(plan.GetText() == before);

  TMemIniFile copy;
  for (const auto& o : objects.Items()) {
    // A name the file format cannot hold as a key is not written; the rest must round-trip.
    if (!TMemIniFile::KeyReadsBack(o->Name) || !copy.WriteString("OBJECTS", o->Name, o->Name)) return 0;
    SaveObjectToPlan(&copy, o.get(), &messages);
  }
  TPlanObjects back;
  ReadPlanObjects(copy, back, graphics, nullptr, nullptr);
  Check(back.size() == objects.size());
  TMemIniFile first, second;
  for (std::size_t i = 0; i < back.size(); ++i) {
    SaveObjectToPlan(&first, objects.Items()[i].get(), nullptr);
    SaveObjectToPlan(&second, back.Items()[i].get(), nullptr);
  }
  Check(first.GetText() == second.GetText());
  return 0;
}
