#pragma once
// The command codes of event actions: a family number times 256 plus a member in the low 12 bits,
// bit 12 the group form of switch and dimmer commands.
#include <cstdint>
#include <span>
#include <string>

enum TEventCommand : int {
  et_Unknow = 0x000,
  et_SA_ON = 0x100,
  et_SA_OFF = 0x101,
  et_SA_TRG = 0x102,
  et_SA_IMP = 0x103,
  et_SA_ON_D = 0x104,
  et_SA_OFF_D = 0x105,
  et_SA_TRG_D = 0x106,
  et_SA_IMP_D = 0x107,
  et_DMR_ONE = 0x201,
  et_DMR_ON = 0x202,
  et_DMR_OFF = 0x203,
  et_DMR_RON = 0x204,
  et_DMR_ROFF = 0x205,
  et_DMR_UP = 0x206,
  et_DMR_DOWN = 0x207,
  et_DMR_STOP = 0x208,
  et_DMR_LEVEL = 0x209,
  et_DMR_RLEVEL = 0x20A,
  et_DMR_AOFF = 0x20B,
  et_DMR_TOFF = 0x20C,
  et_DMR_TRG = 0x20D,
  et_DMR_STEP = 0x20E,
  et_DMR_RSTEP = 0x20F,
  et_TIM_STA = 0x301,
  et_TIM_STO = 0x302,
  et_TIM_RES = 0x303,
  et_TIM_SET = 0x304,
  et_CNTR_UP = 0x311,
  et_CNTR_DOWN = 0x312,
  et_CNTR_RES = 0x313,
  et_CNTR_SET = 0x314,
  et_THS_ON = 0x321,
  et_THS_OFF = 0x322,
  et_SysBitSet = 0x500,
  et_SysBitRes = 0x501,
  et_Alarm_GroupLock = 0x580,
  et_Alarm_GroupUnLock = 0x581,
  et_Alarm_GroupRefresh = 0x582,
  et_Heat_PRE = 0x600,
  et_Heat_KOM = 0x601,
  et_Heat_VM = 0x602,
  et_Heat_VU = 0x603,
  et_Heat_VN = 0x604,
  et_Heat_VK = 0x605,
  et_Heat_RES = 0x606,
  et_Heat_NOVU = 0x607,
  et_Heat_ON = 0x608,
  et_Heat_OFF = 0x609,
  et_IR_SEND = 0x701,
  et_VOICE_PLAY = 0x702,
  et_UserEvent = 0xF00,
  et_SMS_SEND = 0xF10,
  et_GSM_DIAL = 0xF11,
};

constexpr int EventCommandMask = 0x0FFF;
constexpr int EventGroupFormBit = 0x1000;

// What the target of a command is.
enum class TEventTarget {
  None,
  DigitalOutput,  // ikDO; group form: a BinarGroup number
  AnalogOutput,   // ikAO; group form (where allowed): a LightingGroup number
  SystemTimer,
  SystemCounter,
  SystemUserBit,
  SystemAlarmGroup,
  WeekProgram,    // TargetGUID
  IROutput,
  VoicePoint,
  Event,          // TargetGUID
  PhoneAndSMS,
  Phone,
};

// How the "_PAR1" value of the events file holds the command's parameters.
enum class TEventParamForm {
  Delay,          // "0;%i;"  a literal 0, then Delay
  ValueDelay,     // "%i;%i;" Param1, Delay
  LevelDelay,     // "%f;%i;" Level, Delay
  IRCodeDelay,    // "%s;%i;" IRCodeID, Delay
  Value,          // "%i;"    Param1 only
  Gsm,            // "%i;%i;%s;%s;" Param1, Delay, TelNumberID, SMSID
};

struct TEventCommandInfo {
  int Code;
  const char* Key;          // language key in GlobalLangItem
  const char* EnglishText;  // text of the built-in English language file, empty for et_Unknow
  TEventTarget Target;
  TEventParamForm ParamForm;
  bool HasGroupForm;
};

std::span<const TEventCommandInfo> EventCommandTable();
// The table row of a code, compared on the whole value (a group form finds no row); null when none.
const TEventCommandInfo* FindEventCommand(int code);
// The language key of a command code: "et_Unknow" for 0, the table key, else an empty text.
std::string EventAction_CodeToKey(int code);
// The "_PAR1" form of a stored code, chosen by its low 12 bits.
TEventParamForm EventParamForm(int code);

// The comparison operators of a condition (TConditionFunction) with their language keys in
// GlobalLangItem and the texts of the built-in English language file. Actions offer 0 to 7; ifNone
// serves the other records that share the operators.
struct TConditionFunctionInfo {
  int Value;
  const char* Key;
  const char* EnglishText;
};

std::span<const TConditionFunctionInfo> ConditionFunctionTable();
// The language key of an operator value, an empty text for any other value.
std::string ConditionFunctionKey(int value);
