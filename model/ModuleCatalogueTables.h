#pragma once
// Row types of the module catalogue tables (internal to the catalogue units).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace catalogue {

constexpr int kKeep = -1;

enum class TPointField : uint8_t {
  Caption,
  ImageName,
  TagName,
  Number,
  Absent,
  CanNegate,
  CanBalance,
  CanDoubleBalance,
  InputType,
  Filter,
  SensorType,
  AlarmGroupFixed,
  CardRecord,  // attach a card reader record with its defaults
};

enum class TOpForm : uint8_t {
  List,        // Texts / Numbers from point First on
  Range,       // Value on points First..Last
  Numbered,    // Prefix + (index + Offset) on points First..Last
  Pairs,       // Prefix (even) / Prefix2 (odd) + (index div 2 + 1) on points First..Last
  GlobalText,  // the shared texts of the keys in Texts, from point First on
};

struct TPointOp {
  TPointField Field;
  TOpForm Form;
  int First = 0;
  int Last = 0;
  int Value = 0;
  const char* Prefix = "";
  const char* Prefix2 = "";
  std::vector<const char*> Texts;
  std::vector<int> Numbers;
};

inline TPointOp Captions(int first, std::initializer_list<const char*> t) {
  return {TPointField::Caption, TOpForm::List, first, 0, 0, "", "", t, {}};
}
inline TPointOp Images(int first, std::initializer_list<const char*> t) {
  return {TPointField::ImageName, TOpForm::List, first, 0, 0, "", "", t, {}};
}
inline TPointOp Tags(int first, std::initializer_list<const char*> t) {
  return {TPointField::TagName, TOpForm::List, first, 0, 0, "", "", t, {}};
}
inline TPointOp Numbers(int first, std::initializer_list<int> n) {
  return {TPointField::Number, TOpForm::List, first, 0, 0, "", "", {}, n};
}
inline TPointOp On(TPointField f, int first, int last, int value = 1) {
  return {f, TOpForm::Range, first, last, value, "", "", {}, {}};
}
inline TPointOp Absent(int first, int last) { return On(TPointField::Absent, first, last); }
inline TPointOp NumberedCaptions(int first, int last, const char* prefix, int offset) {
  return {TPointField::Caption, TOpForm::Numbered, first, last, offset, prefix, "", {}, {}};
}
inline TPointOp PairCaptions(int first, int last, const char* even, const char* odd) {
  return {TPointField::Caption, TOpForm::Pairs, first, last, 0, even, odd, {}, {}};
}
inline TPointOp GlobalCaptions(int first, std::initializer_list<const char*> keys) {
  return {TPointField::Caption, TOpForm::GlobalText, first, 0, 0, "", "", keys, {}};
}

enum class TCaptionForm : uint8_t {
  Text,        // Caption as written
  WithCount,   // the point count, then Caption ("12" + "x button on module")
  ModelName,   // the module type's display name
};

struct TGroupSpec {
  int32_t Kind;
  int Count;
  const char* Caption = "";
  TCaptionForm CaptionForm = TCaptionForm::Text;
  const char* ImageName = nullptr;
  const char* ImageType = nullptr;
  bool ImageTyped = false;
  const char* NamePrefix = nullptr;
  const char* CaptionKey = nullptr;  // also sets CaptionByKey
  int Used = kKeep;
  bool AlwaysUsed = false;
  bool UsedLocked = false;
  int SensorSetup = kKeep;
  int InputSize = kKeep;
  int LinkedGroup = kKeep;
  int Area = kKeep;
  int Address = kKeep;
  std::vector<TPointOp> Points = {};
};

enum class THWDataKind : uint8_t { None, ZUM2, PTV };

struct TModuleSpec {
  int32_t TypeCode;
  int32_t BusCost;
  bool DeclareByGroupType;
  THWDataKind HWData;
  std::vector<TGroupSpec> Groups;
  const char* Caption = nullptr;  // replaces the type name as the module's caption
};

// One row per type code, in code order.
const std::vector<TModuleSpec>& ModuleRows();

struct TTypeName {
  int32_t Code;
  const char* Name;
  const char* Key;
};
const std::vector<TTypeName>& ModuleTypeNames();

}  // namespace catalogue
