/*
 * Two constant tables describe the event commands and the condition operators, and small lookups
 * search them by number. FindEventCommand is the base of the command lookups:
 * EventAction_CodeToKey passes it the code unchanged, while EventParamForm first cuts the code to
 * its low 12 bits. A group form therefore has a parameter form but no key of its own. An unknown
 * number is no error: the lookups answer with null, an empty text or the Delay form.
 */
#include "automation/EventCommands.h"

#include "model/IOTypes.h"


namespace {
using T = TEventTarget;
using P = TEventParamForm;

// One row per enumerator of TEventCommand, including 0, so et_Unknow is found like a real command.
// A new command needs a row here: without one its key is empty and its parameters take the Delay
// form, which has no place for a value, level or IR code. For example, et_SA_IMP is ValueDelay
// because a pulse needs Param1 as well as Delay, while et_SA_ON needs just the delay. The last
// column is true for every digital output command but for only some of the analog ones.
constexpr TEventCommandInfo kCommands[] = {
    {et_Unknow, "et_Unknow", "", T::None, P::Delay, false},
    {et_SA_ON, "et_SA_ON", "Switch on", T::DigitalOutput, P::Delay, true},
    {et_SA_OFF, "et_SA_OFF", "Switch off", T::DigitalOutput, P::Delay, true},
    {et_SA_TRG, "et_SA_TRG", "Switch over", T::DigitalOutput, P::Delay, true},
    {et_SA_IMP, "et_SA_IMP", "Pulse", T::DigitalOutput, P::ValueDelay, true},
    {et_SA_ON_D, "et_SA_ON_D", "Delayed on", T::DigitalOutput, P::Delay, true},
    {et_SA_OFF_D, "et_SA_OFF_D", "Delayed off", T::DigitalOutput, P::Delay, true},
    {et_SA_TRG_D, "et_SA_TRG_D", "Delayed switch over", T::DigitalOutput, P::Delay, true},
    {et_SA_IMP_D, "et_SA_IMP_D", "Delayed pulse", T::DigitalOutput, P::ValueDelay, true},
    {et_DMR_ONE, "et_DMR_ONE", "Direct control input (one button control)", T::AnalogOutput, P::Delay, false},
    {et_DMR_ON, "et_DMR_ON", "Up one step", T::AnalogOutput, P::Delay, true},
    {et_DMR_OFF, "et_DMR_OFF", "Down one step", T::AnalogOutput, P::Delay, true},
    {et_DMR_RON, "et_DMR_RON", "Up smoothly (with run up ramp)", T::AnalogOutput, P::Delay, true},
    {et_DMR_ROFF, "et_DMR_ROFF", "Down (with slowing down ramp)", T::AnalogOutput, P::Delay, true},
    {et_DMR_UP, "et_DMR_UP", "Up level value", T::AnalogOutput, P::Delay, false},
    {et_DMR_DOWN, "et_DMR_DOWN", "Down the level", T::AnalogOutput, P::Delay, false},
    {et_DMR_STOP, "et_DMR_STOP", "Stop level value change", T::AnalogOutput, P::Delay, false},
    {et_DMR_LEVEL, "et_DMR_LEVEL", "Set level value with one step", T::AnalogOutput, P::LevelDelay, false},
    {et_DMR_RLEVEL, "et_DMR_RLEVEL", "Set level value slowing", T::AnalogOutput, P::LevelDelay, false},
    {et_DMR_AOFF, "et_DMR_AOFF", "Switch-On, then automatic Off", T::AnalogOutput, P::Delay, true},
    {et_DMR_TOFF, "et_DMR_TOFF", "Delayed Off (Delay to leave)", T::AnalogOutput, P::Delay, true},
    {et_DMR_TRG, "et_DMR_TRG", "Switch over", T::AnalogOutput, P::Delay, false},
    {et_DMR_STEP, "et_DMR_STEP", "Set level value in steps", T::AnalogOutput, P::LevelDelay, false},
    {et_DMR_RSTEP, "et_DMR_RSTEP", "Set continuously level value", T::AnalogOutput, P::LevelDelay, false},
    {et_TIM_STA, "et_TIM_STA", "Run the timer", T::SystemTimer, P::Delay, false},
    {et_TIM_STO, "et_TIM_STO", "Stop timer", T::SystemTimer, P::Delay, false},
    {et_TIM_RES, "et_TIM_RES", "Reset timer", T::SystemTimer, P::Delay, false},
    {et_TIM_SET, "et_TIM_SET", "Timer value setup", T::SystemTimer, P::ValueDelay, false},
    {et_CNTR_UP, "et_CNTR_UP", "Increment counter", T::SystemCounter, P::Delay, false},
    {et_CNTR_DOWN, "et_CNTR_DOWN", "Decrement counter", T::SystemCounter, P::Delay, false},
    {et_CNTR_RES, "et_CNTR_RES", "Reset counter", T::SystemCounter, P::Delay, false},
    {et_CNTR_SET, "et_CNTR_SET", "Counter value setup", T::SystemCounter, P::ValueDelay, false},
    {et_THS_ON, "et_THS_ON", "Enable thermostat", T::WeekProgram, P::Delay, false},
    {et_THS_OFF, "et_THS_OFF", "Disable thermostat", T::WeekProgram, P::Delay, false},
    {et_SysBitSet, "et_SysBitSet", "System bit setup", T::SystemUserBit, P::Delay, false},
    {et_SysBitRes, "et_SysBitRes", "Reset system bit", T::SystemUserBit, P::Delay, false},
    {et_Alarm_GroupLock, "et_Alarm_GroupLock", "Guard alarm group", T::SystemAlarmGroup, P::Delay, false},
    {et_Alarm_GroupUnLock, "et_Alarm_GroupUnLock", "Unguard alarm group", T::SystemAlarmGroup, P::Delay, false},
    {et_Alarm_GroupRefresh, "et_Alarm_GroupRefresh", "Alarm group restore", T::SystemAlarmGroup, P::Delay, false},
    {et_Heat_PRE, "et_Heat_PRE", "Prezentation mode", T::WeekProgram, P::Delay, false},
    {et_Heat_KOM, "et_Heat_KOM", "Temporarity comfort mode (1h)", T::WeekProgram, P::Delay, false},
    {et_Heat_VM, "et_Heat_VM", "Force minimum mode", T::WeekProgram, P::Delay, false},
    {et_Heat_VU, "et_Heat_VU", "Force inhibition mode", T::WeekProgram, P::Delay, false},
    {et_Heat_VN, "et_Heat_VN", "Force normal mode", T::WeekProgram, P::Delay, false},
    {et_Heat_VK, "et_Heat_VK", "Force comfort mode", T::WeekProgram, P::Delay, false},
    {et_Heat_RES, "et_Heat_RES", "Use automatic control", T::WeekProgram, P::Delay, false},
    {et_Heat_NOVU, "et_Heat_NOVU", "Switch over", T::WeekProgram, P::Delay, false},
    {et_Heat_ON, "et_Heat_ON", "Enable time programm", T::WeekProgram, P::Delay, false},
    {et_Heat_OFF, "et_Heat_OFF", "Disable time programm", T::WeekProgram, P::Delay, false},
    {et_IR_SEND, "et_IR_SEND", "Send IR code", T::IROutput, P::IRCodeDelay, false},
    {et_VOICE_PLAY, "et_VOICE_PLAY", "Replay the message", T::VoicePoint, P::Value, false},
    {et_UserEvent, "et_UserEvent", "User actions", T::Event, P::Delay, false},
    {et_SMS_SEND, "et_SMS_SEND", "Send SMS", T::PhoneAndSMS, P::Gsm, false},
    {et_GSM_DIAL, "et_GSM_DIAL", "Dial number, ringing (20s) and hang", T::Phone, P::Gsm, false},
};

// ifNone has a row too, so ConditionFunctionKey gives it a key; a caller that fills a list of
// operators for actions has to leave that row out itself.
constexpr TConditionFunctionInfo kConditions[] = {
    {ifEqual, "ifEqual", "Equal '='"},
    {ifNotEqual, "ifNotEqual", "Not equal '<>'"},
    {ifGreaterThan, "ifGreaterThan", "Greater than '>'"},
    {ifGreaterThanOrEqual, "ifGreaterThanOrEqual", "Greater than or equal '>='"},
    {ifLessThen, "ifLessThen", "Less than '<'"},
    {ifLessThanOrEqual, "ifLessThanOrEqual", "Less then or equal '<'"},
    {ifAND, "ifAND", "AND"},
    {ifOR, "ifOR", "OR"},
    {ifNone, "ifNone", "Not used"},
};
}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and the caller
// owns nothing.
std::span<const TEventCommandInfo> EventCommandTable() { return kCommands; }

