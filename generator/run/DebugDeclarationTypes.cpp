/*
 * Supplies the fixed type section that DebugDeclarationsText places between the constant tables
 * and the located variables. Nothing is computed: the result is a view of a string literal, which
 * lives as long as the program, so callers may keep it without copying. The located variables lay
 * these structures over bytes of the two data spaces, so the order and type of the fields decide
 * which byte a debugger shows under which name. A block type shown there needs a structure here
 * and a row in kLocated of DebugDeclarations.cpp that names it.
 */
#include "generator/run/DebugDeclarations.h"

// The data structures of the main block types, in the controller language's structured text, as
// the debug declaration file carries them between its tables and its located variables.
std::string_view DebugDeclarationTypes() {
  // The raw literal goes into the file character for character, its inner comments included, and
  // ends at the first closing parenthesis followed by a double quote, so that pair must not occur
  // in the text. Helper structures stand before the ones that use them. Sizes follow from the
  // nesting: a mark is three one-byte usint values, so a TP2 day of 16 marks holds 48 bytes and
  // its week 336, while a TP4 day of 8 marks holds 24 and its week 168. Adding or removing a mark
  // moves every field behind it. Structured text ignores case, so TBLOK_LAR in the located rows
  // means TBLOK_LAr.
  return R"((* ************************************************************************* *)
type
  TBLOK_LAr : struct
    In  : bool;      // input: run the label
    Res : bool;      // reset
    Cde : uint;      // label number of the code
  end_struct;

  TBLOK_BOBO : struct
    pin  : UDINT;    // pointer of the source bit
    pout : UDINT;    // pointer of the target bit
  end_struct;

  TBLOK_BO32 : struct
    pin  : UDINT;    // pointer of the trigger bit
    pval : UDINT;    // value written
    pout : UDINT;    // pointer of the target
  end_struct;

  TBLOK_SA : struct
    InON   : bool;   // switch on
    InOFF  : bool;   // switch off
    InTRIG : bool;   // toggle
    InPULS : bool;   // pulse
    Cfg    : time;   // pulse length
    Out    : bool;   // output
  end_struct;

  TBLOK_IM_CFG_ : struct
    Act : bool;      // input active
    Inv : bool;      // input inverted
  end_struct;

  TBLOK_IM : struct
    In   : bool;           // input
    Cfg  : TBLOK_IM_CFG_;  // configuration
    OutA : bool;           // state
    OutD : bool;           // change
  end_struct;

  TBLOK_DMR_CFG_ : struct
    MinOut : real;   // lowest output
    MaxOut : real;   // highest output
    tmRON  : time;   // ramp up
    tmROFF : time;   // ramp down
    tmBRG  : time;   // brightening step
    tmAOFF : time;   // automatic off
    tmTOFF : time;   // timed off
    UOut   : real;   // user output
  end_struct;

  TBLOK_DMR : struct
    In     : bool;   // input
    InON   : bool;   // on
    InOFF  : bool;   // off
    InRON  : bool;   // ramp on
    InROFF : bool;   // ramp off
    InUP   : bool;   // up
    InDOWN : bool;   // down
    InSTOP : bool;   // stop
    InSTEP : bool;   // step
    InRSTEP : bool;  // reverse step
    InAOFF : bool;   // automatic off
    InTOFF : bool;   // timed off
    Cfg    : TBLOK_DMR_CFG_;  // configuration
    Out    : real;   // output
    Sig    : bool;   // signal
    Sup    : bool;   // supply
  end_struct;

  TBLOK_THM_CFG_ : struct
    TempH  : real;   // upper limit
    TempL  : real;   // lower limit
    Hyst   : real;   // hysteresis
    offset : real;   // correction
  end_struct;

  TBLOK_THM_DGS_ : struct
    HiA : bool;      // above the upper limit
    HiD : bool;      // crossed the upper limit
    LoA : bool;      // below the lower limit
    LoD : bool;      // crossed the lower limit
  end_struct;

  TBLOK_THM : struct
    In      : real;            // measured value
    Cfg     : TBLOK_THM_CFG_;  // configuration
    teplota : real;            // temperature
    DGS     : TBLOK_THM_DGS_;  // limit states
  end_struct;

  TBLOK_TAM_CFG_ : struct
    Act : bool;                  // active
    Dat : array[1..31] of bool;  // days of the month
  end_struct;

  TBLOK_TAM : struct
    Tac : time;            // time of the action
    Tol : time;            // tolerance
    Cfg : TBLOK_TAM_CFG_;  // configuration
    Out : bool;            // output
  end_struct;

  TBLOK_TAW_CFG_ : struct
    Act : bool;                 // active
    Dat : array[1..7] of bool;  // days of the week
  end_struct;

  TBLOK_TAW : struct
    Tac : time;            // time of the action
    Tol : time;            // tolerance
    Cfg : TBLOK_TAW_CFG_;  // configuration
    Out : bool;            // output
  end_struct;

  TBLOK_TAY_CFG_ : struct
    Act : bool;                  // active
    Dat : array[1..12] of bool;  // months
  end_struct;

  TBLOK_TAY : struct
    Tac : time;            // time of the action
    Tol : time;            // tolerance
    Cfg : TBLOK_TAY_CFG_;  // configuration
    Out : bool;            // output
  end_struct;

  TBlok_TP_mark : struct
    hour   : usint;  // hour of the change
    minute : usint;  // minute of the change
    mode   : usint;  // mode from then on
  end_struct;

  TBlok_TP2_day : struct
    mark0  : TBlok_TP_mark;  // changes of the day
    mark1  : TBlok_TP_mark;
    mark2  : TBlok_TP_mark;
    mark3  : TBlok_TP_mark;
    mark4  : TBlok_TP_mark;
    mark5  : TBlok_TP_mark;
    mark6  : TBlok_TP_mark;
    mark7  : TBlok_TP_mark;
    mark8  : TBlok_TP_mark;
    mark9  : TBlok_TP_mark;
    mark10 : TBlok_TP_mark;
    mark11 : TBlok_TP_mark;
    mark12 : TBlok_TP_mark;
    mark13 : TBlok_TP_mark;
    mark14 : TBlok_TP_mark;
    mark15 : TBlok_TP_mark;
  end_struct;

  TBLOK_TP2_STAT : struct
    rez0 : bool;     // reserved
    rez1 : bool;
    rez2 : bool;
    rez3 : bool;
    rez4 : bool;
    Vnuc : bool;     // forced
    rez6 : bool;
    rez7 : bool;
  end_struct;

  TBLOK_TP2_cfg : struct
    Act   : bool;                          // active
    Tprog : array [1..7] of TBlok_TP2_day;  // the week
  end_struct;

  TBLOK_TP2 : struct
    VON  : bool;            // force on
    VOFF : bool;            // force off
    Res  : bool;            // back to the program
    cfg  : TBLOK_TP2_cfg;   // configuration
    OutA : bool;            // state
    OutD : bool;            // change
    stat : TBLOK_TP2_STAT;  // status
  end_struct;

  TBlok_TP4_day : struct
    mark0 : TBlok_TP_mark;  // changes of the day
    mark1 : TBlok_TP_mark;
    mark2 : TBlok_TP_mark;
    mark3 : TBlok_TP_mark;
    mark4 : TBlok_TP_mark;
    mark5 : TBlok_TP_mark;
    mark6 : TBlok_TP_mark;
    mark7 : TBlok_TP_mark;
  end_struct;

  TBLOK_TP4_STAT : struct
    Minimum : bool;  // minimum temperature
    Utlum   : bool;  // setback
    Normal  : bool;  // normal
    Komfort : bool;  // comfort
    rez4    : bool;  // reserved
    Vnuc    : bool;  // forced
    PrezT   : bool;  // party
    KomfT   : bool;  // comfort for a time
  end_struct;

  TBLOK_TP4_CFG : struct
    Act          : bool;  // active
    TempHMin     : uint;  // heating, 0.1 degC
    TempHUtlum   : uint;
    TempHNormal  : uint;
    TempHKomfort : uint;
    TempCMin     : uint;  // cooling, 0.1 degC
    TempCUtlum   : uint;
    TempCNormal  : uint;
    TempCKomfort : uint;
    Tprog        : array [1..7] of TBlok_TP4_day;  // the week
  end_struct;

  TBLOK_TP4 : struct
    Pre  : bool;            // party
    Kom  : bool;            // comfort
    VM   : bool;            // force minimum
    VU   : bool;            // force setback
    VN   : bool;            // force normal
    VK   : bool;            // force comfort
    Res  : bool;            // back to the program
    NOVU : bool;            // no setback
    cfg  : TBLOK_TP4_CFG;   // configuration
    TpH  : real;            // heating set point
    TpC  : real;            // cooling set point
    stat : TBLOK_TP4_STAT;  // status
  end_struct;

  TBLOK_THS : struct
    ACT  : bool;     // active
    RQ   : REAL;     // set point
    In   : REAL;     // measured value
    Hyst : REAL;     // hysteresis
    Kor  : REAL;     // correction
    OutA : bool;     // state
    OutD : bool;     // change
  end_struct;

  TBLOK_IFBO : struct
    Trig : UDINT;    // pointer of the trigger bit
    In1  : UDINT;    // pointer of the compared bit
    In2  : bool;     // compared with
    Fce  : USINT;    // comparison
    Out  : bool;     // result
  end_struct;

  TBLOK_IF32 : struct
    Trig : UDINT;    // pointer of the trigger bit
    In1  : UDINT;    // pointer of the compared value
    In2  : real;     // compared with
    Fce  : USINT;    // comparison
    Out  : bool;     // result
  end_struct;

  TBLOK_AG : struct
    skupinaLock        : udint;  // pointer of the lock of the group
    canAlarm           : bool;   // may raise the alarm
    canReload          : bool;   // may restore
    canLock            : bool;   // may lock
    canUnLock          : bool;   // may unlock
    delkaPoplachu      : TIME;   // length of the alarm
    odchodoveZpozdeni  : TIME;   // exit delay
    delkaAlarmToAlarm  : TIME;   // pause between alarms
    ALARMA             : bool;   // alarm on
    LOCKED             : bool;   // locked
    evntPoplach        : bool;   // event: alarm
    evntObnova         : bool;   // event: restored
    evntLock           : bool;   // event: locked
    evntUnLock         : bool;   // event: unlocked
  end_struct;
end_type
)";
}
