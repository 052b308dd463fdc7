#pragma once
// The first building phase of a run: the opening label, the points' stored block references, the
// system module's fixed data, the direct control of analog outputs by analog inputs and the loop
// over every module, group and point, which hands each point to the step of its group's kind.
#include <array>
#include <cstdint>
#include <span>

#include "generator/run/GeneratorRunState.h"
#include "model/Hardware.h"
#include "model/IOTypes.h"

inline constexpr const char* kOpeningLabelName = "{CAI uvodni label FB1}";
// The run's one label block whose code fires the events of received infrared codes.
inline constexpr const char* kIRCodeEventsName = "{CAI for IR code events bit}";

// What a per-point step gets: the module, the group with its slot, the point with its index, and
// the current IO address (module ID, slot, index).
struct TPointVisit {
  THardware_Module& Module;
  TZarizeni& Group;
  int GroupIndex;
  int PointIndex;
  TIOZarizeni& Point;
  TIOAddress Address;
};

// A step that cannot go on records the reason with RefuseRun; the loop then ends the run. Bad input
// that only loses its own point is reported with PointInputFault and the loop goes on.
using TPointStep = void (*)(GeneratorRun& run, const TPointVisit& visit);

struct TPointStepRow {
  std::array<int32_t, 2> Kinds;  // ikNone where a row has one kind
  bool EvenUnused;               // also tried for the points of a group that is not used
  TPointStep Step;               // null: that kind's step is not built; the point gets nothing
};

constexpr std::size_t kPointStepRows = 14;

// The rows in the order the loop tries them; the first row of the group's kind runs.
const std::array<TPointStepRow, kPointStepRows>& PointStepTable();

// Step 1, before the guarded stretch: the label block whose Code1 copies input values into block
// data every cycle. Sets run.OpeningLabel.
TPhaseResult MakeOpeningLabel(GeneratorRun& run);

// Steps 2 to 5 in order; ends the run when a step was refused.
TPhaseResult BuildModuleBlocks(GeneratorRun& run);

// The steps one by one.
void KeepStoredReferences(GeneratorRun& run);  // on-line runs only; a counting run changes nothing
void PlaceSystemModuleData(GeneratorRun& run);
void BuildAnalogDirectControl(GeneratorRun& run);
TPhaseResult RunModuleLoop(GeneratorRun& run, std::span<const TPointStepRow> steps);

// The module-level blocks of room control modules and keyboards, for one module.
void BuildModuleLevelBlocks(GeneratorRun& run, THardware_Module& module);

// The per-point steps built so far.
void AnalogTestValuesStep(GeneratorRun& run, const TPointVisit& visit);
void LightStep(GeneratorRun& run, const TPointVisit& visit);
void VoiceStep(GeneratorRun& run, const TPointVisit& visit);
void IRTransmitterStep(GeneratorRun& run, const TPointVisit& visit);
void IRReceiverStep(GeneratorRun& run, const TPointVisit& visit);
void BinaryInputStep(GeneratorRun& run, const TPointVisit& visit);
void AnalogOutputStep(GeneratorRun& run, const TPointVisit& visit);
void BinaryOutputStep(GeneratorRun& run, const TPointVisit& visit);
void ThermometerStep(GeneratorRun& run, const TPointVisit& visit);
void CardReaderStep(GeneratorRun& run, const TPointVisit& visit);
void AlarmGroupStep(GeneratorRun& run, const TPointVisit& visit);
void CounterStep(GeneratorRun& run, const TPointVisit& visit);
void TimerStep(GeneratorRun& run, const TPointVisit& visit);
void SystemPointStep(GeneratorRun& run, const TPointVisit& visit);

// The one-button dimmer actions of an event, each fed from source (gated by its condition, the
// conditions chained in list order) into its target dimmer's input.
bool IsOneButtonDimmerAction(const TEventAction& action);
// Actions conditioned on a counter or timer wait in run.DeferredOneButtons until the loop is over;
// WireDeferredOneButtons then wires them from the blocks the run made.
void WireOneButtonDimmers(GeneratorRun& run, const TMasterEventList& event, uint32_t source);
void WireDeferredOneButtons(GeneratorRun& run);

// A point whose data cannot be used: a message naming it, the run's result false, the run goes on.
void PointInputFault(GeneratorRun& run, const TPointVisit& visit, const std::string& what);

// Events as the steps use them: the lookup gives the index (and, on line, the event's place in the
// event area); marking follows the event's calls; the pointer is the event's bit.
int LookUpRunEvent(GeneratorRun& run, const std::string& guid);
void MarkRunEvent(GeneratorRun& run, int index);
uint32_t EventTriggerBit(const GeneratorRun& run, int index);

// Appends to a code list and advances the run's code address by the instruction's size.
void AppendCode(GeneratorRun& run, TInstrukceList& list, const TInstrukce& instruction, uint32_t size);
