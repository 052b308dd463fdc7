#pragma once
// The stored fields of each kind's point record, in file order, written once for the loader and the
// saver so that the two cannot drift. A visitor is called with each field and its form: the loader's
// takes references and reads field after field, the saver's takes const references and writes them.
// Field forms: Flag (0/1), Int, Int32 (an unsigned count written in its signed 32-bit form), Fixed6
// and Fixed1 (a float written with six or one decimals), Address (a TIOAddress file value), Text.
#include <type_traits>

#include "model/HardwareData.h"

namespace hwfile {

// TRecordFields<R>::Visit(par1, events, record) walks the record's "_PAR1" and "_Events" fields;
// Par1Open / EventsOpen: the value ends without a final ";".
template <class R>
struct TRecordFields;

template <>
struct TRecordFields<TDataCNTR_TIM> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Flag(r.CallEventOnValue);
    par1.Int(r.AutoAction);
    par1.Int32(r.TestValue);
    par1.Int(r.TestCondition);
    events.Text(r.Event);
  }
};

template <>
struct TRecordFields<TDataSYS> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Fixed6(r.MainsLevel);
    par1.Fixed6(r.BatteryLevel);
    events.Text(r.StartEvent);
    events.Text(r.MainsLossEvent);
    events.Text(r.MainsReturnEvent);
    events.Text(r.BatteryLowEvent);
    events.Text(r.BatteryReturnEvent);
  }
};

template <>
struct TRecordFields<TDATA_AG> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Address(r.GuardSignalPoint);
    par1.Address(r.AlarmSignalPoint);
    par1.Address(r.GuardOnPoint);
    par1.Address(r.GuardOffPoint);
    par1.Address(r.RestorePoint);
    par1.Flag(r.Vociferous);
    events.Text(r.AlarmEvent);
    events.Text(r.RestoreEvent);
    events.Text(r.GuardOnEvent);
    events.Text(r.GuardOffEvent);
  }
};

template <>
struct TRecordFields<TDataDI> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Flag(r.Active);
    par1.Flag(r.Balanced);
    par1.Flag(r.Negated);
    par1.Flag(r.PushDistinction);
    par1.Flag(r.DoubleBalanced);
    events.Text(r.OnEvent);
    events.Text(r.OffEvent);
    events.Text(r.OnLongEvent);
    events.Text(r.OffLongEvent);
  }
};

template <>
struct TRecordFields<TDataAI> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V&, R& r) {
    par1.Int(r.InputType);
    par1.Int(r.Filter);
    par1.Address(r.DirectControlPoint);
    par1.Fixed1(r.MinIn);
    par1.Fixed1(r.MaxIn);
    par1.Fixed1(r.MinOut);
    par1.Fixed1(r.MaxOut);
    par1.Flag(r.CheckMin);
    par1.Fixed1(r.CheckMinIn);
    par1.Fixed1(r.CheckMaxIn);
    par1.Flag(r.CheckMax);
    par1.Fixed1(r.CheckMinOut);
    par1.Fixed1(r.CheckMaxOut);
  }
};

template <>
struct TRecordFields<TDataTeplomer> {
  static constexpr bool Par1Open = true, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Fixed6(r.LowTemp);
    par1.Fixed6(r.HighTemp);
    par1.Fixed6(r.Offset);
    par1.Fixed6(r.Hysteresis);
    par1.Int(r.SensorType);
    events.Text(r.HighOnEvent);
    events.Text(r.HighOffEvent);
    events.Text(r.LowOnEvent);
    events.Text(r.LowOffEvent);
  }
};

template <>
struct TRecordFields<TDataCARD> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Int(r.Level);
    par1.Int(r.LevelCondition);
    par1.Flag(r.LedOnRead);
    par1.Flag(r.Impulse);
    par1.Flag(r.Beep);
    par1.Flag(r.LoginUser);
    par1.Int(r.Param);
    events.Text(r.LevelEvent);
    events.Text(r.Event2);
  }
};

template <>
struct TRecordFields<TDataLight> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Int(r.LowLevel);
    par1.Int(r.HighLevel);
    events.Text(r.LowEvent);
    events.Text(r.HighEvent);
    events.Text(r.MiddleEvent);
  }
};

template <>
struct TRecordFields<TDataVOICE> {
  static constexpr bool Par1Open = false, EventsOpen = false;
  template <class V, class R>
  static void Visit(V& par1, V&, R& r) {
    par1.Int(r.Language);
    par1.Int(r.Threshold);
    par1.Int(r.QualityInv);
  }
};

template <>
struct TRecordFields<TDataDO> {
  static constexpr bool Par1Open = false, EventsOpen = true;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Flag(r.Negated);
    par1.Flag(r.BoilerDelay);
    par1.Int(r.BoilerDelayMs);
    events.Text(r.OnEvent);
    events.Text(r.OffEvent);
  }
};

template <>
struct TRecordFields<TDataAO> {
  static constexpr bool Par1Open = true, EventsOpen = true;
  template <class V, class R>
  static void Visit(V& par1, V& events, R& r) {
    par1.Fixed6(r.MinLevel);
    par1.Fixed6(r.MaxLevel);
    par1.Int(r.RampUpMs);
    par1.Int(r.RampDownMs);
    par1.Int(r.LevelChangeMs);
    par1.Int(r.AutoOffMs);
    par1.Int(r.DelayedOffMs);
    par1.Int(r.OutputType);
    events.Text(r.OnEvent);
    events.Text(r.OffEvent);
  }
};

// The lists a record keeps under keys of their own: one analog-input test ("_PARX<n>", ends
// without ";"), one pair of infrared slots ("_Events<n>"), one voice command ("_Voice<n>", ends
// without ";") and one voice message ("_VoiceCMD<n>", ends without ";").
struct TAITestFields {
  static constexpr bool Open = true;
  template <class V, class T>
  static void Visit(V& v, T& t) {
    v.Flag(t.Enabled);
    v.Fixed6(t.Hysteresis);
    v.Fixed6(t.Value1);
    v.Fixed6(t.Value2);
    v.Int(t.Condition1);
    v.Int(t.Condition2);
    v.Int(t.Join);
    v.Text(t.TrueEvent);
    v.Text(t.FalseEvent);
  }
};

struct TIRinPairFields {
  static constexpr bool Open = false;
  template <class V, class S>
  static void Visit(V& v, S& first, S& second) {
    v.Text(first.CodeID);
    v.Text(first.Event);
    v.Text(second.CodeID);
    v.Text(second.Event);
  }
};

struct TVoiceCommandFields {
  static constexpr bool Open = true;
  template <class V, class C>
  static void Visit(V& v, C& c) {
    v.Int(c.Number);
    v.Int(c.Parent);
    v.Text(c.Event);
    v.Text(c.Caption);
  }
};

struct TVoiceMessageFields {
  static constexpr bool Open = true;
  template <class V, class M>
  static void Visit(V& v, M& m) {
    v.Int(m.Number);
    v.Text(m.Text);
  }
};

}  // namespace hwfile
