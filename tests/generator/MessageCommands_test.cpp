/*
 * Walks events whose actions send an infrared code, play a voice message, send an SMS or dial, and
 * checks the blocks made for them. Each test fills the bench with its points, lists and target
 * blocks, adds an action, calls Walk and reads the program back. An action that can't be carried
 * out is skipped with one warning while the walk still succeeds; a block refused for lack of room
 * fails it. In the walks that succeed, a "Clear Events" block closes the program, so it appears
 * even when an action made nothing.
 */
#include <gtest/gtest.h>

#include "ActionWalkBench.h"

namespace {

std::string Guid(int i) { return "{IR-" + std::to_string(i) + "}"; }

// Both lists are created even for a count of 0, so the dial cases run with an SMS list that is
// present but empty.
struct TGsmBench : TWalkBench {
  TGsmBench(int numbers, int sms) {
    GSM.TelNumbers.emplace();
    GSM.SMSOut.emplace();
    for (int i = 0; i < numbers; ++i) {
      GSM.TelNumbers->push_back(std::make_unique<TTelNumber>(false));
      GSM.TelNumbers->back()->GUID = "{TEL-" + std::to_string(i) + "}";
    }
    for (int i = 0; i < sms; ++i) {
      GSM.SMSOut->push_back(std::make_unique<TSMS>(false));
      GSM.SMSOut->back()->GUID = "{SMS-" + std::to_string(i) + "}";
    }
  }
};

// A code's place in the list is its bit number, counted from byte 8 of the sender block. Of 130
// codes, number 127 still has a bit, while number 128 exists in the list but is refused.
TEST(MessageCommands, InfraredCodeByItsPlaceAmongTheFirst128) {
  struct TCase {
    int Codes;
    std::string Wanted;
    int Bit;  // -1: nothing
  };
  for (const TCase& c : {TCase{5, Guid(3), 3}, TCase{130, Guid(127), 127}, TCase{130, Guid(128), -1},
                         TCase{5, "{gone}", -1}}) {
    SCOPED_TRACE(c.Wanted);
    TWalkBench bench;
    bench.Place(4, ikIROUT, 1);
    const int32_t ref = TWalkBench::Ref(4, 0);
    // The sender block must exist under the point's address before the walk, because the action
    // only sets a bit in it.
    TUsedIO* sender = AllocateBlock(fbsendIR, false, &ref, "", &bench.Program, nullptr, false);
    for (int i = 0; i < c.Codes; ++i) {
      bench.IRCodes.push_back(std::make_unique<TIRCode>());
      bench.IRCodes.back()->ID = Guid(i);
    }
    TWalkBench::Action(bench.Event(), et_IR_SEND, ref).IRCodeID = c.Wanted;
    ASSERT_TRUE(bench.Walk());
    if (c.Bit < 0) {
      // Just the sender made above and the closing block: the skipped action adds nothing.
      EXPECT_EQ(bench.Types(), (std::vector<int>{fbsendIR, fbBo1}));
      EXPECT_EQ(bench.Warnings.size(), 1u);
      continue;
    }
    ASSERT_EQ(bench.Names(), (std::vector<std::string>{"", "{SENDCODE}", "Clear Events"}));
    EXPECT_EQ(bench.Block(1).FBType, fbSET);
    EXPECT_EQ(bench.U32(bench.Block(1), 4), bench.BlockBit(*sender, 8, c.Bit));
  }
}

TEST(MessageCommands, TwoCodesWithOneGuidTakeTheFirst) {
  TWalkBench bench;
  bench.Place(4, ikIROUT, 1);
  const int32_t ref = TWalkBench::Ref(4, 0);
  TUsedIO* sender = AllocateBlock(fbsendIR, false, &ref, "", &bench.Program, nullptr, false);
  for (const char* id : {"{a}", "{b}", "{b}"}) {
    bench.IRCodes.push_back(std::make_unique<TIRCode>());
    bench.IRCodes.back()->ID = id;
  }
  TWalkBench::Action(bench.Event(), et_IR_SEND, ref).IRCodeID = "{b}";
  ASSERT_TRUE(bench.Walk());
  // "{b}" stands at places 1 and 2; bit 1 shows that the search stops at the first match.
  EXPECT_EQ(bench.U32(bench.Block(1), 4), bench.BlockBit(*sender, 8, 1));
}

TEST(MessageCommands, VoiceGoesToTheBlockOfPointZero) {
  TWalkBench bench;
  TZarizeni& voice = bench.Place(5, ikVOICEOUT, 4);
  // The block is allocated for point 0 while the action aims at point 3, so the walk has to get
  // from the addressed point to the group's first one.
  TUsedIO* block = AllocateBlock(fbVOICE, false, nullptr, "", &bench.Program, &voice.Points[0], false);
  ASSERT_NE(block, nullptr);
  const int32_t ref = TWalkBench::Ref(5, 3);
  TWalkBench::Action(bench.Event(), et_VOICE_PLAY, ref).Param1 = 17;
  ASSERT_TRUE(bench.Walk());
  ASSERT_EQ(bench.Types(), (std::vector<int>{fbVOICE, fbBoBo, fbBo8, fbBo1}));
  EXPECT_EQ(bench.Block(1).IOAddress, ref);
  // The point picks the bit, 3 in byte 8, and the message number 17 goes separately into byte 10.
  EXPECT_EQ(bench.U32(bench.Block(1), 4), bench.BlockBit(*block, 8, 3));
  EXPECT_EQ(bench.Byte(bench.Block(2), 4), 17);
  EXPECT_EQ(bench.U32(bench.Block(2), 5), bench.BlockByte(*block, 10));
}

TEST(MessageCommands, VoiceWithoutAVoiceBlockOrWithABigNumberIsSkipped) {
  for (const bool hasBlock : {false, true}) {
    SCOPED_TRACE(hasBlock);
    TWalkBench bench;
    TZarizeni& voice = bench.Place(5, ikVOICEOUT, 4);
    // A block of another kind on point 0 would have its data overwritten.
    AllocateBlock(hasBlock ? fbVOICE : fbIM, false, nullptr, "", &bench.Program, &voice.Points[0], false);
    // One obstacle at a time: with a proper voice block the number 256 is too big for its byte,
    // and with the wrong block the number 1 would be fine.
    TWalkBench::Action(bench.Event(), et_VOICE_PLAY, TWalkBench::Ref(5, 0)).Param1 = hasBlock ? 256 : 1;
    ASSERT_TRUE(bench.Walk());
    EXPECT_EQ(bench.Program.FBList.size(), 2u);
    ASSERT_EQ(bench.Warnings.size(), 1u);
  }
}

// Param1 packs two indexes, the phone number in the low word and the SMS in the high word:
// 0x00030001 is number 1, SMS 3. With -1 the GUIDs are looked up instead. An index must lie inside
// the project's list and inside the fixed table, 32 numbers and 48 texts, so number 32 is refused
// even when the list has 40.
TEST(MessageCommands, SmsAndDialIndexes) {
  struct TCase {
    const char* Name;
    int Command;
    int32_t Param;
    const char* Tel;
    const char* Sms;
    int Numbers;
    int Texts;
    std::vector<uint8_t> Bytes;  // empty: nothing made
  };
  const std::vector<TCase> cases = {
      {"packed", et_SMS_SEND, 0x00030001, "", "", 2, 4, {0x00, 0x01, 0x03}},
      {"by GUID", et_SMS_SEND, -1, "{TEL-1}", "{SMS-2}", 2, 4, {0x00, 0x01, 0x02}},
      {"deleted number", et_SMS_SEND, -1, "{TEL-9}", "{SMS-2}", 2, 4, {}},
      {"SMS past the list", et_SMS_SEND, 0x00040001, "", "", 2, 4, {}},
      {"number past the table", et_SMS_SEND, 32, "", "", 40, 4, {}},
      {"SMS past the table", et_SMS_SEND, 48 << 16, "", "", 2, 60, {}},
      {"last in the tables", et_SMS_SEND, (47 << 16) | 31, "", "", 40, 60, {0x00, 31, 47}},
      {"dial", et_GSM_DIAL, 2, "", "", 3, 0, {0x00, 0x02}},
      {"dial past the list", et_GSM_DIAL, 3, "", "", 3, 0, {}},
      {"dial past the table", et_GSM_DIAL, 300, "", "", 400, 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGsmBench bench(c.Numbers, c.Texts);
    TEventAction& action = TWalkBench::Action(bench.Event(), c.Command, -1);
    action.Param1 = c.Param;
    action.TelNumberID = c.Tel;
    action.SMSID = c.Sms;
    ASSERT_TRUE(bench.Walk());
    if (c.Bytes.empty()) {
      EXPECT_EQ(bench.Names(), std::vector<std::string>{"Clear Events"});
      EXPECT_EQ(bench.Warnings.size(), 1u);
      continue;
    }
    const bool sms = c.Command == et_SMS_SEND;
    const std::string name = sms ? "{SMS}" : "{DIAL}";
    // The SET block comes before the request it triggers, and both carry the same name.
    ASSERT_EQ(bench.Names(), (std::vector<std::string>{name, name, "Clear Events"}));
    const TUsedIO& set = bench.Block(0);
    const TUsedIO& request = bench.Block(1);
    EXPECT_EQ(set.FBType, fbSET);
    EXPECT_EQ(request.FBType, sms ? fbSMSs : fbDIAL);
    EXPECT_EQ(request.IOAddress, -1);
    EXPECT_EQ(bench.U32(set, 0), bench.Trigger(0));
    EXPECT_EQ(bench.U32(set, 4), bench.BlockBit(request, 0, 0));
    // Byte 0 starts at zero because its bit 0 is the request that the SET block raises at run
    // time; the indexes follow it.
    EXPECT_EQ(bench.Bytes(request, 0, static_cast<int>(c.Bytes.size())), c.Bytes);
  }
}

// With room for one block, the SET block takes it and the request is refused. The walk stops
// there, without "Clear Events", and the refusal names the event by its caption.
TEST(MessageCommands, RefusedSmsBlockFailsTheRun) {
  TGsmBench bench(2, 4);
  bench.Program.MaxFB = 1;
  TWalkBench::Action(bench.Event("Alarm"), et_SMS_SEND, -1).Param1 = 0x00010001;
  EXPECT_FALSE(bench.Walk());
  EXPECT_EQ(bench.Names(), std::vector<std::string>{"{SMS}"});
  EXPECT_NE(bench.Program.Refusal.find("Event \"Alarm\": No room for the SMSs block \"{SMS}\""), std::string::npos);
}

}  // namespace
