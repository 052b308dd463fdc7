/*
 * Answers questions about an object type from one table and two fixed lists, with no state. A type
 * without a row gets an empty caption key and filter 0, so callers need no check of their own. A
 * new type needs a row, and a place in the lists if they apply to it.
 */
#include "plans/PlanObjectType.h"

#include <array>

namespace {
struct TTypeRow {
  int32_t Type;
  const char* CaptionKey;
  int32_t Filter;
};

// The size must match the rows: a spare row would have Type 0 and a null CaptionKey, from which no
// std::string can be built.
constexpr std::array<TTypeRow, 19> kTypes{{
    {otBulb, "lblBulb", 256},
    {otPIR, "lblPIR", 0},
    {otOutput, "lblOutput", 514},
    {otSmoke, "lblSmoke", 0},
    {otKeyboard, "lblKeyboard", 0},
    {otThermo, "lblThermo", 19},
    {otSwitch, "lblSwitch", 17},
    {otFlourtube, "lblFlourtube", 256},
    {otFan, "lblFan", 256},
    {otLabel, "lblLabel", 0},
    {otKVL80, "lblKVL80", 3127},
    {otKVL40, "lblKVL40", 3126},
    {otKVL20, "lblKVL20", 3125},
    {otTP4, "lblTP4", 0},
    {otDoor, "lblDoor", 17},
    {otWEB_HREF, "lblWEB_HREF", 0},
    {otWEB_LIGHT, "lblWEB_LIGHT", 256},
    {otWEB_HEAT, "lblWEB_HEAT", 0},
    {otWEB_HEAT_STAT, "lblWEB_HEAT_STAT", 0},
}};

const TTypeRow* FindType(int32_t type) {
  for (const TTypeRow& row : kTypes)
    if (row.Type == type) return &row;
  return nullptr;
}
}  // namespace

std::string ObjectTypeCaptionKey(int32_t objectType) {
  const TTypeRow* row = FindType(objectType);
  return row ? row->CaptionKey : "";
}

int32_t ObjectTypeIOFilter(int32_t objectType) {
  const TTypeRow* row = FindType(objectType);
  return row ? row->Filter : 0;
}

bool BoundToTimeProgram(int32_t objectType) {
  return objectType == otTP4 || objectType == otWEB_HEAT || objectType == otWEB_HEAT_STAT;
}

bool AlwaysShowsText(int32_t objectType) {
  return objectType == otLabel || objectType == otTP4 || objectType == otWEB_HREF || objectType == otWEB_HEAT ||
         objectType == otWEB_HEAT_STAT;
}
