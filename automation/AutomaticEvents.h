#pragma once
// The new-event buttons beside the IO editor's event choices: which combo each serves, the label
// that names its trigger and the event group a new event gets, and the caption rule of such an
// event: the trigger's text, " :: " and the point's name, and how the point is named from what the
// page shows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TAutomaticEventButton {
  const char* Button;
  const char* Combo;
  const char* Label;    // language key of the trigger's text
  const char* English;  // its built-in text
  uint32_t Group;       // ehInputs, ehAlarm, ...
};

constexpr std::size_t AutomaticEventButtonCount = 36;
extern const std::array<TAutomaticEventButton, AutomaticEventButtonCount> AutomaticEventButtons;

// The button's entry, or null.
const TAutomaticEventButton* FindAutomaticEventButton(std::string_view button);
// The analog-input buttons, whose point's name also carries the test-value tab.
bool IsAnalogConditionButton(std::string_view button);

// The list whose focused row names the point of a button's new event.
enum class TAutomaticEventList {
  None,
  Thermometers,
  Inputs,
  CardReaders,
  AnalogInputs,
  Lighting,
  Outputs,
  AlarmGroups,
  AlarmUsers,
  Counters,
  Timers
};
TAutomaticEventList AutomaticEventPointList(std::string_view button);

// What the shown page offers to name a point with, as the window reads it.
struct TAutomaticEventPageTexts {
  std::optional<std::string> FocusedRow;    // the focused row of the button's list: "[MO] ~ [IO]" or its caption
  std::string TestValueTab;                 // the analog inputs' current test-value tab
  std::string CriticalThermometer;          // the heating circuit's critical-thermometer choice
  std::string SMSInText;                    // the incoming SMS's text
  std::string TelNumberCaption;             // the phone number's name
  std::optional<std::string> VoiceCommand;  // the selected voice command, when one is
};

// The point's name of the button's new event; none when the click is to do nothing (an alarm or
// system list without a focused row, or no such button).
std::optional<std::string> AutomaticEventPointName(std::string_view button, const TAutomaticEventPageTexts& texts);

// "<trigger> :: <point>".
std::string AutomaticEventCaption(std::string_view trigger, std::string_view pointName);
