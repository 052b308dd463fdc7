// The zone's valves follow its thermostat's outputs through copy blocks; its heat sources, which
// zones share, gather one switch-on and one switch-off term per zone in their switch block, so that
// a source runs while any of its zones asks for it.
#include "generator/program/BlockData.h"
#include "generator/program/BlockFields.h"
#include "generator/builders/FBBuilders.h"
#include "generator/passes/heating/HeatingZoneSteps.h"
#include "generator/passes/module/PointStepParts.h"
#include "model/HardwareServices.h"

using namespace stepparts;

namespace {


TZoneStep Valve(GeneratorRun& run, const THeatingZone& zone, const TIOAddress& ref, const std::string& what,
                int onDemand, int offDemand) {
  const TFoundPoint point = FindZonePoint(run, zone, ref, what);
  if (!point) return TZoneStep::Continue;
  TFBProgram& p = run.Program;
  TUsedIO* output = nullptr;
  int on = 0;
  int off = 0;
  if (point.Group->Kind == ikDO) {
    output = MakeSABlock(&p, point.Group, &ref, "", false);
    on = 0, off = 1;
  } else if (point.Group->Kind == ikAO) {
    const int32_t key = ref.FileValue();
    // A point an analog input drives directly is left to that drive.
    if (FindBlock(&p, fbDMR2, &key, "")) return TZoneStep::Continue;
    output = MakeDMRBlock(&p, point.Group, &ref, "");
    on = 1, off = 2;
  } else {
    return TZoneStep::Continue;
  }
  if (!stepparts::Got(run, output, "output block of the " + what + " of heating zone \"" + zone.Zone->Caption + "\""))
    return TZoneStep::EndRun;
  const TUsedIO& ths = *zone.Thermostat;
  using stepparts::WireBits;
  if (!WireBits(run, fbBoBo, "ventil ON", BlockBitPointer(p, ths, thsfield::kOut, onDemand), BlockBitPointer(p, *output, 0, on)) ||
      !WireBits(run, fbBoBo, "ventil OFF", BlockBitPointer(p, ths, thsfield::kOut, offDemand),
                BlockBitPointer(p, *output, 0, off)))
    return TZoneStep::EndRun;
  return TZoneStep::Continue;
}

TZoneStep Source(GeneratorRun& run, const THeatingZone& zone, const TIOAddress& ref, const std::string& what,
                 int demand) {
  const TFoundPoint point = FindZonePoint(run, zone, ref, what);
  if (!point) return TZoneStep::Continue;
  // The source's switch block copies its state into the point's bit: on any other kind of group that
  // would write into a value or an input image.
  if (point.Group->Kind != ikDO) {
    ZoneInputFault(run, zone, "the " + what + " is not a switched output");
    return TZoneStep::Continue;
  }
  TFBProgram& p = run.Program;
  TUsedIO* sa = MakeSABlock(&p, point.Group, &ref, "", false);
  if (!stepparts::Got(run, sa, "switch block of the " + what + " of heating zone \"" + zone.Zone->Caption + "\""))
    return TZoneStep::EndRun;
  const auto demandByte = static_cast<int32_t>(BlockBytePointer(p, *zone.Thermostat, thsfield::kOut));
  if (sa->Gather1.empty()) {
    if (const TDataDO* record = point.Point->Data.As<TDataDO>()) {
      sa->HeatSource = record->BoilerDelay ? 1 : 0;
      sa->HeatSourceTime = record->BoilerDelayMs;
    }
    AppendCode(run, sa->Gather1, {.Op = opLD, .Kind = demand, .Operand = demandByte}, kInstruction);
  } else {
    AppendCode(run, sa->Gather1, {.Op = opOR, .Kind = demand, .Operand = demandByte}, kInstruction);
  }
  const int32_t op = sa->Gather2.empty() ? opLD : opAND;
  AppendCode(run, sa->Gather2, {.Op = op, .Kind = kComplemented + demand, .Operand = demandByte}, kInstruction);
  return TZoneStep::Continue;
}

}  // namespace

TZoneStep ConnectZoneOutputs(GeneratorRun& run, THeatingZone& zone) {
  const TOkruhVytapeni& z = *zone.Zone;
  TZoneStep result = Valve(run, zone, z.HeatingValve, "heating valve", 0, 1);
  if (result == TZoneStep::Continue) result = Valve(run, zone, z.CoolingValve, "cooling valve", 2, 3);
  if (result == TZoneStep::Continue) result = Source(run, zone, z.HeatingSource, "heating source", 0);
  if (result == TZoneStep::Continue) result = Source(run, zone, z.CoolingSource, "cooling source", 2);
  return result;
}
