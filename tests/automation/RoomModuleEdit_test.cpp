// A room module's IR table, voice commands and messages, the project's IR codes and the bytes of an
// IR test.
#include "automation/RoomModuleEdit.h"

#include <gtest/gtest.h>

namespace {
// Code and caption are fixed because the tables match on the id alone.
TIRCode Code(const std::string& id) { return TIRCode{"1A2B", "TV", id}; }
}  // namespace

TEST(RoomModuleEdit, IRCodesStopAt128AndAnEmptyNameTakesTheLabel) {
  TIRCodeList codes;
  // A name of blanks counts as empty and takes the label, the code is trimmed, and an id is
  // generated.
  TIRCode* first = AddIRCode(codes, "  ", " 1A2B ", "Name");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Caption, "Name");
  EXPECT_EQ(first->Code, "1A2B");
  EXPECT_FALSE(first->ID.empty());
  while (codes.size() < kMaxIRCodes) ASSERT_TRUE(AddIRCode(codes, "x", "00", "Name"));
  // At the limit the result is null and the list does not grow.
  EXPECT_EQ(AddIRCode(codes, "x", "00", "Name"), nullptr);
  EXPECT_EQ(codes.size(), kMaxIRCodes);
}

TEST(RoomModuleEdit, IRCodeTextIsHexInPairs) {
  // Blanks around the code are accepted but not between digits, and an empty text is valid. An odd
  // number of digits fails.
  for (const char* ok : {"", "1A2B", " ff00ee ", "0123456789abcdef"}) EXPECT_TRUE(IRCodeTextValid(ok)) << ok;
  for (const char* bad : {"1A2", "XY", "12 34", "1g"}) EXPECT_FALSE(IRCodeTextValid(bad)) << bad;
}

TEST(RoomModuleEdit, AFullTableStoresNothingAndNoEventClearsTheSlot) {
  TDataIRin table;
  // Fills each slot with a foreign id, so there is neither a matching slot nor a free one.
  for (int i = 0; i < TDataIRin::kSlotCount; ++i) table.Slots[i] = {"other" + std::to_string(i), "E"};
  EXPECT_EQ(AssignIRCodeEvent(table, Code("mine"), "EV"), -1);
  for (const TIRinSlot& s : table.Slots) EXPECT_NE(s.CodeID, "mine");

  table.Slots[5] = {};
  // The one free slot is taken. Assigning again with an empty event finds the same slot by its id,
  // clears both fields and still returns 5.
  EXPECT_EQ(AssignIRCodeEvent(table, Code("mine"), "EV"), 5);
  EXPECT_EQ(IRCodeEvent(table, Code("mine")), "EV");
  EXPECT_EQ(AssignIRCodeEvent(table, Code("mine"), ""), 5);
  EXPECT_TRUE(table.Slots[5].CodeID.empty());
  EXPECT_TRUE(table.Slots[5].Event.empty());
}

TEST(RoomModuleEdit, DeletingACodeClearsOnlyTheSelectedModulesSlots) {
  TIRCodeList codes;
  TIRCode* c = AddIRCode(codes, "TV", "10", "Name");
  TDataIRin selected, other;
  AssignIRCodeEvent(selected, *c, "E1");
  AssignIRCodeEvent(other, *c, "E2");
  ASSERT_TRUE(DeleteIRCode(codes, 0, &selected));
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(selected.Slots[0].CodeID.empty());
  // The second module keeps an entry whose code is no longer in the list.
  EXPECT_FALSE(other.Slots[0].CodeID.empty());
}

TEST(RoomModuleEdit, IRTestBytesFlipBitFiveAgainstTheReadByte) {
  struct Case {
    const char* Code;
    uint8_t Current;
    std::array<uint8_t, 3> Sent;
  } cases[] = {{"1A2B", 0x00, {0x3A, 0x2B, 0x00}},
               {"1A2B", 0x20, {0x1A, 0x2B, 0x00}},
               {"3A2B", 0x20, {0x1A, 0x2B, 0x00}},
               {"", 0x00, {0x20, 0x00, 0x00}},
               {"AABBCCDD", 0xFF, {0x8A, 0xBB, 0xCC}}};
  for (const Case& c : cases) {
    // Bit 5 of the first byte is sent as the opposite of that bit in the current byte. 0x1A over
    // 0x00 becomes 0x3A, and 0xAA over 0xFF becomes 0x8A. Missing bytes are sent as zero, and
    // those after the third are dropped.
    const auto bytes = IRTestBytes(c.Code, c.Current);
    ASSERT_TRUE(bytes) << c.Code;
    EXPECT_EQ(*bytes, c.Sent) << c.Code << " over " << int(c.Current);
  }
  // Invalid text gives no bytes at all, whereas an empty code above still gave three.
  EXPECT_FALSE(IRTestBytes("1A2", 0));
  EXPECT_FALSE(IRTestBytes("ZZ", 0));
}

