/*
 * Finds the records behind a room module's pages and edits them in place. The Tamik lookups go
 * through Point0 and give null where a page has nothing to edit; the other functions take the
 * record found. IR codes and table slots are tied by the code's ID, so deleting a code also clears
 * its slots in the table given. Voice commands form two levels: a child's Parent is the low byte
 * of a top-level command's Number, and the tree, the child test and the delete all settle
 * duplicate low bytes by list order.
 */
#include "automation/RoomModuleEdit.h"

#include <algorithm>
#include <cctype>

#include "automation/GsmEdit.h"
#include "common/Crypt_function.h"
#include "platform/Guid.h"

namespace {
// The group index is not range-checked, so pass one of the kTamik constants. The result points
// into the module's own point list.
TIOZarizeni* Point0(THardware_Module& module, int group, bool usedOnly) {
  TZarizeni* g = module.Groups[static_cast<std::size_t>(group)].get();
  if (!g || (usedOnly && !g->Used) || g->Points.size() == 0) return nullptr;
  return &g->Points[0];
}

// The result is a view into the caller's text and must not outlive it. The casts are needed
// because isspace is undefined for negative char values.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Parent has room for the low byte alone, so numbers 0x0105 and 0x0005 both answer to parent 5;
// the first in the list wins.
const TVoiceCommand* TopLevelOf(const TDataVOICE& voice, uint8_t parent) {
  for (const auto& c : voice.Commands)
    if (c->Parent == TVoiceCommand::kTopLevel && static_cast<uint8_t>(c->Number & 0xFF) == parent) return c.get();
  return nullptr;
}
}  // namespace

TDataLight* TamikLight(THardware_Module& module, bool usedOnly) {
  TIOZarizeni* p = Point0(module, kTamikLightGroup, usedOnly);
  return p ? p->Data.As<TDataLight>() : nullptr;
}

TDataIRin* TamikIRTable(THardware_Module& module, bool usedOnly) {
  TIOZarizeni* p = Point0(module, kTamikIRInGroup, usedOnly);
  return p ? p->Data.As<TDataIRin>() : nullptr;
}

TDataVOICE* TamikVoice(THardware_Module& module, bool usedOnly) {
  if (module.TypeCode != kTamikVoiceType) return nullptr;
  TIOZarizeni* p = Point0(module, kTamikVoiceGroup, usedOnly);
  return p ? p->Data.As<TDataVOICE>() : nullptr;
}

// The field decides which argument counts: level for the two levels, event for the three events;
// the other is ignored.
void LightEdit(TDataLight& light, TLightField field, double level, const std::string& event) {
  switch (field) {
    case TLightField::LowLevel: light.LowLevel = LevelByte(level); break;
    case TLightField::HighLevel: light.HighLevel = LevelByte(level); break;
    case TLightField::LowEvent: light.LowEvent = event; break;
    case TLightField::HighEvent: light.HighEvent = event; break;
    case TLightField::MiddleEvent: light.MiddleEvent = event; break;
  }
}

bool IRCodeTextValid(std::string_view text) {
  text = TrimView(text);
  // Measured after trimming, so outer blanks don't upset the pairing. A blank inside still fails:
  // "A1 B2" has five characters, and "A1  B2" fails the digit test.
  if (text.size() % 2 != 0) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

TIRCode* AddIRCode(TIRCodeList& codes, std::string_view name, std::string_view code, std::string_view defaultName) {
  if (codes.size() >= kMaxIRCodes) return nullptr;
  auto c = std::make_unique<TIRCode>();
  name = TrimView(name);
  // The default name steps in for a name of blanks too, since the test comes after trimming.
  c->Caption = std::string(name.empty() ? TrimView(defaultName) : name);
  c->Code = std::string(TrimView(code));
  c->ID = NewGuidText();
  codes.push_back(std::move(c));
  // c is empty after the move, so the pointer is taken from the list, which now owns the code.
  return codes.back().get();
}

bool DeleteIRCode(TIRCodeList& codes, std::size_t index, TDataIRin* table) {
  if (index >= codes.size()) return false;
  // The slots are cleared before the erase, while codes[index] still holds the ID to compare;
  // afterwards that index is the next code.
  if (table && codes[index])
    for (TIRinSlot& s : table->Slots)
      if (s.CodeID == codes[index]->ID) s = TIRinSlot{};
  codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

int AssignIRCodeEvent(TDataIRin& table, const TIRCode& code, const std::string& event) {
  if (event.empty()) {
    // Clearing stops at the first slot that names the code. The ID test keeps a code without an ID
    // from matching slots whose CodeID is empty.
    for (int i = 0; i < TDataIRin::kSlotCount; ++i)
      if (!code.ID.empty() && table.Slots[i].CodeID == code.ID) {
        table.Slots[i] = TIRinSlot{};
        return i;
      }
    return -1;
  }
  return table.AssignCodeEvent(code.ID, event);
}

std::string IRCodeEvent(const TDataIRin& table, const TIRCode& code) {
  for (const TIRinSlot& s : table.Slots)
    if (!code.ID.empty() && s.CodeID == code.ID) return s.Event;
  return {};
}

std::optional<std::array<uint8_t, 3>> IRTestBytes(std::string_view code, uint8_t current) {
  code = TrimView(code);
  if (!IRCodeTextValid(code)) return std::nullopt;
  // The six added zeros stand for three bytes, so even an empty code yields enough. "A1B2" with
  // current 0x20 gives 81 B2 00: bit 5 of A1 is dropped because current has it set. With current
  // 0x00 the first byte stays A1.
  const std::string bytes = HexDecode(std::string(code) + "000000");
  if (bytes.size() < 3) return std::nullopt;
  std::array<uint8_t, 3> out{static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]), static_cast<uint8_t>(bytes[2])};
  // The toggled bit tells the module that a new code has arrived.
  out[0] = static_cast<uint8_t>((out[0] & ~0x20) | (~current & 0x20));
  return out;
}

