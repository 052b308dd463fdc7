/*
 * Builds the groups of a module from a table of type rows, and looks up names for module types and
 * group kinds. HW_ApplyCatalogue finds the row by type code, copies its module settings and has
 * each group built in slot order; a group is first made with its defaults, then changed by the
 * row's settings, and last by its point operations. A value the row leaves unset keeps what the
 * constructor gave. The rows must be sorted by type code, because the lookup is a binary search.
 */
#include "model/ModuleCatalogue.h"

#include <algorithm>

#include "model/Hardware.h"
#include "model/IOTypes.h"
#include "model/ModuleCatalogueTables.h"

using namespace catalogue;

namespace {

struct TKindKey {
  int32_t Kind;
  const char* Key;
};

// Searched before the module type names, so on an equal code the entry here wins. A kind without
// an entry, such as ikPTV, goes on to the module names.
const TKindKey kKindKeys[] = {
    {ikDI, "uVstupDI"},     {ikAI, "uVstupAI"},       {ikTHERM, "uTeplomer"},   {ikKEY, "uKey"},
    {ikCARD, "uCard"},      {ikLIN, "uLightIN"},      {ikIRIN, "uIRin"},        {ikTAMPER, "uTAMPER"},
    {ikVOICEIN, "uVOICEin"}, {ikSTAT, "uVstupSTAT"},  {ikAI2, "uVstupAI2"},     {ikDataIN, "uArrayIN"},
    {ikDO, "uVystupDO"},    {ikAO, "uVystupAO"},      {ikDISP, "uDisp"},        {ikIROUT, "uIRout"},
    {ikVOICEOUT, "uVOICEout"}, {ikDataOUT, "uArrayOUT"},
};

// Needs ModuleRows sorted by ascending TypeCode. lower_bound gives the first row not below the
// code, so 3103 lands on 3104 and the equality test turns that into null.
const TModuleSpec* FindRow(int32_t typeCode) {
  const auto& rows = ModuleRows();
  auto it = std::lower_bound(rows.begin(), rows.end(), typeCode,
                             [](const TModuleSpec& r, int32_t code) { return r.TypeCode < code; });
  return it != rows.end() && it->TypeCode == typeCode ? &*it : nullptr;
}

// Caption, image and tag take text, the other fields take value, and the caller passes a dummy for
// the one not used.
void SetPointField(TIOZarizeni& p, TPointField f, const std::string& text, int value) {
  switch (f) {
    case TPointField::Caption: p.Caption = text; break;
    case TPointField::ImageName: p.ImageName = text; break;
    case TPointField::TagName: p.TagName = text; break;
    case TPointField::Number: p.Number = value; break;
    case TPointField::Absent: p.Absent = value != 0; break;
    // The fields kept in a point's data record take effect only if the point holds that type of
    // record; on another record the operation changes nothing.
    case TPointField::CanNegate:
      if (auto* d = p.Data.As<TDataDI>()) d->CanNegate = value != 0;
      break;
    case TPointField::CanBalance:
      if (auto* d = p.Data.As<TDataDI>()) d->CanBalance = value != 0;
      break;
    case TPointField::CanDoubleBalance:
      if (auto* d = p.Data.As<TDataDI>()) d->CanDoubleBalance = value != 0;
      break;
    case TPointField::InputType:
      if (auto* d = p.Data.As<TDataAI>()) d->InputType = static_cast<uint8_t>(value);
      break;
    case TPointField::Filter:
      if (auto* d = p.Data.As<TDataAI>()) d->Filter = static_cast<uint8_t>(value);
      break;
    case TPointField::SensorType:
      if (auto* d = p.Data.As<TDataTeplomer>()) d->SensorType = static_cast<uint8_t>(value);
      break;
    case TPointField::AlarmGroupFixed:
      if (auto* d = p.Data.As<TDATA_AG>()) d->Fixed = value != 0;
      break;
    // Replaces whatever record the point had with a fresh card record; the value plays no part.
    case TPointField::CardRecord: p.Data.Emplace<TDataCARD>(); break;
  }
}

// The limit is the size of the point array, not the group's Count, so an operation can also set a
// point at or beyond Count.
bool ValidPoint(int i) { return i >= 0 && i < kGroupPoints; }

void ApplyPointOp(TZarizeni& g, const TPointOp& op, TGlobalTextProvider& texts) {
  switch (op.Form) {
    case TOpForm::List: {
      // Numbers are read for the Number field and texts for every other one, so the length must
      // come from the same list that is read below.
      const size_t n = op.Field == TPointField::Number ? op.Numbers.size() : op.Texts.size();
      for (size_t k = 0; k < n; ++k) {
        const int i = op.First + static_cast<int>(k);
        if (!ValidPoint(i)) break;
        if (op.Field == TPointField::Number)
          SetPointField(g.Points[i], op.Field, {}, op.Numbers[k]);
        else
          SetPointField(g.Points[i], op.Field, op.Texts[k], 0);
      }
      break;
    }
    case TOpForm::Range:
      // First and Last are both included, and a first point outside the array ends the loop before
      // anything is written.
      for (int i = op.First; i <= op.Last && ValidPoint(i); ++i) SetPointField(g.Points[i], op.Field, {}, op.Value);
      break;
    case TOpForm::Numbered:
      // Value is added to the point index to give the number: prefix "RED" from point 8 with Value
      // -7 yields RED1 at 8 and RED8 at 15.
      for (int i = op.First; i <= op.Last && ValidPoint(i); ++i)
        SetPointField(g.Points[i], op.Field, op.Prefix + std::to_string(i + op.Value), 0);
      break;
    case TOpForm::Pairs:
      // Even points take the first prefix, odd ones the second, and both of a pair share a number:
      // 0 to 3 with "UP" and "DOWN" give UP1, DOWN1, UP2, DOWN2. The number follows the point's
      // index in the group, not its distance from First.
      for (int i = op.First; i <= op.Last && ValidPoint(i); ++i)
        SetPointField(g.Points[i], op.Field, (i % 2 == 0 ? op.Prefix : op.Prefix2) + std::to_string(i / 2 + 1), 0);
      break;
    case TOpForm::GlobalText:
      for (size_t k = 0; k < op.Texts.size(); ++k) {
        const int i = op.First + static_cast<int>(k);
        if (!ValidPoint(i)) break;
        SetPointField(g.Points[i], op.Field, texts.GetGlobalText(op.Texts[k], op.Texts[k]), 0);
      }
      break;
  }
}

// Returns a new group owned by the caller. typeCode is needed only for a caption taken from the
// module's display name.
std::unique_ptr<TZarizeni> BuildGroup(const TGroupSpec& s, int32_t typeCode, TGlobalTextProvider& texts) {
  auto g = std::make_unique<TZarizeni>(s.Kind, s.Count);
  switch (s.CaptionForm) {
    case TCaptionForm::Text: g->Caption = s.Caption; break;
    // The row's text starts after the number: Count 4 with "x button on module" becomes "4x button
    // on module".
    case TCaptionForm::WithCount: g->Caption = std::to_string(s.Count) + s.Caption; break;
    case TCaptionForm::ModelName: g->Caption = HW_GetTypeName(typeCode, false); break;
  }
  if (s.ImageName) g->ImageName = s.ImageName;
  if (s.ImageType) g->ImageType = s.ImageType;
  if (s.ImageTyped) g->ImageTyped = true;
  if (s.NamePrefix) g->NamePrefix = s.NamePrefix;
  if (s.CaptionKey) {
    g->CaptionKey = s.CaptionKey;
    g->CaptionByKey = true;
  }
  // kKeep means not set, which lets 0 be a real setting, as in Used 0, LinkedGroup 0 or Address 0.
  // AlwaysUsed and UsedLocked have no such mark: false in the row leaves the constructor's value
  // as it is.
  if (s.Used != kKeep) g->Used = s.Used != 0;
  if (s.AlwaysUsed) g->AlwaysUsed = true;
  if (s.UsedLocked) g->UsedLocked = true;
  if (s.SensorSetup != kKeep) g->SensorSetup = s.SensorSetup != 0;
  if (s.InputSize != kKeep) g->InputSize = static_cast<uint8_t>(s.InputSize);
  if (s.LinkedGroup != kKeep) g->LinkedGroup = s.LinkedGroup;
  if (s.Area != kKeep) g->Area = s.Area;
  if (s.Address != kKeep) g->Address = s.Address;
  for (const auto& op : s.Points) ApplyPointOp(*g, op, texts);
  return g;
}

}  // namespace

