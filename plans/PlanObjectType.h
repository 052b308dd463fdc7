#pragma once
// The kinds of plan object, the language key of each kind's caption and the filter each kind gives
// the input/output picker.
#include <cstdint>
#include <string>

enum TPlanObjectType : int32_t {
  otBulb = 1,
  otPIR = 2,
  otOutput = 3,
  otSmoke = 4,
  otKeyboard = 5,
  otThermo = 6,
  otSwitch = 7,
  otFlourtube = 8,
  otFan = 9,
  otLabel = 10,
  otKVL80 = 11,
  otKVL40 = 12,
  otKVL20 = 13,
  otTP4 = 14,
  otDoor = 15,
  otWEB_HREF = 256,
  otWEB_LIGHT = 257,
  otWEB_HEAT = 258,
  otWEB_HEAT_STAT = 259,
};

// Types from this value up are refused: no object is made for them.
inline constexpr int32_t kFirstRefusedObjectType = 260;

// "lblBulb", ... ; empty for a type not in the table. objectType 0 means the object's own type.
std::string ObjectTypeCaptionKey(int32_t objectType);
int32_t ObjectTypeIOFilter(int32_t objectType);

// The object is bound to a time program by GUID rather than to a point.
bool BoundToTimeProgram(int32_t objectType);
// Texts are drawn on objects of this type whatever ShowValue and UserPosValue say.
bool AlwaysShowsText(int32_t objectType);
