// The card reader page's edits without its window.
#include "automation/CardReaderPointEdit.h"

#include <gtest/gtest.h>

namespace {
// Three modules get a single-point card group each, and a fourth row points to module 9, which
// does not exist. Rows and Hardware have the same order for indexes 0 to 2, so one index serves
// both.
class CardReaderEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint16_t id : {1, 2, 3}) {
      auto m = std::make_unique<THardware_Module>(3109, id, id);
      m->Groups[0] = std::make_unique<TZarizeni>(ikCARD, 1);
      TZarizeni& g = *m->Groups[0];
      g.Used = true;
      g.Caption = "reader " + std::to_string(id);
      // Gives the point its card record. Card() dereferences that record without a check.
      g.Points[0].Data.Emplace<TDataCARD>();
      Hardware.push_back(std::move(m));
      Rows.push_back({TIOAddress::Make(id, 0, 0).FullAddress, "", {g.Caption, "", ""}, false});
    }
    Rows.push_back({TIOAddress::Make(9, 0, 0).FullAddress, "", {"gone", "", ""}, false});
  }
  TDataCARD& Card(int i) { return *Hardware[static_cast<std::size_t>(i)]->Groups[0]->Points[0].Data.As<TDataCARD>(); }
  // Handed to the edits as a callback that turns a condition code into the text of the level
  // column.
  static std::string Condition(int32_t code) {
    switch (code) {
      case ifGreaterThanOrEqual: return "Greater than or equal '>='";
      case ifGreaterThan: return "Greater than '>'";
      case ifEqual: return "Equal '='";
      default: return "?";
    }
  }
  THardwareList Hardware;
  std::vector<TPointRow> Rows;
};
}  // namespace

TEST_F(CardReaderEditTest, TheLevelGoesToEveryMarkedReaderAndTheNameToTheFocusedOne) {
  TCardReaderControls c;
  c.Name = "Gate";
  c.Level = 200.7;
  // Row 1 is focused but not among the selected rows, and row 3 has no module. The count of 3
  // therefore comes from rows 0 and 2 plus the focused row.
  const TPointSelection three{1, {0, 2, 3}};
  EXPECT_EQ(EditCardReaders(&Hardware, Rows, three, TCardReaderControl::Level, c, Condition), 3);
  for (int i = 0; i < 3; ++i) {
    // The fraction is cut off, not rounded: 200.7 is stored as 200.
    EXPECT_EQ(Card(i).Level, 200) << i;
    EXPECT_EQ(Rows[static_cast<std::size_t>(i)].SubItems[1], "Greater than or equal '>=' 200");
    EXPECT_TRUE(Rows[static_cast<std::size_t>(i)].Changed);
  }
  EXPECT_EQ(Hardware[1]->Groups[0]->Caption, "Gate");
  EXPECT_EQ(Rows[1].SubItems[0], "Gate");
  EXPECT_EQ(Hardware[0]->Groups[0]->Caption, "reader 1");
  EXPECT_FALSE(Rows[3].Changed);

  struct {
    double Level;
    // The record keeps the level in one byte, so -3 becomes 0, while 255.9 and 300 both become
    // 255.
    uint8_t Stored;
  } levels[] = {{-3, 0}, {255.9, 255}, {300, 255}, {10, 10}};
  for (const auto& l : levels) {
    c.Level = l.Level;
    EditCardReaders(&Hardware, Rows, {0, {}}, TCardReaderControl::Level, c, Condition);
    EXPECT_EQ(Card(0).Level, l.Stored) << l.Level;
  }
}

TEST_F(CardReaderEditTest, OnlyTheSendersFieldIsWritten) {
  TCardReaderControls c;
  c.Name = "reader 1";
  c.Level = 10;
  c.Condition = ifGreaterThan;
  c.Event = "{E}";
  c.Beep = true;
  c.LoginUser = true;
  // All controls already hold new values, but this call may store just the level. The condition
  // follows with its own call, and then the column reads "Greater than '>' 10".
  EditCardReaders(&Hardware, Rows, {0, {}}, TCardReaderControl::Level, c, Condition);
  EditCardReaders(&Hardware, Rows, {0, {}}, TCardReaderControl::Condition, c, Condition);
  EXPECT_EQ(Rows[0].SubItems[1], "Greater than '>' 10");
  EditCardReaders(&Hardware, Rows, {0, {}}, TCardReaderControl::Beep, c, Condition);
  EXPECT_TRUE(Card(0).Beep);
  EXPECT_FALSE(Card(0).LoginUser);
  EXPECT_TRUE(Card(0).LevelEvent.empty());
  EditCardReaders(&Hardware, Rows, {0, {}}, TCardReaderControl::Event, c, Condition);
  EXPECT_EQ(Card(0).LevelEvent, "{E}");
  // -1 stands for no chosen entry and has to be stored as "greater than or equal", not as a raw
  // -1.
  c.Condition = -1;
  EditCardReaders(&Hardware, Rows, {0, {}}, TCardReaderControl::Condition, c, Condition);
  EXPECT_EQ(Card(0).LevelCondition, ifGreaterThanOrEqual);

  TCardReaderShown shown = ShowCardReader(&Hardware, Rows[0]);
  ASSERT_TRUE(shown.HasRecord);
  EXPECT_EQ(shown.Values.Name, "reader 1");
  EXPECT_EQ(shown.Values.Level, 10);
  EXPECT_EQ(shown.Values.Event, "{E}");
  // The display reports a row without a module through HasRecord instead of failing.
  EXPECT_FALSE(ShowCardReader(&Hardware, Rows[3]).HasRecord);
}