std::string HW_GetTypeName(int32_t code, bool keyForm) {
  for (const auto& k : kKindKeys)
    if (k.Kind == code) return k.Key;
  for (const auto& t : ModuleTypeNames())
    if (t.Code == code) return keyForm ? t.Key : t.Name;
  return "unknow";
}

std::vector<int32_t> HW_TypeNameCodes() {
  std::vector<int32_t> codes;
  for (const auto& k : kKindKeys) codes.push_back(k.Kind);
  for (const auto& t : ModuleTypeNames()) codes.push_back(t.Code);
  // Sorting gives the ascending order and also puts equal codes side by side, which std::unique
  // needs because it drops only neighbours.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// Lets a caller check a type before it creates a module, as MergeReadConfiguration does for each
// slot. It is true for the system module too, so a caller that wants bus units has to exclude that
// one itself.
bool HW_HasCatalogueEntry(int32_t typeCode) { return FindRow(typeCode) != nullptr; }

void HW_ApplyCatalogue(THardware_Module& module, TGlobalTextProvider& texts) {
  const TModuleSpec* row = FindRow(module.TypeCode);
  if (!row) {
    module.BusCost = 0;
    return;
  }
  module.BusCost = row->BusCost;
  // The flag is only ever cleared here; for a row that has it true, the module keeps the value it
  // came with.
  if (!row->DeclareByGroupType) module.DeclareByGroupType = false;
  if (row->Caption) module.Caption = row->Caption;
  switch (row->HWData) {
    case THWDataKind::ZUM2: module.HWData.Emplace<THWData_ZUM2>(); break;
    case THWDataKind::PTV: module.HWData.Emplace<THWDataPTV>(); break;
    case THWDataKind::None: break;
  }
  // Rows with more groups than slots are cut off at the slot count. The position in the row
  // becomes the slot, and with it the Group part of each point's address.
  const size_t n = std::min(row->Groups.size(), static_cast<size_t>(kModuleGroupSlots));
  for (size_t slot = 0; slot < n; ++slot) module.Groups[slot] = BuildGroup(row->Groups[slot], module.TypeCode, texts);
}
