// The GSM pages' records: limits and names of added records, deleting, and which rows an editor
// writes.
#include "automation/GsmEdit.h"

#include <gtest/gtest.h>

namespace {
// The focused row and the selected rows are separate. A focus of -1 means that no row has it.
TPointSelection Selection(int focused, std::vector<int> selected) { return {focused, std::move(selected)}; }
}  // namespace

TEST(GsmEdit, EachListStopsAtItsLimit) {
  struct Case {
    TGsmList List;
    std::size_t Limit;
  } cases[] = {{TGsmList::SMSIn, 32}, {TGsmList::SMSOut, 48}, {TGsmList::TelNumbers, 32}, {TGsmList::ActiveSMS, 32}};
  for (const Case& c : cases) {
    TGSMSetup setup;
    // An accepted add returns the index of the new record, so the first gives 0 and the last one
    // Limit - 1.
    for (std::size_t i = 0; i < c.Limit; ++i) ASSERT_EQ(GsmAdd(setup, c.List), i);
    EXPECT_FALSE(GsmAdd(setup, c.List)) << "record " << c.Limit + 1 << " refused";
    EXPECT_EQ(GsmListCount(setup, c.List), c.Limit);
  }
}

TEST(GsmEdit, AFileWithMoreRecordsThanTheLimitKeepsThemAllAndRefusesMore) {
  TGSMSetup setup;
  setup.SMSIn.emplace();
  // Pushed straight into the list to pass the limit of 32, as loading a longer file would. The
  // limit blocks adding but does not shorten a list.
  for (int i = 0; i < 40; ++i) setup.SMSIn->push_back(std::make_unique<TSMS>(true));
  EXPECT_FALSE(GsmAdd(setup, TGsmList::SMSIn));
  EXPECT_EQ(GsmRows(setup, TGsmList::SMSIn, nullptr).size(), 40u);
}

TEST(GsmEdit, AddedRecordsAreNamedAfterTheCount) {
  TGSMSetup setup;
  for (int i = 0; i < 3; ++i) GsmAdd(setup, TGsmList::SMSIn);
  // After this two records remain, so the next one is named after the count 2 and repeats the
  // caption "SMS text2". The GUID, not the caption, tells them apart.
  ASSERT_TRUE(GsmDelete(setup, TGsmList::SMSIn, 0));
  GsmAdd(setup, TGsmList::SMSIn);
  std::vector<std::string> texts;
  for (const TGsmRow& r : GsmRows(setup, TGsmList::SMSIn, nullptr)) texts.push_back(r.Caption);
  EXPECT_EQ(texts, (std::vector<std::string>{"SMS text1", "SMS text2", "SMS text2"}));
  EXPECT_NE((*setup.SMSIn)[1]->GUID, (*setup.SMSIn)[2]->GUID);

  GsmAdd(setup, TGsmList::TelNumbers);
  GsmAdd(setup, TGsmList::ActiveSMS);
  const TGsmRow number = GsmRows(setup, TGsmList::TelNumbers, nullptr)[0];
  EXPECT_EQ(number.Caption, "+ XXXXXXXXXXXX");
  // For phone numbers the count goes into the description, while the number itself gets the same
  // placeholder without it.
  EXPECT_EQ(number.SubItem, "+ XXXXXXXXXXXX0");
  EXPECT_EQ(GsmRows(setup, TGsmList::ActiveSMS, nullptr)[0].Caption, "ActiveSMS0");
  EXPECT_FALSE(GsmDelete(setup, TGsmList::SMSOut, 0)) << "an absent list has no row";
}

