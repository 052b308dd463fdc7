// An analog input that drives an analog output directly: the output's DMR2 maps the input's range
// onto the output's, a copy block brings the input in, and the checks at the end of the cycle put
// fixed output values below the minimum or above the maximum.
#include <bit>

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/builders/FBBuilders.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int32_t kReal = 0x41C;

// Points lie 4 bytes apart, so point 2 is at the group's address plus 8. It serves both the
// input's and the output's value.
uint32_t ValuePointer(const TFBProgram& p, const TZarizeni& group, int point) {
  return MakePointer(group.Area, static_cast<uint32_t>(group.Address) + 4u * static_cast<uint32_t>(point), 255,
                     &p.AreaMap);
}

// Adds one limit check of five instructions. The comparison result goes to S 1.0 before the fixed
// value is loaded, since that load replaces it. All checks share this bit, which works because
// each one writes it anew before its own PUT.
void AppendCheck(GeneratorRun& run, int32_t compare, float checkIn, float checkOut, uint32_t in, uint32_t out) {
  TInstrukceList& code = run.EndIL->Code2;
  const uint32_t flag = MakePointer(paS, 1, 0, &run.Program.AreaMap);
  AppendCode(run, code, {.Op = opLD, .Kind = kReal, .Operand = static_cast<int32_t>(in)}, 4);
  // Instructions that carry a constant take 6 bytes and the others 4, so one check moves the code
  // address by 4 + 6 + 4 + 6 + 4 = 24.
  AppendCode(run, code, {.Op = compare, .Kind = kImmediate, .Operand = std::bit_cast<int32_t>(checkIn)}, 6);
  AppendCode(run, code, {.Op = opWR, .Kind = kBit, .Operand = static_cast<int32_t>(flag)}, 4);
  AppendCode(run, code, {.Op = opLD, .Kind = kImmediate, .Operand = std::bit_cast<int32_t>(checkOut)}, 6);
  AppendCode(run, code, {.Op = opPUT, .Kind = kReal, .Operand = static_cast<int32_t>(out)}, 4);
}

// False when the run has to end.
bool DriveOutput(GeneratorRun& run, TZarizeni& inputGroup, int point, const TDataAI& input) {
  // True here means only that the run may go on; an input with no target or an unknown one is
  // passed over.
  if (input.DirectControlPoint.IsNone()) return true;
  TIOAddress target = input.DirectControlPoint;
  TZarizeni* targetGroup = HW_FindGroup(run.Hardware, &target, true);
  if (!targetGroup) return true;
  TFBProgram& p = run.Program;
  TUsedIO* dmr2 = MakeDMR2Block(&p, targetGroup, &target, "");
  // A missing block ends the run only if a refusal was recorded; otherwise just this input is
  // skipped.
  if (!dmr2) return !RunRefused(p);

  TBlockData data(*dmr2, p.TypeDataSize(fbDMR2));
  data.Real(5, input.MinIn);
  data.Real(9, input.MaxIn);
  data.Real(13, input.MinOut);
  data.Real(17, input.MaxOut);

  TUsedIO* copy = AllocateOrRefuse(fbReRe, false, nullptr, "", &p, nullptr, true);
  if (!copy) return false;
  const uint32_t in = ValuePointer(p, inputGroup, point);
  TBlockData wire(*copy, p.TypeDataSize(fbReRe));
  wire.U32(0, in);
  // The input value lands in the first bytes of the DMR2 block, ahead of the range limits written
  // from byte 5 on.
  wire.U32(4, BlockBytePointer(p, *dmr2, 0));

  // The checks write to the output's own value, not to the DMR2 block, so they override the mapped
  // result.
  const uint32_t out = ValuePointer(p, *targetGroup, target.IO());
  // Both comparisons are strict. With a minimum of 4.0, an input of 3.9 triggers the check and
  // exactly 4.0 does not.
  if (input.CheckMin) AppendCheck(run, opLTF, input.CheckMinIn, input.CheckMinOut, in, out);
  if (input.CheckMax) AppendCheck(run, opGTF, input.CheckMaxIn, input.CheckMaxOut, in, out);
  return true;
}

}  // namespace

// Has to run before the module loop, where the analog output step looks for the DMR2 blocks made
// here. Without the end-of-cycle block nothing is built, not even the plain mapping.
void BuildAnalogDirectControl(GeneratorRun& run) {
  if (!run.Hardware || !run.EndIL) return;
  for (auto& module : *run.Hardware) {
    if (!module) continue;
    for (auto& group : module->Groups) {
      if (!group || (group->Kind != ikAI2 && group->Kind != ikAI) || !group->Used) continue;
      for (int i = 0; i < kGroupPoints; ++i) {
        TIOZarizeni& point = group->Points[static_cast<std::size_t>(i)];
        if (point.Absent) continue;
        const TDataAI* input = point.Data.As<TDataAI>();
        // Wrong data is passed over silently here; the test values step reports it when the loop
        // reaches the same point.
        if (!input) continue;
        if (!DriveOutput(run, *group, i, *input)) return;
      }
    }
  }
}
