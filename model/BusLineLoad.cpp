#include "model/BusLineLoad.h"

#include <algorithm>

namespace {

// The capacity figures as the controller's tool has always computed them: the unit and byte
// divisors in single precision, the cost factor as the double nearest 25/264, all multiplied out in
// long double, so that the bars read as they always have (1056 cost units read 99 %).
constexpr float kUnitDivisor = 0.32f;
constexpr float kByteDivisor = 2.49f;
constexpr double kCostFactor = 25.0 / 264.0;

}  // namespace

TLineLoadInputs LineLoadInputs(const THardwareList& list, int master, int line) {
  TLineLoadInputs in;
  for (const auto& m : list) {
    if (!m || m->TypeCode == mtSystemModule) continue;
    if (m->MasterIndex != master || m->Line != line) continue;
    ++in.Units;
    in.Cost += m->BusCost + 1;
    for (const auto& g : m->Groups) {
      if (!g || !g->Used) continue;
      in.InputBytes += g->InputSize;
      in.OutputBytes += g->OutputSize;
    }
  }
  return in;
}

int LineLoadPercent(const TLineLoadInputs& in) {
  const long double units = static_cast<long double>(in.Units) / static_cast<long double>(kUnitDivisor);
  const long double cost = static_cast<long double>(in.Cost) * static_cast<long double>(kCostFactor);
  const long double inputs = static_cast<long double>(in.InputBytes) / static_cast<long double>(kByteDivisor);
  const long double outputs = static_cast<long double>(in.OutputBytes) / static_cast<long double>(kByteDivisor);
  return static_cast<int>(std::max({units, cost, inputs, outputs}));
}

TLoadColour LineLoadColour(int percent) {
  if (percent > 100) return TLoadColour::Red;
  if (percent > 80) return TLoadColour::Yellow;
  return TLoadColour::Lime;
}