// A linear search that returns a pointer into the static table, never to be freed. Callers holding
// a group form must mask it first: 0x1103 finds nothing, 0x103 finds et_SA_IMP.
const TEventCommandInfo* FindEventCommand(int code) {
  for (const auto& c : kCommands)
    if (c.Code == code) return &c;
  return nullptr;
}

std::string EventAction_CodeToKey(int code) {
  const TEventCommandInfo* c = FindEventCommand(code);
  // The null check covers unlisted codes and group forms alike: 0x1100 gives an empty text
  // although 0x100 gives "et_SA_ON".
  return c ? c->Key : "";
}

TEventParamForm EventParamForm(int code) {
  // The mask makes a group form share the layout of its single form: 0x1103 & 0x0FFF is 0x103,
  // which gives ValueDelay. HasGroupForm is not consulted, so 0x1209 gives LevelDelay just as
  // 0x209 does.
  const TEventCommandInfo* c = FindEventCommand(code & EventCommandMask);
  // Delay is also the form of the et_Unknow row, so code 0 and an unlisted code are laid out
  // alike.
  return c ? c->ParamForm : TEventParamForm::Delay;
}

std::span<const TConditionFunctionInfo> ConditionFunctionTable() { return kConditions; }

// The value is compared whole, with no masking as for command codes.
std::string ConditionFunctionKey(int value) {
  for (const auto& c : kConditions)
    if (c.Value == value) return c.Key;
  return "";
}