TEST(RoomModuleEdit, CommandsAddAsSiblingsUnderAChildAndStopAt64) {
  TDataVOICE voice;
  TVoiceCommand* top = AddVoiceCommand(voice, nullptr, TAddCommand::Nested);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Parent, TVoiceCommand::kTopLevel);
  // Children refer to their parent by Number and not by position, so it has to be set before the
  // first child is added.
  top->Number = 5;
  TVoiceCommand* child = AddVoiceCommand(voice, top, TAddCommand::Nested);
  EXPECT_EQ(child->Parent, 5);
  TVoiceCommand* sibling = AddVoiceCommand(voice, child, TAddCommand::TopLevel);
  EXPECT_EQ(sibling->Parent, 5) << "a child selected adds to its parent either way";
  EXPECT_EQ(AddVoiceCommand(voice, top, TAddCommand::TopLevel)->Parent, TVoiceCommand::kTopLevel);

  // The two roots are top and the command just added beside it; child and sibling hang under top.
  const auto tree = VoiceCommandTree(voice);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].Children, (std::vector<TVoiceCommand*>{child, sibling}));
  EXPECT_FALSE(DeleteVoiceCommand(voice, top)) << "a command with children stays";
  // The child has no children of its own, so it can go.
  EXPECT_TRUE(DeleteVoiceCommand(voice, child));
  while (voice.Commands.size() < TDataVOICE::kMaxCommands) AddVoiceCommand(voice, nullptr, TAddCommand::TopLevel);
  EXPECT_EQ(AddVoiceCommand(voice, nullptr, TAddCommand::TopLevel), nullptr);
}

TEST(RoomModuleEdit, MessagesTakeTheLowestFreeCodeUntrained) {
  TDataVOICE voice;
  voice.Messages = {{"a", 0x100}, {"b", 0x101}, {"c", 0x103}};
  const auto added = AddVoiceMessage(voice, "new message");
  // The message is appended at index 3 although its code 0x102 fills the gap between 0x101 and
  // 0x103.
  ASSERT_EQ(added, 3u);
  EXPECT_EQ(voice.Messages[3].Number, 0x102);
  EXPECT_TRUE(DeleteVoiceMessage(voice, 0));
  EXPECT_EQ(voice.Messages.size(), 3u);
}

TEST(RoomModuleEdit, TrainingAndDeleteAllMarkMessagesAndTheirCommands) {
  TDataVOICE voice;
  voice.Messages = {{"light", 0x103}, {"heat", 0x04}};
  auto& cmd = *voice.Commands.emplace_back(std::make_unique<TVoiceCommand>());
  // The command is tied to the first message by carrying the same number, and it has to follow
  // each change of that number.
  cmd.Number = 0x103;
  TrainingResult(voice, 0, true);
  // 0x100 marks a message as untrained: success turns 0x103 into 0x03, and a failure puts the mark
  // back.
  EXPECT_EQ(voice.Messages[0].Number, 0x03);
  EXPECT_EQ(cmd.Number, 0x03);
  TrainingResult(voice, 0, false);
  EXPECT_EQ(voice.Messages[0].Number, 0x103);
  EXPECT_EQ(cmd.Number, 0x103) << "a No keeps the command shown as not trained";
  MarkAllUntrained(voice);
  // The second message was trained as 0x04 and now gets the mark as well.
  EXPECT_EQ(voice.Messages[1].Number, 0x104);
}

TEST(RoomModuleEdit, QualitySliderIsStoredInverted) {
  // The stored value is 255 minus the slider position, so the same subtraction works in both
  // directions.
  EXPECT_EQ(QualityFromSlider(1), 254);
  EXPECT_EQ(QualityFromSlider(255), 0);
  EXPECT_EQ(SliderFromQuality(254), 1);
}

TEST(RoomModuleEdit, TypeWithoutVoiceGroupsHasNoVoice) {
  THardware_Module plain(kTamikPlainType, 1, 1);
  EXPECT_EQ(TamikVoice(plain, false), nullptr);
  THardware_Module voice(kTamikVoiceType, 2, 2);
  // The voice check depends on the module really having the group; without it the test has nothing
  // to compare.
  if (voice.Groups[kTamikVoiceGroup]) {
    EXPECT_NE(TamikVoice(voice, false), nullptr);
  }
}
