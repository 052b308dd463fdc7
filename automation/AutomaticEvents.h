#pragma once
// The new-event buttons beside the IO editor's event choices: which combo each serves, the label
// that names its trigger and the event group a new event gets, and the caption rule of such an
// event: the trigger's text, " :: " and the point's name.
#include <array>
#include <cstdint>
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
// The analog-input buttons, whose name also carries the test-value tab.
bool IsAnalogConditionButton(std::string_view button);

// "<trigger> :: <point>", and for the analog inputs " :: <tab>" after the point.
std::string AutomaticEventCaption(std::string_view trigger, std::string_view pointName, std::string_view tab = {});
