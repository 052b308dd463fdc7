/*
 * Walks a module list from the top down: List calls Module for each entry, Module writes the
 * header, the module's hardware data and its groups with their points, and Record writes the data
 * slot of a point. All of it goes through one stream, so number formatting set in Module also
 * holds for the records. Every module, group and point has its own line, which keeps the place of
 * a difference easy to find.
 */
#pragma once
// A text of every stored and catalogue field of a module list, so that two lists compare as equal
// objects and a difference shows where it is.
#include <sstream>
#include <string>

#include "model/HardwareServices.h"

namespace hwdump {

// Writes the address as the plain integer it is held as, not as the value that goes into a file.
inline std::string Addr(const TIOAddress& a) { return std::to_string(a.FullAddress); }

inline void Map(std::ostream& o, const TGroupMap& m) {
  // Without the cast a uint8_t would be streamed as a character; with it the bytes 1 and 0 give
  // "1,0,".
  for (uint8_t b : m) o << int(b) << ',';
}

// Probes the slot for one record type after another; As is null for a type that is not held, so
// one branch at most finds its record. A record type without a branch here would print nothing,
// and two points differing only in it would compare as equal, so a new type or field has to be
// added here as well.
inline void Record(std::ostream& o, const TPointData& d) {
  if (!d.HasData()) {
    o << "none";
    return;
  }
  // MarkerKind is 0 when the slot holds a record, so the word appears for markers only.
  if (int k = d.MarkerKind()) o << "marker " << k;
  if (auto* r = d.As<TDataCNTR_TIM>())
    o << "cntr " << r->CallEventOnValue << ' ' << r->AutoAction << ' ' << r->TestValue << ' ' << r->TestCondition << ' '
      << r->Event;
  if (auto* r = d.As<TDataSYS>())
    o << "sys " << r->StartEvent << '|' << r->MainsLossEvent << '|' << r->MainsReturnEvent << '|' << r->MainsLevel
      << '|' << r->BatteryLowEvent << '|' << r->BatteryReturnEvent << '|' << r->BatteryLevel;
  if (auto* r = d.As<TDATA_AG>())
    o << "ag " << r->GuardOnEvent << '|' << r->GuardOffEvent << '|' << r->AlarmEvent << '|' << r->RestoreEvent << '|'
      << Addr(r->GuardSignalPoint) << '|' << Addr(r->AlarmSignalPoint) << '|' << Addr(r->GuardOnPoint) << '|'
      << Addr(r->GuardOffPoint) << '|' << Addr(r->RestorePoint) << '|' << r->Fixed << r->Vociferous;
  if (auto* r = d.As<TDataDI>())
    o << "di " << r->CanNegate << r->CanBalance << r->CanDoubleBalance << r->Active << r->Balanced << r->Negated
      << r->PushDistinction << r->DoubleBalanced << '|' << r->OnEvent << '|' << r->OnLongEvent << '|' << r->OffEvent
      << '|' << r->OffLongEvent;
  if (auto* r = d.As<TDataAI>()) {
    // One-byte fields are cast to int so that they print as numbers. Flags standing next to each
    // other are written without a blank, so CheckMin false and CheckMax true read as "01".
    o << "ai " << int(r->InputType) << ' ' << int(r->Filter) << ' ' << Addr(r->DirectControlPoint) << ' ' << r->MinIn
      << ' ' << r->MaxIn << ' ' << r->MinOut << ' ' << r->MaxOut << ' ' << r->CheckMin << r->CheckMax << ' '
      << r->CheckMaxIn << ' ' << r->CheckMinIn << ' ' << r->CheckMinOut << ' ' << r->CheckMaxOut;
    // The tests are written in array order, so two tests that changed places show as a difference.
    for (const auto& t : r->Tests)
      o << " [" << t.Enabled << ' ' << t.Hysteresis << ' ' << t.Value1 << ' ' << t.Value2 << ' ' << t.Condition1 << ' '
        << t.Condition2 << ' ' << t.Join << ' ' << t.TrueEvent << '|' << t.FalseEvent << ']';
  }
  if (auto* r = d.As<TDataDO>()) {
    o << "do " << r->Negated << r->BoilerDelay << ' ' << r->BoilerDelayMs << ' ' << r->OnEvent << '|' << r->OffEvent
      << ' ';
    // The whole map is written byte by byte, so a bit that moved to another output shows up too.
    Map(o, r->Groups);
  }
  if (auto* r = d.As<TDataAO>()) {
    o << "ao " << r->MinLevel << ' ' << r->MaxLevel << ' ' << r->RampUpMs << ' ' << r->RampDownMs << ' '
      << r->LevelChangeMs << ' ' << r->AutoOffMs << ' ' << r->DelayedOffMs << ' ' << r->OutputType << ' ' << r->OnEvent
      << '|' << r->OffEvent << ' ';
    Map(o, r->Groups);
  }
  if (auto* r = d.As<TDataTeplomer>())
    o << "therm " << r->LowTemp << ' ' << r->HighTemp << ' ' << r->Offset << ' ' << r->Hysteresis << ' '
      << int(r->SensorType) << ' ' << r->HighOnEvent << '|' << r->HighOffEvent << '|' << r->LowOnEvent << '|'
      << r->LowOffEvent;
  if (auto* r = d.As<TDataLight>())
    o << "lin " << int(r->LowLevel) << ' ' << int(r->HighLevel) << ' ' << r->LowEvent << '|' << r->HighEvent << '|'
      << r->MiddleEvent;
  if (auto* r = d.As<TDataIRin>())
    for (const auto& s : r->Slots) o << s.CodeID << '=' << s.Event << ',';
  if (auto* r = d.As<TDataVOICE>()) {
    o << "voice " << r->Language << ' ' << int(r->Threshold) << ' ' << int(r->QualityInv);
    // Commands and messages follow in the order they are held; a changed order counts as a
    // difference even when the entries are the same.
    for (const auto& c : r->Commands)
      o << " {" << c->Number << ' ' << c->Caption << '|' << c->Event << '|' << int(c->Parent) << '}';
    for (const auto& m : r->Messages) o << " <" << m.Number << ' ' << m.Text << '>';
  }
  if (auto* r = d.As<TDataCARD>())
    o << "card " << int(r->Level) << ' ' << r->LevelCondition << r->LedOnRead << r->Impulse << r->Beep << r->LoginUser
      << ' ' << r->Param << ' ' << r->LevelEvent << '|' << r->Event2;
  // For this type only its presence is written, none of its content.
  if (d.As<TDataPTVDisplay>()) o << "ptv";
}

inline std::string Module(const THardware_Module& m) {
  std::ostringstream o;
  // Nine significant digits keep any two different float values apart. With the default of six,
  // 20.00001 and 20.00002 would both print as 20 and a lost digit would go unnoticed.
  o.precision(9);
  o << "module " << m.TypeCode << ' ' << m.BusAddress << ' ' << int(m.Line) << ' ' << int(m.MasterIndex) << ' '
    << m.ModuleID << ' ' << m.Caption << '|' << m.IniSection << '|' << m.IniKey << ' ' << m.ScadaInputs
    << m.ScadaOutputs << ' ' << m.ScadaInputsAlias << '|' << m.ScadaOutputsAlias << ' ' << m.DeclareByGroupType << ' '
    << m.BusCost << '\n';
  // A module's own data is probed like a point's: a module holding neither of these two types gets
  // no line for it.
  if (auto* z = m.HWData.As<THWData_ZUM2>())
    o << " zum2 " << z->BeepOnKeyPress << z->UseHeat << z->UseAlarm << z->AutoLogOut << z->BeepOnLocking
      << z->BeepOnArrivalDelay << '\n';
  if (auto* p = m.HWData.As<THWDataPTV>())
    o << " ptv " << Addr(p->InternalThermo) << ' ' << Addr(p->ExternalThermo) << '\n';
  for (int k = 0; k < kModuleGroupSlots; ++k) {
    const TZarizeni* g = m.Groups[k].get();
    // An empty slot writes nothing, but the slot number k is printed with the others, so a group
    // that landed in another slot still shows.
    if (!g) continue;
    o << " group " << k << ' ' << g->Kind << ' ' << g->Caption << '|' << g->Used << ' ' << int(g->InputSize) << ' '
      << int(g->OutputSize) << ' ' << g->Area << ' ' << g->AlwaysUsed << g->UsedLocked << ' ' << g->Address << ' '
      << int(g->Bit) << ' ' << g->ImageName << '|' << g->ImageType << ' ' << g->ImageTyped << ' ' << g->LinkedGroup
      << ' ' << g->CaptionKey << ' ' << g->CaptionByKey << ' ' << int(g->OptionBits) << ' ' << int(g->ManualBits) << ' '
      << g->Scada << ' ' << g->ScadaAlias << '|' << int(g->Count) << ' ' << g->SensorSetup << ' '
      << g->NamePrefix << ' ' << g->Described << '\n';
    // All points are written, absent ones included, because an absent point can still carry a
    // caption and a SCADA name.
    for (int n = 0; n < kGroupPoints; ++n) {
      const TIOZarizeni& p = g->Points[n];
      o << "  io " << n << ' ' << p.Caption << '|' << p.Changed << ' ' << p.FBType << ' ' << p.FBAddress << ' '
        << p.Scada << ' ' << p.ScadaName << '|' << p.ImageName << ' ' << p.Absent << p.Shown << ' '
        << p.TagName << ' ' << p.Number << ' ';
      Record(o, p.Data);
      o << '\n';
    }
  }
  return o.str();
}

inline std::string List(const THardwareList& list) {
  std::string s;
  // A null entry gets a line of its own, so a list with a gap does not compare equal to one
  // without it.
  for (const auto& m : list) s += m ? Module(*m) : std::string("null\n");
  return s;
}

}  // namespace hwdump
