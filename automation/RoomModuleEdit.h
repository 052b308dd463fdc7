#pragma once
// The IO editor's room-module pages without their window: a Tamik module's light levels, its IR
// table, voice commands and messages, the project's IR codes, the bytes of an IR test, and the
// thermometers of a room control module. Records are edited in place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/Fcetamik.h"
#include "model/HardwareServices.h"

// A Tamik module's groups by index.
constexpr int kTamikLightGroup = 3;
constexpr int kTamikIRInGroup = 4;
constexpr int kTamikIROutGroup = 5;
constexpr int kTamikVoiceGroup = 6;
constexpr int32_t kTamikVoiceType = 3123;
constexpr int32_t kTamikPlainType = 3124;
constexpr std::size_t kMaxIRCodes = 128;

// The records of point 0 of the module's group; null when the group or record is not there or
// (usedOnly) the group is not in use.
TDataLight* TamikLight(THardware_Module& module, bool usedOnly = true);
TDataIRin* TamikIRTable(THardware_Module& module, bool usedOnly = true);
// Only a module of type 3123 has voice.
TDataVOICE* TamikVoice(THardware_Module& module, bool usedOnly = true);

enum class TLightField { LowLevel, HighLevel, LowEvent, HighEvent, MiddleEvent };
void LightEdit(TDataLight& light, TLightField field, double level, const std::string& event);

// Hex digits in pairs, blanks around them ignored; empty counts as a code not yet typed.
bool IRCodeTextValid(std::string_view text);
// Appends a code with a new GUID (an empty name takes `defaultName`); null at 128 codes.
TIRCode* AddIRCode(TIRCodeList& codes, std::string_view name, std::string_view code, std::string_view defaultName);
// Frees the code and clears the slots of `table` (the selected module's) that name it.
bool DeleteIRCode(TIRCodeList& codes, std::size_t index, TDataIRin* table);
// The event of a code in a module's table: its slot or the first free one takes it; an empty event
// clears the slot. The slot's index, -1 when the table is full of other codes (nothing changes).
int AssignIRCodeEvent(TDataIRin& table, const TIRCode& code, const std::string& event);
// The event the table gives the code, empty when none.
std::string IRCodeEvent(const TDataIRin& table, const TIRCode& code);

// The three bytes an IR test writes: the code's hex pairs (missing ones 0), bit 5 of the first the
// opposite of that bit in `current`, the byte the transmitter holds. None for a code that is not
// hex in pairs.
std::optional<std::array<uint8_t, 3>> IRTestBytes(std::string_view code, uint8_t current);

// The voice command tree: top-level commands and each one's children, in list order; a child
// goes under the first top-level command whose number has its parent's low byte, and one without
// such a parent is not shown.
struct TVoiceTreeNode {
  TVoiceCommand* Command = nullptr;
  std::vector<TVoiceCommand*> Children;
};
std::vector<TVoiceTreeNode> VoiceCommandTree(TDataVOICE& voice);
bool HasChildCommands(const TDataVOICE& voice, const TVoiceCommand& command);

enum class TAddCommand { TopLevel, Nested };
// With a top-level command selected: a top-level command or its child; with a child selected:
// a child of the same parent either way; nothing selected: a top-level command. Null at 64.
TVoiceCommand* AddVoiceCommand(TDataVOICE& voice, const TVoiceCommand* selected, TAddCommand kind);
// Removes and frees a command without children; false otherwise.
bool DeleteVoiceCommand(TDataVOICE& voice, const TVoiceCommand* command);

// Appends "new message" (the text given) with the lowest free code, not trained; its index, none
// when every code is taken.
std::optional<std::size_t> AddVoiceMessage(TDataVOICE& voice, const std::string& text);
bool DeleteVoiceMessage(TDataVOICE& voice, std::size_t index);
// Every message marked not trained.
void MarkAllUntrained(TDataVOICE& voice);
// The answer to a training: the message's code with or without the not-trained bit, and every
// command that answered to its previous code follows it.
void TrainingResult(TDataVOICE& voice, std::size_t index, bool trained);

// The quality slider shows 255 minus what is stored.
uint8_t QualityFromSlider(int position);
int SliderFromQuality(uint8_t stored);

// A room control module's two thermometers; false when the module has no such data.
bool SetRoomControlThermometers(THardware_Module& module, TIOAddress internal, TIOAddress external);