std::vector<TVoiceTreeNode> VoiceCommandTree(TDataVOICE& voice) {
  std::vector<TVoiceTreeNode> nodes;
  // All top-level commands are collected first, so a child listed before its parent still finds
  // it. The nodes point at commands owned by voice and go stale when one is deleted.
  for (const auto& c : voice.Commands)
    if (c->Parent == TVoiceCommand::kTopLevel) nodes.push_back({c.get(), {}});
  for (const auto& c : voice.Commands) {
    if (c->Parent == TVoiceCommand::kTopLevel) continue;
    for (TVoiceTreeNode& n : nodes)
      if (static_cast<uint8_t>(n.Command->Number & 0xFF) == c->Parent) {
        n.Children.push_back(c.get());
        break;
      }
  }
  return nodes;
}

bool HasChildCommands(const TDataVOICE& voice, const TVoiceCommand& command) {
  if (command.Parent != TVoiceCommand::kTopLevel) return false;
  // Of two top-level commands with the same low byte, only the first owns the children; the second
  // counts as childless and can be deleted.
  if (TopLevelOf(voice, static_cast<uint8_t>(command.Number & 0xFF)) != &command) return false;
  return std::any_of(voice.Commands.begin(), voice.Commands.end(), [&](const auto& c) {
    // Without the top-level test, a low byte equal to kTopLevel would make every top-level command
    // look like a child.
    return c->Parent != TVoiceCommand::kTopLevel && c->Parent == static_cast<uint8_t>(command.Number & 0xFF);
  });
}

TVoiceCommand* AddVoiceCommand(TDataVOICE& voice, const TVoiceCommand* selected, TAddCommand kind) {
  if (voice.Commands.size() >= TDataVOICE::kMaxCommands) return nullptr;
  auto c = std::make_unique<TVoiceCommand>();
  if (selected) {
    // A child passes on its own Parent whatever kind says, which keeps the tree at two levels.
    if (selected->Parent != TVoiceCommand::kTopLevel)
      c->Parent = selected->Parent;
    else if (kind == TAddCommand::Nested)
      c->Parent = static_cast<uint8_t>(selected->Number & 0xFF);
  }
  voice.Commands.push_back(std::move(c));
  return voice.Commands.back().get();
}

bool DeleteVoiceCommand(TDataVOICE& voice, const TVoiceCommand* command) {
  // The command is dereferenced here, before it is looked up, so the pointer must still be alive.
  // The lookup then goes by address and refuses a command of another record.
  if (!command || HasChildCommands(voice, *command)) return false;
  auto it = std::find_if(voice.Commands.begin(), voice.Commands.end(), [&](const auto& c) { return c.get() == command; });
  if (it == voice.Commands.end()) return false;
  voice.Commands.erase(it);
  return true;
}

std::optional<std::size_t> AddVoiceMessage(TDataVOICE& voice, const std::string& text) {
  const int32_t code = voice.NextMessageNumber();
  if (code < 0) return std::nullopt;
  voice.Messages.push_back({text, code});
  return voice.Messages.size() - 1;
}

bool DeleteVoiceMessage(TDataVOICE& voice, std::size_t index) {
  if (index >= voice.Messages.size()) return false;
  // Later messages move down by one, so indexes held by the caller must be renewed.
  voice.Messages.erase(voice.Messages.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

void MarkAllUntrained(TDataVOICE& voice) {
  // The low byte survives, so TrainingResult can take the bit off again; marking twice changes
  // nothing.
  for (TVoiceMessage& m : voice.Messages) m.Number |= TVoiceCommand::kNoNumber;
}

void TrainingResult(TDataVOICE& voice, std::size_t index, bool trained) {
  if (index >= voice.Messages.size()) return;
  TVoiceMessage& m = voice.Messages[index];
  // The old number is kept because the commands are matched against it after the message has
  // changed.
  const int32_t previous = m.Number;
  const int32_t low = previous & 0xFF;
  m.Number = trained ? low : (low | TVoiceCommand::kNoNumber);
  for (const auto& c : voice.Commands)
    if (c->Number == static_cast<uint16_t>(previous)) c->Number = static_cast<uint16_t>(m.Number);
}

// A position outside the range is clamped first: 300 stores 0 and -5 stores 255. Within 0 to 255
// SliderFromQuality is the exact inverse, so 200 stores 55 and shows 200 again.
uint8_t QualityFromSlider(int position) { return static_cast<uint8_t>(255 - std::clamp(position, 0, 255)); }

int SliderFromQuality(uint8_t stored) { return 255 - stored; }

bool SetRoomControlThermometers(THardware_Module& module, TIOAddress internal, TIOAddress external) {
  THWDataPTV* ptv = module.HWData.As<THWDataPTV>();
  if (!ptv) return false;
  // Both addresses are replaced together; to change one, pass the other's present value.
  ptv->InternalThermo = internal;
  ptv->ExternalThermo = external;
  return true;
}