TEST(GsmEdit, AFlagGoesToEverySelectedRowATextOnlyToTheFocusedOne) {
  TGSMSetup setup;
  for (int i = 0; i < 3; ++i) GsmAdd(setup, TGsmList::SMSIn);
  std::vector<TGsmRow> rows = GsmRows(setup, TGsmList::SMSIn, nullptr);
  TGsmEditors e;
  e.TestTelNumber = false;
  e.SMSText = "ON";
  // Returns how many records were written. The flag reaches all three selected rows, while the
  // text edit below changes just the focused row 1.
  EXPECT_EQ(GsmEdit(setup, TGsmList::SMSIn, rows, Selection(1, {0, 1, 2}), TGsmField::TestTelNumber, e), 3);
  for (const auto& s : *setup.SMSIn) EXPECT_FALSE(s->TestTelNumber);
  GsmEdit(setup, TGsmList::SMSIn, rows, Selection(1, {0, 1, 2}), TGsmField::SMSInText, e);
  EXPECT_EQ((*setup.SMSIn)[0]->Text, "SMS text0");
  EXPECT_EQ((*setup.SMSIn)[1]->Text, "ON");
  // The caller's rows are updated along with the records, so they need not be built again.
  EXPECT_EQ(rows[1].Caption, "ON");
  EXPECT_EQ(GsmEdit(setup, TGsmList::SMSIn, rows, Selection(-1, {0}), TGsmField::Confirm, e), 0)
      << "nothing without a focused row";
}

TEST(GsmEdit, TypingTheDescriptionAlsoRewritesTheNumber) {
  TGSMSetup setup;
  GsmAdd(setup, TGsmList::TelNumbers);
  std::vector<TGsmRow> rows = GsmRows(setup, TGsmList::TelNumbers, nullptr);
  TGsmEditors e;
  e.TelNumber = "+420123456789";
  e.TelNumberCaption = "Caretaker";
  // Editing the description stores the number editor as well. That editor must therefore hold the
  // current number, or the record's number would be replaced.
  GsmEdit(setup, TGsmList::TelNumbers, rows, Selection(0, {0}), TGsmField::TelNumberCaption, e);
  EXPECT_EQ((*setup.TelNumbers)[0]->Number, "+420123456789");
  EXPECT_EQ((*setup.TelNumbers)[0]->Caption, "Caretaker");
  EXPECT_EQ(rows[0].Caption, "+420123456789");
  EXPECT_EQ(rows[0].SubItem, "Caretaker");
}

TEST(GsmEdit, ActiveSMSLevelAndCondition) {
  TGSMSetup setup;
  GsmAdd(setup, TGsmList::ActiveSMS);
  std::vector<TGsmRow> rows = GsmRows(setup, TGsmList::ActiveSMS, nullptr);
  // A text set by hand, to show that edits of level and condition leave the row's second column
  // alone.
  rows[0].SubItem = "Kitchen ~ Light";
  TGsmEditors e;
  struct Case {
    double Typed;
    // Fractions are cut, not rounded, so 12.9 gives 12. Values outside a byte are limited to its
    // ends: 300 becomes 255 and -3 becomes 0.
    uint8_t Stored;
  } levels[] = {{12.9, 12}, {0.4, 0}, {255.9, 255}, {300, 255}, {-3, 0}};
  for (const Case& c : levels) {
    e.ActiveLevel = c.Typed;
    // The selected list is empty, yet the focused row is still written.
    GsmEdit(setup, TGsmList::ActiveSMS, rows, Selection(0, {}), TGsmField::ActiveLevel, e);
    EXPECT_EQ((*setup.ActiveSMS)[0]->Level, c.Stored) << c.Typed;
  }
  (*setup.ActiveSMS)[0]->Condition = 7;
  EXPECT_EQ(GsmShowRow(setup, TGsmList::ActiveSMS, 0, nullptr).ActiveCondition, 7) << "an unlisted code is kept";
  // Stands for a condition box with nothing chosen. Storing then replaces the unlisted 7 with a
  // default.
  e.ActiveCondition = std::nullopt;
  GsmEdit(setup, TGsmList::ActiveSMS, rows, Selection(0, {}), TGsmField::ActiveCondition, e);
  EXPECT_EQ((*setup.ActiveSMS)[0]->Condition, ifGreaterThanOrEqual) << "no selection stores 3";
  EXPECT_EQ(rows[0].SubItem, "Kitchen ~ Light");
}
