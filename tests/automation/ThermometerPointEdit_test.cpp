/*
 * Checks that a thermometer edit writes just the value of the control that sent it, into the
 * records of all selected rows, and then brings the row texts in line with those records. Two
 * modules with one thermometer point each stand behind two rows, linked by address.
 */
#include "automation/ThermometerPointEdit.h"

#include <gtest/gtest.h>

TEST(ThermometerPointEdit, TheSendersValueIntoEverySelectedRowAndTheColumns) {
  THardwareList hw;
  for (uint16_t id : {1, 2}) {
    hw.push_back(std::make_unique<THardware_Module>(3107, id, id));
    hw.back()->Groups[3]->Used = true;
  }
  std::vector<TPointRow> rows;
  for (uint16_t id : {1, 2}) {
    TPointRow r;
    r.Address = TIOAddress::Make(id, 3, 0).FullAddress;
    r.SubItems = {"grp", "T", "", "5.0", "100.0", "0.0", "3.0"};
    rows.push_back(r);
  }
  hw[1]->Groups[3]->Points[0].Data.As<TDataTeplomer>()->Offset = 1.5f;
  TThermometerControls c;
  c.Low = "-4,5";
  c.Offset = "9";  // the focused row's box, not sent
  // The comma is read as a decimal sign, and the column shows the stored number with a point.
  EXPECT_EQ(EditThermometers(&hw, rows, {0, {0, 1}}, TThermometerControl::Low, c), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(hw[static_cast<std::size_t>(i)]->Groups[3]->Points[0].Data.As<TDataTeplomer>()->LowTemp, -4.5f);
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].SubItems[3], "-4.5");
  }
  EXPECT_FLOAT_EQ(hw[1]->Groups[3]->Points[0].Data.As<TDataTeplomer>()->Offset, 1.5f);
  // The column began as "0.0"; it now shows the record's own offset, not the "9" in the box.
  EXPECT_EQ(rows[1].SubItems[5], "1.5");
  c.Events = {"", "{HOFF}", "", ""};
  // The selection is empty, so only focused row 1 gets the event and row 0 stays without one.
  EditThermometers(&hw, rows, {1, {}}, TThermometerControl::HighOff, c);
  const TThermometerShown shown = ShowThermometer(&hw, rows[1]);
  EXPECT_TRUE(shown.HasRecord);
  EXPECT_EQ(shown.Values.Events[1], "{HOFF}");
  EXPECT_EQ(shown.Values.Low, "-4.5");
  EXPECT_EQ(shown.Values.Hysteresis, "3.0");
  EXPECT_EQ(ShowThermometer(&hw, rows[0]).Values.Events[1], "");
}
