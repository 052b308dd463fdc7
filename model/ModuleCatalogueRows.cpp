/*
 * Holds the catalogue data: one row per module type with its code, bus cost, declaration flag,
 * kind of hardware data and groups. HW_ApplyCatalogue reads a row when it sets up a module, and
 * BuildGroup turns each group entry into a group whose settings come first and whose point
 * operations follow in the order listed. A field left out of an entry keeps the default of the
 * spec, which mostly leaves the group as its constructor made it. The order of rows and the order
 * of groups within a row both carry meaning.
 */
#include "model/IOTypes.h"
#include "model/ModuleCatalogueTables.h"

namespace catalogue {

namespace {
using F = TPointField;
// Leaves the module's own DeclareByGroupType alone instead of setting it, since HW_ApplyCatalogue
// acts only on false. A row with this value therefore relies on the module's default.
constexpr bool kByGroup = true;   // DeclareByGroupType left at 1
// Makes HW_ApplyCatalogue set DeclareByGroupType to false on the module, whatever it was before.
constexpr bool kByPoint = false;  // DeclareByGroupType cleared
// With this the module's HWData is not touched. The rows that do ask for a record are 3111 and
// 3112 with ZUM2, and 3157 and 3209 with PTV.
constexpr THWDataKind kNoHW = THWDataKind::None;
// For captions written without their number, which BuildGroup puts in front. The number is Count,
// absent points included: the LED group of 3143 reads "16x LED indicators" although four of its
// points are absent. Captions without this form carry the number in their text, so a change of
// Count there means changing the caption as well.
constexpr TCaptionForm kCount = TCaptionForm::WithCount;
// Takes the caption from the display name of the module type, so the groups that use it, the state
// bits of 3148 and 3691, give no Caption of their own. A type code missing from the name table
// would show as "unknow".
constexpr TCaptionForm kModel = TCaptionForm::ModelName;
}  // namespace

// clang-format off
const std::vector<TModuleSpec>& ModuleRows() {
  // Keep the rows in ascending order of type code and each code once, or the binary search in
  // FindRow misses entries. A group's place in its row is its slot, which point addresses and
  // LinkedGroup refer to: in 3123 the IR output in slot 5 links to slot 4 and the voice output in
  // slot 7 to slot 6. Inserting a group before others shifts their slots, so the links must be
  // changed too. Absent points keep their index: 3204 marks points 0 to 6 absent and its battery
  // bit stays point 7. Designated fields must follow the order of their declaration.
  static const std::vector<TModuleSpec> rows = {
    // wired-bus module: 2 binary inputs, 2 buttons on the module, 2 triac outputs, 1 thermometer
    {3101, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x binar inputs", .ImageName = "IN", .ImageType = "TRWB_IN2",
          .ImageTyped = true},
      {.Kind = ikDI, .Count = 2, .Caption = "2x button on module", .ImageName = "SW", .ImageType = "TRWB_SW2",
          .ImageTyped = true, .AlwaysUsed = true, .Points = {
          Captions(0, {"SW1", "SW2"})}},
      {.Kind = ikAO, .Count = 2, .Caption = "2x triak outputs", .ImageName = "OUT", .ImageType = "TRWB_AOUT2",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus module: 4 triac outputs, 1 thermometer
    {3102, 26, kByPoint, kNoHW, {
      {.Kind = ikAO, .Count = 4, .Caption = "4x triak outputs", .ImageName = "OUT", .ImageType = "TRWB_AOUT4",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus module: 4 triac outputs
    {3104, 26, kByPoint, kNoHW, {
      {.Kind = ikAO, .Count = 4, .Caption = "4x triak outputs", .ImageName = "OUT", .ImageType = "TRWB_AOUT4",
          .ImageTyped = true},
    }},
    // wired-bus analog room thermostat: 2 buttons, 4 LED indicators, set-point correction, thermometer
    {3107, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x inputs", .ImageName = "BTN", .ImageType = "TRWB_NOVU_BTN",
          .ImageTyped = true, .Points = {
          Captions(0, {"MODE", "STAT"})}},
      {.Kind = ikDO, .Count = 4, .Caption = "4x LED indicators", .ImageName = "LED",
          .ImageType = "TRWB_NOVU_LED", .ImageTyped = true, .Points = {
          Captions(0, {"STAT GREEN", "STAT RED", "MODE GREEN", "MODE RED"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x correction", .Points = {
          Images(0, {"CORRECT"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wired-bus digital room thermostat: 5 buttons, 4 indicators, set-point correction, thermometer
    {3108, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 5, .Caption = "5x inputs", .ImageName = "BTN", .ImageType = "TRWB_VEKA_BTN",
          .ImageTyped = true, .Points = {
          Captions(0, {"RES", "MODE", "STAT", "UP", "DOWN"})}},
      {.Kind = ikDO, .Count = 4, .Caption = "4x indicators", .ImageName = "LED", .ImageType = "TRWB_VEKA_LED",
          .ImageTyped = true, .Points = {
          Captions(0, {"ON", "LED", "HAND", "MAN"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x correction", .Points = {
          Images(0, {"CORRECT"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wired-bus input module: 14 universal digital inputs, 7 tamper inputs
    {3109, 16, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 14, .Caption = "14x universal dig. inputs", .ImageName = "IN",
          .ImageType = "TRWB_IN14", .ImageTyped = true, .InputSize = 3, .Points = {
          On(F::CanNegate, 0, 13),
          On(F::CanBalance, 0, 6),
          On(F::CanDoubleBalance, 0, 6)}},
      {.Kind = ikTAMPER, .Count = 7, .Caption = "7x TAMPER", .ImageName = "TAMPER", .ImageType = "TRWB_IN7",
          .ImageTyped = true, .LinkedGroup = 0},
    }},
    // wired-bus input module: 8 universal digital inputs, 5 tamper inputs, thermometer
    {3110, 24, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "8x universal dig. inputs", .ImageName = "IN",
          .ImageType = "TRWB_IN8", .ImageTyped = true, .InputSize = 2, .Points = {
          On(F::CanNegate, 0, 7),
          On(F::CanBalance, 0, 4),
          On(F::CanDoubleBalance, 0, 4)}},
      {.Kind = ikTAMPER, .Count = 5, .Caption = "x tamperTAMPER", .CaptionForm = kCount,
          .ImageName = "TAMPER", .ImageType = "TRWB_IN5", .ImageTyped = true, .LinkedGroup = 0},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Points = {
          Images(0, {"THERM"})}},
    }},
    // wired-bus keyboard with card reader: keyboard, card reader, 2 LED indicators, display
    {3111, 32, kByPoint, THWDataKind::ZUM2, {
      {.Kind = ikKEY, .Count = 1, .Caption = "keyb", .AlwaysUsed = true, .Points = {
          Images(0, {"KEYB"})}},
      {.Kind = ikCARD, .Count = 5, .Caption = "card reader", .AlwaysUsed = true, .Points = {
          Images(0, {"CARD"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "LED indicators", .ImageName = "LED", .ImageType = "TRWB_KEY_OUT",
          .ImageTyped = true, .UsedLocked = true},
      {.Kind = ikDISP, .Count = 15, .Caption = "display", .ImageName = "DISP", .ImageType = "TRWB_KEY_DISP",
          .ImageTyped = true, .AlwaysUsed = true},
    }},
    // wired-bus keyboard: keyboard, 2 LED indicators, display
    {3112, 26, kByPoint, THWDataKind::ZUM2, {
      {.Kind = ikKEY, .Count = 1, .Caption = "keyb", .AlwaysUsed = true, .Points = {
          Images(0, {"KEYB"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "LED indicators", .ImageName = "LED", .ImageType = "TRWB_KEY_OUT",
          .ImageTyped = true, .UsedLocked = true},
      {.Kind = ikDISP, .Count = 15, .Caption = "display", .ImageName = "DISP", .ImageType = "TRWB_KEY_DISP",
          .ImageTyped = true, .AlwaysUsed = true},
    }},
    // wired-bus module: 1 binary input, 1 triac output, thermometer
    {3113, 28, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 1, .Caption = "1x binar inputs", .ImageName = "IN"},
      {.Kind = ikAO, .Count = 1, .Caption = "1x triak outputs", .ImageName = "OUT1"},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus module: 2 buttons on the module, 2 triac outputs
    {3114, 22, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x button on module", .ImageName = "SW", .ImageType = "TRWB_SW2",
          .ImageTyped = true, .AlwaysUsed = true, .Points = {
          Captions(0, {"SW1", "SW2"})}},
      {.Kind = ikAO, .Count = 2, .Caption = "2x triak outputs", .ImageName = "OUT", .ImageType = "TRWB_AOUT2",
          .ImageTyped = true},
    }},
    // wired-bus switching actuator: 1 relay output, thermometer (first variant)
    {3115, 22, kByPoint, kNoHW, {
      {.Kind = ikDO, .Count = 1, .Caption = "1x universal rele outputs", .ImageName = "RE",
          .ImageType = "TRWB_RE1", .ImageTyped = true, .Points = {
          Images(0, {"RE1"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus switching actuator: 1 relay output, thermometer (second variant)
    {3116, 22, kByPoint, kNoHW, {
      {.Kind = ikDO, .Count = 1, .Caption = "1x universal rele outputs", .ImageName = "RE",
          .ImageType = "TRWB_RE1", .ImageTyped = true, .Points = {
          Images(0, {"RE1"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus switching actuator: 2 relay outputs, thermometer (first variant)
    {3117, 22, kByPoint, kNoHW, {
      {.Kind = ikDO, .Count = 2, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE2", .ImageTyped = true, .Points = {
          Images(0, {"RE1", "RE2"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus switching actuator: 2 relay outputs, thermometer (second variant)
    {3118, 22, kByPoint, kNoHW, {
      {.Kind = ikDO, .Count = 2, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE2", .ImageTyped = true, .Points = {
          Images(0, {"RE1", "RE2"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wired-bus switching actuator: 2 buttons on the module, 2 relay outputs (first variant)
    {3119, 20, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x button on module", .ImageName = "SW", .ImageType = "TRWB_SW2",
          .ImageTyped = true, .NamePrefix = "SW", .AlwaysUsed = true, .Points = {
          Captions(0, {"SW1", "SW2"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE2", .ImageTyped = true, .UsedLocked = true},
    }},
    // wired-bus switching actuator: 2 buttons on the module, 2 relay outputs (second variant)
    {3120, 20, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x button on module", .ImageName = "SW", .ImageType = "TRWB_SW2",
          .ImageTyped = true, .NamePrefix = "SW", .AlwaysUsed = true, .Points = {
          Captions(0, {"SW1", "SW2"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE2", .ImageTyped = true, .UsedLocked = true},
    }},
    // wired-bus switching actuator: 4 buttons on the module, 4 relay outputs (first variant)
    {3121, 20, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 4, .Caption = "x button on module", .CaptionForm = kCount, .ImageName = "SW",
          .ImageType = "TRWB_SW4", .ImageTyped = true, .NamePrefix = "SW", .AlwaysUsed = true, .Points = {
          NumberedCaptions(0, 3, "SW", 1)}},
      {.Kind = ikDO, .Count = 4, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE4", .ImageTyped = true, .UsedLocked = true},
    }},
    // wired-bus switching actuator: 4 buttons on the module, 4 relay outputs (second variant)
    {3122, 20, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 4, .Caption = "x button on module", .CaptionForm = kCount, .ImageName = "SW",
          .ImageType = "TRWB_SW4", .ImageTyped = true, .NamePrefix = "SW", .AlwaysUsed = true, .Points = {
          NumberedCaptions(0, 3, "SW", 1)}},
      {.Kind = ikDO, .Count = 4, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE4", .ImageTyped = true, .UsedLocked = true},
    }},
    // multifunction room module, full: 6 inputs, 2 LEDs, thermometer, light-intensity sensor, IR receiver and
    // transmitter, voice input and output
    {3123, 43, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 6, .Caption = "6x DI", .ImageName = "IN", .ImageType = "TRWB_TAMIK_IN",
          .ImageTyped = true, .NamePrefix = "IN", .Points = {
          Captions(0, {"DOWN", "UP"}),
          Tags(0, {"DOWN", "UP", "IN1", "IN2", "IN3", "IN4"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "2x LED", .ImageName = "LED", .ImageType = "TRWB_TAMIK_LED",
          .ImageTyped = true, .NamePrefix = "LED", .AlwaysUsed = true, .Points = {
          Tags(0, {"RED", "GREEN"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
      {.Kind = ikLIN, .Count = 1, .Caption = "1x Light Intenzity Sensor", .ImageName = "LIN"},
      {.Kind = ikIRIN, .Count = 1, .Caption = "1x Infra device", .ImageName = "IR",
          .ImageType = "TRWB_TAMIK_IR", .ImageTyped = true},
      {.Kind = ikIROUT, .Count = 1, .Caption = "1x Infra", .ImageName = "IR", .ImageType = "TRWB_TAMIK_IR",
          .ImageTyped = true, .AlwaysUsed = true, .LinkedGroup = 4},
      {.Kind = ikVOICEIN, .Count = 1, .Caption = "1x Voice device", .ImageName = "VOICE",
          .ImageType = "TRWB_TAMIK_VIN", .ImageTyped = true},
      {.Kind = ikVOICEOUT, .Count = 1, .Caption = "1x Voice", .ImageName = "VOICE",
          .ImageType = "TRWB_TAMIK_VOUT", .ImageTyped = true, .AlwaysUsed = true, .LinkedGroup = 6},
    }},
    // multifunction room module without voice: as 3123 less the voice groups
    {3124, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 6, .Caption = "6x DI", .ImageName = "IN", .ImageType = "TRWB_TAMIK_IN",
          .ImageTyped = true, .NamePrefix = "IN", .Points = {
          Captions(0, {"DOWN", "UP"}),
          Tags(0, {"DOWN", "UP", "IN1", "IN2", "IN3", "IN4"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "2x LED", .ImageName = "LED", .ImageType = "TRWB_TAMIK_LED",
          .ImageTyped = true, .AlwaysUsed = true, .Points = {
          Tags(0, {"RED", "GREEN"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
      {.Kind = ikLIN, .Count = 1, .Caption = "1x Light Intenzity Sensor", .ImageName = "LIN"},
      {.Kind = ikIRIN, .Count = 1, .Caption = "1x Infra device", .ImageName = "IR",
          .ImageType = "TRWB_TAMIK_IR", .ImageTyped = true},
      {.Kind = ikIROUT, .Count = 1, .Caption = "1x Infra", .ImageName = "IR", .ImageType = "TRWB_TAMIK_IR",
          .ImageTyped = true, .AlwaysUsed = true, .LinkedGroup = 4},
    }},
    // wall push-button unit: 2 buttons (one rocker), 2 LED indicators, thermometer
    {3125, 28, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x universal dig. inputs", .ImageName = "BTN",
          .ImageType = "TRWB_KVL_BTN2", .ImageTyped = true, .NamePrefix = "BTN", .Points = {
          Captions(0, {"UP1", "DOWN1"}),
          Tags(0, {"UP", "DOWN"}),
          Numbers(0, {1, 1}),
          On(F::CanNegate, 0, 1)}},
      {.Kind = ikDO, .Count = 2, .Caption = "x LED indicators", .CaptionForm = kCount, .ImageName = "LED",
          .ImageType = "TRWB_KVL_LED2", .ImageTyped = true, .NamePrefix = "LED", .Points = {
          Captions(0, {"GREEN1", "RED1"}),
          Tags(0, {"GREEN", "RED"}),
          Numbers(0, {1, 1})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wall push-button unit: 4 buttons (two rockers), 4 LED indicators, thermometer
    {3126, 28, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 4, .Caption = "4x universal dig. inputs", .ImageName = "BTN",
          .ImageType = "TRWB_KVL_BTN4", .ImageTyped = true, .NamePrefix = "BTN", .Points = {
          Captions(0, {"UP1", "DOWN1", "UP2", "DOWN2"}),
          Tags(0, {"UP", "DOWN", "UP", "DOWN"}),
          Numbers(0, {1, 1, 2, 2}),
          On(F::CanNegate, 0, 3)}},
      {.Kind = ikDO, .Count = 4, .Caption = "4x LED indicators", .ImageName = "LED",
          .ImageType = "TRWB_KVL_LED4", .ImageTyped = true, .NamePrefix = "LED", .Points = {
          Captions(0, {"GREEN1", "RED1", "GREEN2", "RED2"}),
          Tags(0, {"GREEN", "RED", "GREEN", "RED"}),
          Numbers(0, {1, 1, 2, 2})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wall push-button unit: 8 buttons (four rockers), 8 LED indicators, thermometer
    {3127, 28, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "8x universal dig. inputs", .ImageName = "BTN",
          .ImageType = "TRWB_KVL_BTN8", .ImageTyped = true, .NamePrefix = "BTN", .Points = {
          PairCaptions(0, 7, "UP", "DOWN"),
          Tags(0, {"UP", "DOWN", "UP", "DOWN", "UP", "DOWN", "UP", "DOWN"}),
          Numbers(0, {1, 1, 2, 2, 3, 3, 4, 4}),
          On(F::CanNegate, 0, 7)}},
      {.Kind = ikDO, .Count = 8, .Caption = "x LED indicators", .CaptionForm = kCount, .ImageName = "LED",
          .ImageType = "TRWB_KVL_LED8", .ImageTyped = true, .NamePrefix = "LED", .Points = {
          PairCaptions(0, 7, "GREEN", "RED"),
          Tags(0, {"GREEN", "RED", "GREEN", "RED", "GREEN", "RED", "GREEN", "RED"}),
          Numbers(0, {1, 1, 2, 2, 3, 3, 4, 4})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // fan-coil controller: fan speed output, 2 relays, 3 state inputs, external and internal temperature
    {3129, 40, kByGroup, kNoHW, {
      {.Kind = ikAO, .Count = 1, .Caption = "fancol", .Points = {
          Images(0, {"SPEED"})}},
      {.Kind = ikDO, .Count = 2, .Caption = "relay", .ImageName = "OUT", .ImageType = "TRWB_FANCOIL_OUT",
          .ImageTyped = true},
      {.Kind = ikSTAT, .Count = 3, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_FANCOIL_STAT",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "external thermo sensor", .ImageName = "eTHERM"},
      {.Kind = ikTHERM, .Count = 1, .Caption = "internal temperature", .ImageName = "iTHERM",
          .SensorSetup = 0},
    }},
    // heating controller: 1 digital output, 1 analog output, thermometer
    {3132, 29, kByPoint, kNoHW, {
      {.Kind = ikDO, .Count = 1, .Caption = "1x digital outputs", .Points = {
          Images(0, {"DO1"})}},
      {.Kind = ikAO, .Count = 1, .Caption = "1x analog output"},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // wall reader unit: 2 buttons, card reader, LED, beeper and digital output, thermometer
    {3133, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x universal dig. inputs", .ImageName = "BTN",
          .ImageType = "TRWB_KVL_BTN2", .ImageTyped = true, .NamePrefix = "BTN", .Points = {
          Captions(0, {"UP", "DOWN"}),
          Tags(0, {"UP", "DOWN"}),
          Numbers(0, {1})}},
      {.Kind = ikCARD, .Count = 5, .Caption = "1x card reader", .ImageName = "CARD", .Points = {
          On(F::CardRecord, 0, 0)}},
      {.Kind = ikDO, .Count = 4, .Caption = "led, beeper, DO", .ImageName = "OUT",
          .ImageType = "TRWB_READER_OUT", .ImageTyped = true, .NamePrefix = "OUT", .UsedLocked = true,
          .Points = {
          Captions(0, {"RED", "GREEN", "DO", "BEEPER"}),
          Tags(0, {"RED", "GREEN", "RE", "BEEPER"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wall push-button unit: 6 buttons (three rockers), 12 LED indicators in a 16-point group, thermometer
    {3143, 28, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 6, .Caption = "x universal dig. inputs", .CaptionForm = kCount,
          .ImageName = "BTN", .ImageType = "TRWB_KVL_BTN6", .ImageTyped = true, .NamePrefix = "BTN",
          .Points = {
          PairCaptions(0, 5, "UP", "DOWN"),
          Tags(0, {"UP", "DOWN", "UP", "DOWN", "UP", "DOWN"}),
          Numbers(0, {1, 1, 2, 2, 3, 3}),
          On(F::CanNegate, 0, 5)}},
      {.Kind = ikDO, .Count = 16, .Caption = "x LED indicators", .CaptionForm = kCount, .ImageName = "LED",
          .ImageType = "TRWB_KVL_LED6", .ImageTyped = true, .NamePrefix = "LED", .Points = {
          NumberedCaptions(0, 7, "GREEN", 1),
          NumberedCaptions(8, 15, "RED", -7),
          Absent(6, 7),
          Absent(14, 15)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wired-bus digital room thermostat, second variant: 4 buttons, 7 indicators, set-point correction,
    // thermometer
    {3144, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 5, .Caption = "5x inputs", .ImageName = "BTN", .ImageType = "TRWB_VEKAUK_BTN",
          .ImageTyped = true, .Points = {
          Captions(0, {"RES", "MODE", "STAT", "UP", "DOWN"}),
          Absent(0, 0)}},
      {.Kind = ikDO, .Count = 7, .Caption = "7x indicators", .ImageName = "LED",
          .ImageType = "TRWB_VEKAUK_LED", .ImageTyped = true, .Points = {
          Captions(0, {"GREEN1", "RED1", "GREEN2", "RED2", "ON", "HAND", "MAN"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x correction", .Points = {
          Images(0, {"CORRECT"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // wired-bus analog room thermostat, second variant (same composition as 3107)
    {3145, 34, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x inputs", .ImageName = "BTN", .ImageType = "TRWB_NOVU_BTN",
          .ImageTyped = true, .Points = {
          Captions(0, {"MODE", "STAT"})}},
      {.Kind = ikDO, .Count = 4, .Caption = "4x LED indicators", .ImageName = "LED",
          .ImageType = "TRWB_NOVU_LED", .ImageTyped = true, .Points = {
          Captions(0, {"STAT GREEN", "STAT RED", "MODE GREEN", "MODE RED"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x correction", .Points = {
          Images(0, {"CORRECT"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1},
    }},
    // analog input module: 4 analog inputs with 8 state bits (overflow and availability per input)
    {3148, 46, kByPoint, kNoHW, {
      {.Kind = ikSTAT, .Count = 8, .CaptionForm = kModel, .ImageName = "STAT", .ImageType = "TRWB_AI4_STAT",
          .ImageTyped = true, .Points = {
          Captions(0, {"overflow/underflow AI1", "availability input AI1", "overflow/underflow AI2",
              "availability input AI2", "overflow/underflow AI3", "availability input AI3",
              "overflow/underflow AI4", "availability input AI4"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Captions(0, {"AI1"}),
          Images(0, {"AIN1"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Captions(0, {"AI2"}),
          Images(0, {"AIN2"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Captions(0, {"AI3"}),
          Images(0, {"AIN3"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Captions(0, {"AI4"}),
          Images(0, {"AIN4"})}},
    }},
    // wired-bus input module: 2 universal digital inputs, 2 tamper inputs, thermometer
    {3149, 24, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x universal dig. inputs", .ImageName = "IN",
          .ImageType = "TRWB_IN2", .ImageTyped = true, .InputSize = 2, .Points = {
          On(F::CanNegate, 0, 1),
          On(F::CanBalance, 0, 1),
          On(F::CanDoubleBalance, 0, 1)}},
      {.Kind = ikTAMPER, .Count = 2, .Caption = "x tamperTAMPER", .CaptionForm = kCount,
          .ImageName = "TAMPER", .ImageType = "TRWB_IN2", .ImageTyped = true, .LinkedGroup = 0},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Points = {
          Images(0, {"THERM"})}},
    }},
    // wired-bus input module: 4 universal digital inputs, 2 tamper inputs, thermometer
    {3150, 24, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 4, .Caption = "4x universal dig. inputs", .ImageName = "IN",
          .ImageType = "TRWB_IN4", .ImageTyped = true, .InputSize = 2, .Points = {
          On(F::CanNegate, 0, 3),
          On(F::CanBalance, 0, 1),
          On(F::CanDoubleBalance, 0, 1)}},
      {.Kind = ikTAMPER, .Count = 2, .Caption = "x tamperTAMPER", .CaptionForm = kCount,
          .ImageName = "TAMPER", .ImageType = "TRWB_IN2", .ImageTyped = true, .LinkedGroup = 0},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Points = {
          Images(0, {"THERM"})}},
    }},
    // wired-bus switching actuator: 12 buttons on the module, 12 relay outputs
    {3151, 14, kByPoint, kNoHW, {
      {.Kind = ikDI, .Count = 12, .Caption = "x button on module", .CaptionForm = kCount, .ImageName = "SW",
          .ImageType = "TRWB_SW12", .ImageTyped = true, .NamePrefix = "SW", .AlwaysUsed = true, .Points = {
          NumberedCaptions(0, 11, "SW", 1)}},
      {.Kind = ikDO, .Count = 12, .Caption = "x universal rele outputs", .CaptionForm = kCount,
          .ImageName = "RE", .ImageType = "TRWB_RE12", .ImageTyped = true, .UsedLocked = true},
    }},
    // heating controller: 1 digital output, thermometer
    {3152, 22, kByPoint, kNoHW, {
      {.Kind = ikDO, .Count = 1, .Caption = "1x digital outputs", .Points = {
          Images(0, {"DO1"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // room control module with display: 3 buttons, display value, 48 display symbols, internal and external
    // thermometer, display index, counter
    {3157, 42, kByPoint, THWDataKind::PTV, {
      {.Kind = ikDI, .Count = 3, .Caption = "FLG", .ImageName = "FLG", .ImageType = "TRWB_PTV_FLG",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"Press", "Left", "Right"})}},
      {.Kind = ikPTV, .Count = 1, .Caption = "VAL", .ImageName = "VAL", .ImageType = "TRWB_PTV_VAL",
          .ImageTyped = true, .UsedLocked = true, .LinkedGroup = 2},
      {.Kind = ikDO, .Count = 48, .Caption = "48x symbols", .ImageName = "ICO", .ImageType = "TRWB_PTV_ICO",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "ERROR", "No", "Clock", "Moon",
              "Sun", "House", "Figure", "Drink", "Thermometer", "ON/OFF", "Setting", "Degrees Celsius",
              "Degrees Fahrenheit", "Percents", "rH", "P5", "P4", "Heating", "Vondition", "Ventilator",
              "Water", "Setup", "P11", "Bell", "M", "P13", "P14", "P15", "Ventilator", "P17", "P18", "P19",
              "A", "S1", "S2", "D1", "D2", "D3", "D4", "D5", "OUT"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x internal thermo sensor", .ImageName = "iTHERM", .Used = 1},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x external thermo sensor", .ImageName = "eTHERM"},
      {.Kind = ikDispIndex, .Count = 1, .Caption = "1x display", .ImageName = "COUNTER"},
      {.Kind = ikSTAT, .Count = 1, .Caption = "1x Counter", .UsedLocked = true},
    }},
    // radio switching actuator: 1 relay output (2 A)
    {3201, 14, kByGroup, kNoHW, {
      {.Kind = ikDO, .Count = 1, .Caption = "1x RELE - 2A", .UsedLocked = true, .Points = {
          Images(0, {"DO1"})}},
    }},
    // radio input unit: 4 universal digital inputs, battery state
    {3204, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_STAT", .UsedLocked = true, .Points = {
          Captions(7, {"Battery low power"}),
          Images(7, {"BERR"}),
          Absent(0, 6)}},
      {.Kind = ikDI, .Count = 4, .Caption = "4x universal dig. inputs", .ImageName = "DI",
          .ImageType = "TRWB_DI4", .ImageTyped = true, .UsedLocked = true},
    }},
    // radio key fob: 5 buttons, battery state
    {3208, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_STAT", .UsedLocked = true, .Points = {
          Captions(7, {"Battery low power"}),
          Images(7, {"BERR"}),
          Absent(0, 6)}},
      {.Kind = ikDI, .Count = 5, .Caption = "5x BUTTON", .ImageName = "BUTTON", .ImageType = "TRF_Key5",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"button 1", "button 2", "button 3", "button 4", "button 5"}),
          Images(0, {"BTN1", "BTN2", "BTN3", "BTN4", "BTN5"})}},
    }},
    // radio room control module with display: as 3157 with 8 flag inputs (3 present) and 47 symbols
    {3209, 14, kByPoint, THWDataKind::PTV, {
      {.Kind = ikDI, .Count = 8, .Caption = "FLG", .ImageName = "FLG", .ImageType = "TRF_PTV_FLG",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"Press", "Left", "Right"}),
          Absent(3, 7)}},
      {.Kind = ikPTV, .Count = 1, .Caption = "VAL", .ImageName = "VAL", .ImageType = "TRWB_PTV_VAL",
          .ImageTyped = true, .UsedLocked = true, .LinkedGroup = 2},
      {.Kind = ikDO, .Count = 47, .Caption = "47x symbols", .ImageName = "ICO", .ImageType = "TRF_PTV_ICO",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "ERROR", "No", "Clock", "Moon",
              "Sun", "House", "Figure", "Drink", "Thermometer", "ON/OFF", "Setting", "Degrees Celsius",
              "Degrees Fahrenheit", "Percents", "rH", "P5", "P4", "Heating", "Vondition", "Ventilator",
              "Water", "Setup", "P11", "Bell", "M", "P13", "P14", "P15", "Ventilator", "P17", "P18", "P19",
              "A", "S1", "S2", "D1", "D2", "D3", "D4", "D5", "OUT"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x internal thermo sensor", .ImageName = "iTHERM", .Used = 1},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x external thermo sensor", .ImageName = "eTHERM", .Used = 1},
      {.Kind = ikDispIndex, .Count = 1, .Caption = "1x display", .ImageName = "COUNTER"},
      {.Kind = ikSTAT, .Count = 1, .Caption = "1x Counter", .UsedLocked = true},
    }},
    // radio room thermostat: state bits, internal and external thermometer
    {3217, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_RT_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_RT_STAT", .UsedLocked = true, .Points = {
          Captions(7, {"Battery low power"}),
          Images(3, {"iOUF", "iVLD", "eOUF", "eVLD", "BERR"}),
          Absent(0, 2)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .ImageName = "iTHERM", .Used = 1,
          .UsedLocked = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .ImageName = "eTHERM", .Used = 1,
          .UsedLocked = true},
    }},
    // radio heating-valve head: 16 state bits, actual position, position output, internal thermometer
    {3228, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 16, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_HEAD_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_HEAD_STAT", .UsedLocked = true},
      {.Kind = ikAI, .Count = 1, .Caption = "ACTPOS", .ImageName = "ACTPOS", .UsedLocked = true,
          .InputSize = 1, .Points = {
          Images(0, {"ACTPOS"})}},
      {.Kind = ikAO, .Count = 1, .Caption = "POS", .ImageName = "POS", .UsedLocked = true, .Points = {
          Images(0, {"POS"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "iTHERM", .ImageName = "iTHERM", .Used = 1,
          .UsedLocked = true},
    }},
    // radio heating-valve head with external sensor: as 3228 plus external thermometer
    {3229, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 16, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_HEAD_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_HEAD_STAT", .UsedLocked = true},
      {.Kind = ikAI, .Count = 1, .Caption = "ACTPOS", .ImageName = "ACTPOS", .UsedLocked = true,
          .InputSize = 1, .Points = {
          Images(0, {"ACTPOS"})}},
      {.Kind = ikAO, .Count = 1, .Caption = "POS", .ImageName = "POS", .UsedLocked = true, .Points = {
          Images(0, {"POS"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "iTHERM", .ImageName = "iTHERM", .Used = 1,
          .UsedLocked = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "eTHERM", .ImageName = "eTHERM", .Used = 1,
          .UsedLocked = true},
    }},
    // radio wall switch: 2 buttons, battery state
    {3230, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_STAT", .UsedLocked = true, .Points = {
          Captions(7, {"Battery low power"}),
          Images(7, {"BERR"}),
          Absent(0, 6)}},
      {.Kind = ikDI, .Count = 2, .Caption = "2x BUTTON", .ImageName = "BTN", .ImageType = "TRWB_KVL_BTN2",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"UP 1", "DOWN 1"}),
          Images(0, {"UP1", "DOWN1"})}},
    }},
    // radio wall switch: 4 buttons, battery state
    {3231, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_STAT", .UsedLocked = true, .Points = {
          Captions(7, {"Battery low power"}),
          Images(7, {"BERR"}),
          Absent(0, 6)}},
      {.Kind = ikDI, .Count = 4, .Caption = "4x BUTTON", .ImageName = "BTN", .ImageType = "TRWB_KVL_BTN4",
          .ImageTyped = true, .UsedLocked = true, .Points = {
          Captions(0, {"UP 1", "DOWN 1", "UP 2", "DOWN 2"}),
          Images(0, {"UP1", "DOWN1", "UP2", "DOWN2"})}},
    }},
    // radio thermostat unit: state bits, thermometer
    {3232, 14, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 8, .Caption = "STAT", .ImageName = "STAT", .ImageType = "TRF_TU_STAT",
          .ImageTyped = true, .CaptionKey = "TRF_TU_STAT", .UsedLocked = true, .Points = {
          Captions(7, {"Battery low power"}),
          Images(0, {"OUF", "VLD"}),
          Images(7, {"BERR"}),
          Absent(2, 6)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor", .Used = 1, .UsedLocked = true},
    }},
    // third-line I/O module: 7 state bits, 3 analog inputs, 2 analog outputs 0-10 V, 8 digital inputs, 11
    // digital outputs
    {3310, 45, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 7, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_IO_STAT",
          .ImageTyped = true, .Points = {
          Tags(0, {"OUF", "VLD", "OUF", "VLD", "OUF", "VLD", "ManMode", "PowerErr"}),
          Numbers(0, {1, 1, 2, 2, 3, 3, 6, 7})}},
      {.Kind = ikAI, .Count = 3, .Caption = "3x analog input", .ImageName = "AI", .ImageType = "TRWB_AI3",
          .ImageTyped = true, .Points = {
          Images(0, {"AI1", "AI2", "AI3"}),
          On(F::InputType, 0, 2, 34)}},
      {.Kind = ikAO, .Count = 2, .Caption = "2x analog output (0-10V)", .ImageName = "AO",
          .ImageType = "TRWB_AO2", .ImageTyped = true},
      {.Kind = ikDI, .Count = 8, .Caption = "8x universal dig. inputs", .ImageName = "DI",
          .ImageType = "TRWB_DI8", .ImageTyped = true},
      {.Kind = ikDO, .Count = 11, .Caption = "11x digital outputs", .ImageName = "DOs",
          .ImageType = "TRWB_DO11", .ImageTyped = true, .NamePrefix = "DO"},
    }},
    // third-line I/O module: as 3310 with 19 digital outputs
    {3311, 45, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 7, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_IO_STAT",
          .ImageTyped = true, .Points = {
          Tags(0, {"OUF", "VLD", "OUF", "VLD", "OUF", "VLD", "ManMode", "PowerErr"}),
          Numbers(0, {1, 1, 2, 2, 3, 3, 6, 7})}},
      {.Kind = ikAI, .Count = 3, .Caption = "3x analog input", .ImageName = "AI", .ImageType = "TRWB_AI3",
          .ImageTyped = true, .Points = {
          Images(0, {"AI1", "AI2", "AI3"}),
          On(F::InputType, 0, 2, 34)}},
      {.Kind = ikAO, .Count = 2, .Caption = "2x analog output (0-10V)", .ImageName = "AO",
          .ImageType = "TRWB_AO2", .ImageTyped = true},
      {.Kind = ikDI, .Count = 8, .Caption = "8x universal dig. inputs", .ImageName = "DI",
          .ImageType = "TRWB_DI8", .ImageTyped = true},
      {.Kind = ikDO, .Count = 19, .Caption = "19x digital outputs", .ImageName = "DOs",
          .ImageType = "TRWB_DO19", .ImageTyped = true, .NamePrefix = "DO"},
    }},
    // air-quality sensor, CO2: 8 state bits, CO2 concentration, internal thermometer
    {3312, 28, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 8, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true, .Points = {
          Captions(0, {"overflow/underflow AI1", "availability input AI1", "overflow/underflow AI2",
              "availability input AI2", "overflow/underflow AI3", "availability input AI3",
              "overflow/underflow AI4", "availability input AI4"})}},
      {.Kind = ikAI2, .Count = 1, .Caption = "CO2", .CaptionKey = "dev_CO2", .Points = {
          Images(0, {"CO2"}),
          On(F::InputType, 0, 0, 1),
          On(F::Filter, 0, 0, 1)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x interni teplomer", .SensorSetup = 0, .Points = {
          Images(0, {"THERM"})}},
    }},
    // air-quality sensor, VOC: 8 state bits, VOC concentration, internal thermometer
    {3313, 28, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 8, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true, .Points = {
          Captions(0, {"overflow/underflow AI1", "availability input AI1", "overflow/underflow AI2",
              "availability input AI2", "overflow/underflow AI3", "availability input AI3",
              "overflow/underflow AI4", "availability input AI4"})}},
      {.Kind = ikAI2, .Count = 1, .Caption = "VOC", .CaptionKey = "dev_VOC", .Points = {
          Images(0, {"VOC"}),
          On(F::InputType, 0, 0, 1),
          On(F::Filter, 0, 0, 1)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x interni teplomer", .SensorSetup = 0, .Points = {
          Images(0, {"THERM"})}},
    }},
    // air-quality sensor, smoke: 8 state bits, smoke concentration, internal thermometer
    {3314, 28, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 8, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true, .Points = {
          Captions(0, {"overflow/underflow AI1", "availability input AI1", "overflow/underflow AI2",
              "availability input AI2", "overflow/underflow AI3", "availability input AI3",
              "overflow/underflow AI4", "availability input AI4"})}},
      {.Kind = ikAI2, .Count = 1, .Caption = "SMOKE", .CaptionKey = "dev_SMOKE", .Points = {
          Images(0, {"SMOKE"}),
          On(F::InputType, 0, 0, 1),
          On(F::Filter, 0, 0, 1)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x interni teplomer", .SensorSetup = 0, .Points = {
          Images(0, {"THERM"})}},
    }},
    // humidity sensor: 8 state bits, relative humidity, internal thermometer
    {3315, 26, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 8, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true, .Points = {
          Captions(0, {"overflow/underflow AI1", "availability input AI1", "overflow/underflow AI2",
              "availability input AI2", "overflow/underflow AI3", "availability input AI3",
              "overflow/underflow AI4", "availability input AI4"})}},
      {.Kind = ikAI2, .Count = 1, .Caption = "RH", .CaptionKey = "dev_RH", .Points = {
          Images(0, {"RH"})}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x interni teplomer", .SensorSetup = 0, .Points = {
          Images(0, {"THERM"})}},
    }},
    // heating head thermostat: 4 state bits, main and head temperature (first variant)
    {3316, 30, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_HEAD_STAT",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x main temperature", .ImageName = "mTHERM",
          .CaptionKey = "dev_MainT", .Used = 1},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x head temperature", .ImageName = "hTHERM",
          .CaptionKey = "dev_HeadT"},
    }},
    // heating head thermostat: 4 state bits, main and head temperature (second variant)
    {3317, 30, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_HEAD_STAT",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x main temperature", .ImageName = "mTHERM",
          .CaptionKey = "dev_MainT", .Used = 1},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x head temperature", .ImageName = "hTHERM",
          .CaptionKey = "dev_HeadT"},
    }},
    // room thermostat: 4 state bits, internal and external thermometer
    {3319, 30, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_RT_STAT",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x internal thermo sensor", .ImageName = "iTHERM", .Used = 1,
          .Points = {
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x external thermo sensor", .ImageName = "eTHERM", .Points = {
          On(F::SensorType, 0, 0, 40)}},
    }},
    // room thermostat, design variant of 3319
    {3320, 31, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_RT_STAT",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x internal thermo sensor", .ImageName = "iTHERM", .Used = 1,
          .Points = {
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x external thermo sensor", .ImageName = "eTHERM", .Points = {
          On(F::SensorType, 0, 0, 40)}},
    }},
    // third-line I/O module: 7 state bits, 3 analog inputs, 2 analog outputs 0-10 V, 3 digital inputs, 6
    // digital outputs
    {3324, 45, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 7, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_IO_STAT",
          .ImageTyped = true, .Points = {
          Tags(0, {"OUF", "VLD", "OUF", "VLD", "OUF", "VLD", "ManMode", "PowerErr"}),
          Numbers(0, {1, 1, 2, 2, 3, 3, 6, 7})}},
      {.Kind = ikAI, .Count = 3, .Caption = "3x analog input", .ImageName = "AI", .ImageType = "TRWB_AI3",
          .ImageTyped = true, .Points = {
          Images(0, {"AI1", "AI2", "AI3"}),
          On(F::InputType, 0, 2, 34)}},
      {.Kind = ikAO, .Count = 2, .Caption = "2x analog output (0-10V)", .ImageName = "AO",
          .ImageType = "TRWB_AO2", .ImageTyped = true},
      {.Kind = ikDI, .Count = 3, .Caption = "3x universal dig. inputs", .ImageName = "DI",
          .ImageType = "TRWB_DI3", .ImageTyped = true},
      {.Kind = ikDO, .Count = 6, .Caption = "6x digital outputs", .ImageName = "DOs", .ImageType = "TRWB_DO6",
          .ImageTyped = true, .NamePrefix = "DO"},
    }},
    // I/O module: 2 binary inputs, 1 relay output, 1 analog output, 2 state bits, 2 analog inputs
    {3325, 43, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x binary inputs", .ImageName = "DI", .ImageType = "TRWB_DI2T",
          .ImageTyped = true, .Points = {
          Images(0, {"DI1", "DI2"}),
          On(F::CanNegate, 0, 1),
          On(F::CanBalance, 0, 1),
          On(F::CanDoubleBalance, 0, 1)}},
      {.Kind = ikDO, .Count = 1, .Caption = "1x universal rele outputs", .Points = {
          Images(0, {"DO1"})}},
      {.Kind = ikAO, .Count = 1, .Caption = "1x analog output", .Points = {
          Images(0, {"AO1"})}},
      {.Kind = ikSTAT, .Count = 2, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Images(0, {"AI1"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Images(0, {"AI2"})}},
    }},
    // I/O module: 2 binary inputs, 4 state bits, 2 analog inputs
    {3329, 37, kByGroup, kNoHW, {
      {.Kind = ikDI, .Count = 2, .Caption = "2x binary inputs", .ImageName = "DI", .ImageType = "TRWB_DI2T",
          .ImageTyped = true, .Points = {
          Images(0, {"DI1", "DI2"}),
          On(F::CanNegate, 0, 1),
          On(F::CanBalance, 0, 1),
          On(F::CanDoubleBalance, 0, 1)}},
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Images(0, {"AI1"})}},
      {.Kind = ikAI, .Count = 1, .Caption = "1x analog input", .Points = {
          Images(0, {"AI2"})}},
    }},
    // wall switch unit: 4 state bits, 2 thermometers, 2 buttons
    {3330, 38, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true, .Points = {
          On(F::CanNegate, 0, 1)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "thermo sensor THERM1", .ImageName = "THERM1", .Points = {
          Images(0, {"THERM1"}),
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "thermo sensor THERM2", .ImageName = "THERM2", .Points = {
          Images(0, {"THERM2"}),
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikDI, .Count = 2, .Caption = "button", .ImageName = "BTN", .ImageType = "TRWB_KVL_BTN2",
          .ImageTyped = true, .Points = {
          Captions(0, {"UP1", "DOWN1"})}},
    }},
    // wall switch unit: 4 state bits, 2 thermometers, 4 buttons
    {3331, 38, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI2_STAT",
          .ImageTyped = true, .Points = {
          On(F::CanNegate, 0, 3)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "thermo sensor THERM1", .ImageName = "THERM1", .Points = {
          Images(0, {"THERM1"}),
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "thermo sensor THERM2", .ImageName = "THERM2", .Points = {
          Images(0, {"THERM2"}),
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikDI, .Count = 4, .Caption = "button", .ImageName = "BTN", .ImageType = "TRWB_KVL_BTN4",
          .ImageTyped = true, .Points = {
          Captions(0, {"UP1", "DOWN1", "UP2", "DOWN2"})}},
    }},
    // room controller with display: 5 state bits, internal and external thermometer, 3 buttons, display
    {3333, 43, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 5, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_RC_STAT",
          .ImageTyped = true},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x internal thermo sensor Pt1000", .ImageName = "iTHERM",
          .Used = 1, .Points = {
          Images(0, {"iTHERM"}),
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x external thermo sensor", .ImageName = "eTHERM", .Points = {
          Images(0, {"eTHERM"}),
          On(F::SensorType, 0, 0, 40)}},
      {.Kind = ikDI, .Count = 3, .Caption = "3x buttons", .ImageName = "BTN", .ImageType = "TRWB_RC_BTN",
          .ImageTyped = true, .Points = {
          Images(0, {"MODE", "DOWN", "UP"})}},
      {.Kind = ikDISP, .Count = 4, .Caption = "display", .ImageName = "DISP", .ImageType = "TRWB_RC_DISP",
          .ImageTyped = true, .AlwaysUsed = true, .UsedLocked = true},
    }},
    // fan-coil controller: 3 state bits, 3 analog inputs, 1 analog output, 3 digital inputs, 2 digital
    // outputs
    {3339, 44, kByGroup, kNoHW, {
      {.Kind = ikSTAT, .Count = 3, .Caption = "State", .ImageName = "STAT", .ImageType = "TRWB_AI3_STAT",
          .ImageTyped = true},
      {.Kind = ikAI, .Count = 3, .Caption = "3x", .ImageName = "AI", .ImageType = "TRWB_AI3",
          .ImageTyped = true, .Points = {
          Images(0, {"AI1", "AI2", "AI3"}),
          On(F::InputType, 0, 2, 40)}},
      {.Kind = ikAO, .Count = 1, .Caption = "1x analog output", .Points = {
          Images(0, {"AO"})}},
      {.Kind = ikDI, .Count = 3, .Caption = "3x", .ImageName = "DI", .ImageType = "TRWB_DI3",
          .ImageTyped = true},
      {.Kind = ikDO, .Count = 2, .ImageName = "DOs", .ImageType = "TRWB_DO2", .ImageTyped = true},
    }},
    // data module: 8 input data and 5 output data
    {3505, 14, kByGroup, kNoHW, {
      {.Kind = ikDataIN, .Count = 8, .Caption = "Input data", .ImageName = "DataIN", .CaptionKey = "DataIN",
          .Used = 1, .UsedLocked = true},
      {.Kind = ikDataOUT, .Count = 5, .Caption = "Output data", .ImageName = "DataOUT",
          .CaptionKey = "DataOUT", .Used = 1, .UsedLocked = true},
    }},
    // dimmer: 4 state bits (overheating, overload, unknown load, fan cooling), 1 analog output, thermometer
    {3691, 28, kByPoint, kNoHW, {
      {.Kind = ikSTAT, .Count = 4, .CaptionForm = kModel, .ImageName = "STAT", .ImageType = "TRWB_DIM_STAT",
          .ImageTyped = true, .Points = {
          Captions(0, {"overheating", "overloading", "unknow type of load", "blower cooling"})}},
      {.Kind = ikAO, .Count = 1, .Caption = "1x analog output"},
      {.Kind = ikTHERM, .Count = 1, .Caption = "1x thermo sensor"},
    }},
    // the system module (0x9FFF): user bits, counters, timers, system point, alarm groups, central inputs
    {0x9FFF, 0, kByGroup, kNoHW, {
      {.Kind = ikBit, .Count = 32, .Caption = "user bits", .Address = 0},
      {.Kind = ikCNTR, .Count = 32, .Caption = "CNTR"},
      {.Kind = ikTIM, .Count = 32, .Caption = "TIM"},
      {.Kind = ikSYS, .Count = 1, .Caption = "SYS", .AlwaysUsed = true},
      {.Kind = ikAG, .Count = 16, .Caption = "AG", .Points = {
          GlobalCaptions(8, {"azt_Medical", "azt_Trouble", "azt_Tamper", "azt_Fire", "azt_Gas", "azt_Water",
              "azt_HiTemp", "azt_LoTemp"}),
          On(F::AlarmGroupFixed, 8, 15)}},
      {.Kind = ikDI, .Count = 4, .Caption = "IN", .Area = 2, .Address = 58, .Points = {
          Captions(0, {"IN1", "IN2", "IN3", "IN4"}),
          On(F::CanNegate, 0, 3)}},
    }, "system"},
  };
  // The rows are built on the first call and live until the program ends, so the pointers FindRow
  // takes into them stay valid; returning a copy would leave those pointers dangling. The system
  // module, 0x9FFF or 40959, is above all the other codes and has to stay the last row, so a new
  // type goes before it at the place its code demands. In that row the eight global captions start
  // at point 8, which puts them on points 8 to 15, the same ones that get the fixed mark, while
  // points 0 to 7 keep their defaults.
  return rows;
}
// clang-format on

}  // namespace catalogue
