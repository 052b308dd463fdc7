/*
 * Builds the state of the unit parameter dialog from a hardware unit and writes the edited state
 * back. LoadUnitSetup fetches the texts, then the choice lists, then the rows the type code alone
 * decides, and last walks the groups and points, leaving in each filled point row the address tag
 * of its record. WriteUnitSetup finds the records again by these tags, so the unit must keep its
 * module ID and layout between the two calls. A choice remembers what was loaded, so a stored code
 * the dialog cannot offer survives unless the user picks another entry.
 */
#include "model/UnitSetup.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/TextProvider.h"
#include "model/ModuleCatalogue.h"
#include "model/ShownGroupCaption.h"

namespace {

constexpr std::string_view kUnitSection = "frmUnitSetup";
constexpr std::string_view kIOSection = "frmIOSetup";

bool OneOf(int32_t v, std::initializer_list<int32_t> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

std::string Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

struct TTypeRows {
  std::vector<std::string> Binary;
  bool Manual = false;
  std::vector<std::string> Analog;
};

TTypeRows TypeRows(int32_t type) {
  switch (type) {
    case 3201: return {{" DO1"}, false, {}};
    case 3324: return {{" DO1 - DO3", " DO4 - DO6"}, true, {" AO1", " AO2"}};
    case 3310: return {{" DO1 - DO3", " DO4 - DO6", " DO7 - DO8", " DO9 - DO10", " DO11"}, true, {" AO1", " AO2"}};
    case 3311:
      return {{" DO1 - DO3", " DO4 - DO6", " DO7 - DO9", " DO10 - DO12", " DO13 - DO16", " DO17", " DO18", " DO19"},
              true,
              {" AO1", " AO2"}};
    case 3325: return {{""}, false, {"AO1"}};
    case 3339: return {{" DO1", " DO2"}, false, {" AO1"}};
    default: return {};
  }
}

TSetupChoice ChooseByCode(const TAITypeList& list, uint8_t code, bool fallBackToFirst) {
  TSetupChoice c;
  c.Selected = FindAITypeEntry(list, code);
  if (c.Selected < 0) {
    c.Fallback = true;
    c.Selected = fallBackToFirst && !list.empty() ? 0 : -1;
  }
  c.Loaded = c.Selected;
  return c;
}

// A stored 7 gives Selected 0, Loaded 0 and Fallback true: the byte stays 7 on write-back unless
// entry 1 is picked.
TSetupChoice ChooseBinary(uint8_t value) {
  TSetupChoice c;
  c.Selected = value <= 1 ? value : 0;
  c.Fallback = value > 1;
  c.Loaded = c.Selected;
  return c;
}

int VoiceIndex(int32_t lcid) {
  for (int i = 0; i < 4; ++i)
    if (kVoiceLanguages[i] == lcid) return i;
  return -1;
}

class TGlobalTexts : public TGlobalTextProvider {
 public:
  explicit TGlobalTexts(TUnitSetupTexts& texts) : FTexts(texts) {}
  std::string GetGlobalText(std::string_view key, std::string_view def) override { return FTexts.Global(key, def); }

 private:
  TUnitSetupTexts& FTexts;
};

// Step 5: a group shown by caption key takes that key's text; then the point's or the group's
// caption follows.
std::string RowLabel(std::string base, const TZarizeni& g, const TIOZarizeni& p, TUnitSetupTexts& texts,
                     bool trailingBlank) {
  if (g.CaptionByKey) base = texts.Global(g.CaptionKey, g.CaptionKey);
  // A point's own caption wins over the group's, and only the group's goes through the catalogue
  // translation.
  if (!p.Caption.empty()) {
    base += " : " + p.Caption;
  } else if (!g.Caption.empty()) {
    TGlobalTexts global(texts);
    base += " : " + ShownGroupCaption(g.Caption, &global) + (trailingBlank ? " " : "");
  }
  return base;
}

}  // namespace

std::string CutBalanceText(std::string_view text) {
  const auto dash = text.find('-');
  // Only a dash among the first four bytes ends the letter mark, so a hyphen later in the wording
  // is kept. In "B -Text" the dash is at 2, three bytes go and "Text" remains.
  if (dash != std::string_view::npos && dash < 4) text.remove_prefix(dash + 1);
  return Trim(text);
}

uint8_t FilterByte(double seconds) {
  // The spin edit's value is a double of one decimal: 2.3 times 10 is 22.999..., so round.
  const double tenths = std::round(seconds * 10.0);
  // Clamping comes before the cast because converting an out-of-range double to uint8_t is
  // undefined; 30 seconds become 300 tenths and are stored as 255.
  return static_cast<uint8_t>(std::clamp(tenths, 0.0, 255.0));
}

bool TUnitSetupState::AnyGroupShown() const {
  return ShowBinaryInputs || ShowAirQuality || ShowAnalogInputs || ShowAnalogOutputs || ShowThermometers ||
         ShowVoice || ShowBinaryOutputs;
}

int TUnitSetupState::Width() const {
  if (!AnyGroupShown()) return 304;
  // The rows are tested rather than ShowBinaryInputs, since loading can set that flag without
  // filling a row.
  const bool anyBinaryRow = std::any_of(BinaryInputs.begin(), BinaryInputs.end(), [](auto& r) { return r.Shown; });
  if (ShowThermometers && !ShowVoice && !ShowAnalogOutputs && !ShowBinaryOutputs && !ShowAnalogInputs &&
      !anyBinaryRow && !ShowSensorTypes)
    return 304;
  return 606;
}

TUnitSetupState LoadUnitSetup(const THardware_Module& unit, TUnitSetupTexts& texts, int32_t uiLanguage) {
  TUnitSetupState s;
  const int32_t type = unit.TypeCode;
  s.TypeCode = type;
  s.ModuleID = unit.ModuleID;
  s.Caption = HW_GetTypeName(type, false);

  // Step 1: fixed texts.
  s.GroupTexts[0] = texts.Text(kUnitSection, "grpBINAR_INPUTS", "Binary input setup", true);
  s.GroupTexts[1] = texts.Text(kUnitSection, "grpCAQ", "", true);
  s.GroupTexts[2] = texts.Text(kUnitSection, "grpANALOG_INPUTS", "Analog input setup", true);
  s.GroupTexts[3] = texts.Text(kUnitSection, "grpANALOG_OUTPUTS", "Analog output setup", true);
  const std::string offsetText = texts.Text(kIOSection, "lblOffsetovaTeplota", "Teplotní offset", false);
  s.GroupTexts[4] = offsetText;
  s.GroupTexts[5] = texts.Text(kIOSection, "grpTEMPTypAI2", "Senzor type", false);
  s.GroupTexts[6] = texts.Text(kIOSection, "grpTamikHlas", "Hlas", false);
  s.GroupTexts[7] = texts.Text(kUnitSection, "grpBINAR_OUTPUTS", "Binary output setup", true);
  const std::string blockText = texts.Text(kUnitSection, "rgBLK_AOUT", "Nastavení blokace", true);
  s.RangeLabel = texts.Text(kUnitSection, "rgCAQRozsah", "Range", true);
  s.CalibrationLabel = OneOf(type, {3313, 3314}) ? texts.Text(kUnitSection, "rgCAQAutoAdapt", "Autoadapt mode", true)
                                                 : texts.Text(kUnitSection, "rgCAQKalibrace", "Calibrate AUTO", true);
  const std::string aiText = texts.Text(kIOSection, "lblAI_Type", "Typ vstupu", false);
  s.FilterLabel = texts.Text(kIOSection, "lblAI_Filtr", "Filtr [s]", false);
  s.VoiceLabel = texts.Text(kIOSection, "lblTamikLanguage", "Jazyk", false);
  const std::string aoText = texts.Text(kIOSection, "lblAOutType", "Typ výstupu", false);
  const std::string balanced = CutBalanceText(texts.Text(kIOSection, "chkVstupVyvazeny", "B -Vyvážený vstup (EZS)", false));
  const std::string doubleBalanced = CutBalanceText(texts.Text(kIOSection, "chkVstupDvojiteVyvazeny", "D -Dvojitě vyvážený vstup", false));
  const std::string sensorText = texts.Text(kIOSection, "lblThermoAI", "Typ senzoru", false);

  // Step 2: choice lists.
  s.BlockModeTexts = {texts.Text(kUnitSection, "rbFREEZE", "Zmrazení aktuálního stavu", true),
                      texts.Text(kUnitSection, "rbZERO", "Nulování/odepnutí výstupu", true)};
  struct TGlobal : TGlobalTextProvider {
    TUnitSetupTexts& T;
    explicit TGlobal(TUnitSetupTexts& t) : T(t) {}
    std::string GetGlobalText(std::string_view key, std::string_view def) override { return T.Global(key, def); }
  } global(texts);
  // Both lists must exist before step 4, where stored codes become indexes into them; the
  // write-back turns the indexes into codes again.
  s.AnalogTypes = AnalogInputTypeList(TAITypeScreen::UnitAnalogInput, type, &global);
  s.SensorTypes = AnalogInputTypeList(TAITypeScreen::UnitSensor, type, &global);
  if (type == 3312)
    s.RangeTexts = {"0 - 2000ppm", "0 - 5000ppm"};
  else if (OneOf(type, {3313, 3314}))
    s.RangeTexts = {"0 - 5ppm", "0 - 50ppm"};
  s.CalibrationTexts = {texts.Text(kUnitSection, "rbOFF", "ON", true), texts.Text(kUnitSection, "rbON", "OFF", true)};
  s.Range = ChooseBinary(0);
  s.Calibration = ChooseBinary(0);

  // Step 3: rows by type.
  const TTypeRows rows = TypeRows(type);
  // The label is the common blocking text plus the type's suffix: with the default text, the
  // second row of type 3339 reads "Nastavení blokace DO2".
  for (size_t i = 0; i < rows.Binary.size() && i < s.BinaryOutputs.size(); ++i) {
    s.BinaryOutputs[i].Shown = true;
    s.BinaryOutputs[i].Label = blockText + rows.Binary[i];
    s.BinaryOutputs[i].ManualShown = rows.Manual;
  }
  for (size_t i = 0; i < rows.Analog.size() && i < s.AnalogBlocks.size(); ++i) {
    s.AnalogBlocks[i].Shown = true;
    s.AnalogBlocks[i].Label = blockText + rows.Analog[i];
  }
  s.AnalogBlockRows = !rows.Analog.empty();
  // This assignment must come before step 4, which can also set the flag for analog output points;
  // run later it would clear that.
  s.ShowAnalogOutputs = s.AnalogBlockRows;
  s.ShowAirQuality = OneOf(type, {3312, 3313, 3314});
  s.ShowSensorTypes = OneOf(type, {3333, 3320, 3330, 3331});

  // Step 4: the points.
  const bool aiTypes = OneOf(type, {3132, 3102, 3104, 3114, 3148, 3324, 3310, 3311, 3325, 3329, 3333, 3339, 3320,
                                    3330, 3331});
  const bool aoTypes = OneOf(type, {3132, 3102, 3104, 3114});
  // The counters run over the whole unit, not per group, and pick the row a point fills.
  int diCount = 0, aiCount = 0, aoCount = 0, thCount = 0;
  for (int slot = 0; slot < kModuleGroupSlots; ++slot) {
    const TZarizeni* g = unit.Groups[slot].get();
    if (!g) continue;
    const TIOAddress groupTag = TIOAddress::Make(unit.ModuleID, static_cast<uint8_t>(slot), 0);
    // All eight bits are loaded, also for rows the type does not show, because the write-back
    // stores all eight. OptionBits 5 gives Mode 1 in rows 0 and 2. With several ikDO groups the
    // last one is kept.
    if (g->Kind == ikDO) {
      s.BinaryOutputGroup = groupTag;
      for (int b = 0; b < 8; ++b) {
        s.BinaryOutputs[b].Mode = (g->OptionBits >> b) & 1;
        s.BinaryOutputs[b].Manual = ((g->ManualBits >> b) & 1) != 0;
        s.BinaryOutputs[b].Enabled = g->Used;
      }
    } else if (g->Kind == ikAO) {
      s.AnalogOutputGroup = groupTag;
      for (int b = 0; b < 2; ++b) {
        s.AnalogBlocks[b].Mode = (g->OptionBits >> b) & 1;
        s.AnalogBlocks[b].Enabled = g->Used;
      }
    }
    for (int p = 0; p < kGroupPoints; ++p) {
      const TIOZarizeni& point = g->Points[p];
      // Empty and absent points advance no counter, so they use up no row.
      if (!point.Data.HasData() || point.Absent) continue;
      const TIOAddress tag = TIOAddress::Make(unit.ModuleID, static_cast<uint8_t>(slot), static_cast<uint8_t>(p));
      switch (g->Kind) {
        case ikAI2: {
          const TDataAI* rec = point.Data.As<TDataAI>();
          if (!rec) break;
          // In an ikAI2 record the input type byte holds the range choice and the filter byte the
          // calibration choice.
          s.Range = ChooseBinary(rec->InputType);
          s.Calibration = ChooseBinary(rec->Filter);
          s.AirQualityTag = tag;
          s.AirQualityEnabled = g->Used;
          break;
        }
        case ikAI: {
          const TDataAI* rec = point.Data.As<TDataAI>();
          if (!rec || !aiTypes) break;
          s.ShowAnalogInputs = true;
          // The state has four rows; a fifth point gets none and is therefore not written back
          // either.
          if (++aiCount > 4) break;
          TAnalogInputRow& row = s.AnalogInputs[aiCount - 1];
          row.Shown = true;
          row.Enabled = g->Used;
          row.Tag = tag;
          row.Type = ChooseByCode(s.AnalogTypes, rec->InputType, true);
          // The byte counts tenths of a second: 25 loads as 2.5, and FilterByte turns it back into
          // 25.
          row.Filter = rec->Filter * 0.1;
          row.Label = RowLabel(aiText, *g, point, texts, false);
          break;
        }
        case ikAO: {
          const TDataAO* rec = point.Data.As<TDataAO>();
          if (!rec || !aoTypes) break;
          s.ShowAnalogOutputs = true;
          if (++aoCount > 4) break;
          TAnalogOutputRow& row = s.AnalogOutputs[aoCount - 1];
          row.Shown = true;
          row.Enabled = g->Used;
          row.Tag = tag;
          row.OutputType = rec->OutputType == 1 ? 1 : 0;
          row.Label = RowLabel(aoText, *g, point, texts, false);
          break;
        }
        case ikDI: {
          const TDataDI* rec = point.Data.As<TDataDI>();
          if (!rec || !rec->CanBalance) break;
          ++diCount;
          s.ShowBinaryInputs = true;
          // A row is filled only if the point's index in its group equals the number of
          // balanceable points counted before it. Points 0, 1 and 3 give rows for 0 and 1, while
          // point 3 is the third and fails against 2. Point 0 of a later group fails too, as the
          // count goes on.
          if (p != diCount - 1 || diCount > 7) break;
          TBalanceRow& row = s.BinaryInputs[diCount - 1];
          row.Shown = true;
          row.Enabled = g->Used;
          row.Tag = tag;
          row.Balanced = rec->Balanced;
          row.DoubleBalanced = rec->DoubleBalanced;
          row.Label = RowLabel(balanced, *g, point, texts, true);
          row.DoubleLabel = doubleBalanced;
          break;
        }
        case ikTHERM: {
          const TDataTeplomer* rec = point.Data.As<TDataTeplomer>();
          if (!rec) break;
          // Counting comes first, so a thermometer without sensor setup still takes its place: if
          // the first has none, the second fills row 1 and row 0 stays hidden.
          ++thCount;
          if (!g->SensorSetup || thCount > 4) break;
          s.ShowThermometers = true;
          TThermometerRow& row = s.Thermometers[thCount - 1];
          row.Shown = true;
          row.Enabled = g->Used;
          row.Tag = tag;
          row.Offset = rec->Offset;
          // Only the first two rows show the first list entry for an unknown sensor code; the
          // third and fourth stay without a selection.
          row.Sensor = ChooseByCode(s.SensorTypes, rec->SensorType, thCount <= 2);
          row.SensorShown = thCount > 1 || OneOf(type, {3330, 3331});
          row.SensorEnabled = thCount > 2 || g->Used;
          std::string label = offsetText;
          row.SensorLabel = sensorText;
          // Type and position decide the wording: on type 3320 the first thermometer is labelled
          // internal and the second external, on 3129 both are external.
          if (thCount == 1 && OneOf(type, {3157, 3209, 3319, 3320})) {
            label = texts.Global("dev_InternalTH", "Internal thermo senzor");
            row.SensorLabel = texts.Global("dev_InternalTH", "");
          } else if (thCount == 1 && type == 3129) {
            label = texts.Global("dev_ExternalTH", "External thermo senzor");
          } else if (thCount == 2 && OneOf(type, {3157, 3209, 3129, 3319, 3320, 3333})) {
            label = texts.Global("dev_ExternalTH", "External thermo senzor");
            row.SensorLabel = texts.Global("dev_ExternalTH", "");
          }
          row.Label = RowLabel(label, *g, point, texts, false);
          break;
        }
        case ikVOICEIN: {
          const TDataVOICE* rec = point.Data.As<TDataVOICE>();
          if (!rec) break;
          s.ShowVoice = true;
          s.VoiceTag = tag;
          s.VoiceEnabled = g->Used;
          TSetupChoice c;
          c.Selected = VoiceIndex(rec->Language);
          if (c.Selected < 0) {
            // The program's language stands in for an unlisted stored one, then 1029, which is in
            // the table, so a selection always results. Stored 0 with uiLanguage 1031 gives index
            // 2 as a fallback, and the record keeps its 0 if nothing else is picked.
            c.Fallback = true;
            c.Selected = VoiceIndex(uiLanguage);
            if (c.Selected < 0) c.Selected = VoiceIndex(1029);
          }
          c.Loaded = c.Selected;
          s.Voice = c;
          break;
        }
        default:
          break;
      }
    }
  }
  // Row 0 is shown by the type in step 3, so an ikDO group in a unit of a type without such rows
  // stays hidden and its bits are not written.
  s.ShowBinaryOutputs = s.BinaryOutputs[0].Shown;
  return s;
}

namespace {

// Null when the tag is none, belongs to another module, lies outside the slots or names an empty
// slot. The module check keeps a loaded state from reaching a unit with a different ID.
TZarizeni* GroupOf(THardware_Module& unit, const TIOAddress& tag) {
  if (tag.IsNone() || tag.ModuleID() != unit.ModuleID || tag.Group() >= kModuleGroupSlots) return nullptr;
  return unit.Groups[tag.Group()].get();
}

template <class T>
T* RecordOf(THardware_Module& unit, const TIOAddress& tag) {
  TZarizeni* g = GroupOf(unit, tag);
  if (!g || tag.IO() >= kGroupPoints) return nullptr;
  return g->Points[tag.IO()].Data.template As<T>();
}

// The other bits keep their value: from 5, switching bit 1 on gives 7 and switching bit 0 off
// gives 4. The casts are needed because the operators work on int.
void SetBit(uint8_t& bits, int n, bool on) {
  if (on)
    bits = static_cast<uint8_t>(bits | (1u << n));
  else
    bits = static_cast<uint8_t>(bits & ~(1u << n));
}

}  // namespace

void WriteUnitSetup(THardware_Module& unit, const TUnitSetupState& s) {
  if (s.ShowAirQuality) {
    if (TDataAI* rec = RecordOf<TDataAI>(unit, s.AirQualityTag)) {
      if (s.Range.Writable()) rec->InputType = static_cast<uint8_t>(s.Range.Selected);
      if (s.Calibration.Writable()) rec->Filter = static_cast<uint8_t>(s.Calibration.Selected);
    }
  }
  if (s.ShowAnalogInputs) {
    for (const TAnalogInputRow& row : s.AnalogInputs) {
      if (!row.Shown) continue;
      TDataAI* rec = RecordOf<TDataAI>(unit, row.Tag);
      if (!rec) continue;
      // The size test guards the index; the filter is stored even when the type code is not.
      if (row.Type.Writable() && row.Type.Selected < static_cast<int>(s.AnalogTypes.size()))
        rec->InputType = s.AnalogTypes[row.Type.Selected].Code;
      rec->Filter = FilterByte(row.Filter);
    }
  }
  if (s.ShowAnalogOutputs) {
    if (TZarizeni* g = GroupOf(unit, s.AnalogOutputGroup)) {
      // These types have two analog block rows, held in bits 0 and 1. The one-row types below
      // write bit 0 only, and for the rest, shown through their analog output points, the option
      // bits are not touched.
      if (OneOf(s.TypeCode, {3324, 3310, 3311})) {
        SetBit(g->OptionBits, 0, s.AnalogBlocks[0].Mode == 1);
        SetBit(g->OptionBits, 1, s.AnalogBlocks[1].Mode == 1);
      } else if (OneOf(s.TypeCode, {3325, 3339})) {
        SetBit(g->OptionBits, 0, s.AnalogBlocks[0].Mode == 1);
      }
    }
    for (const TAnalogOutputRow& row : s.AnalogOutputs)
      if (row.Shown)
        if (TDataAO* rec = RecordOf<TDataAO>(unit, row.Tag)) rec->OutputType = row.OutputType;
  }
  if (s.ShowThermometers) {
    for (const TThermometerRow& row : s.Thermometers) {
      if (!row.Shown) continue;
      TDataTeplomer* rec = RecordOf<TDataTeplomer>(unit, row.Tag);
      if (!rec) continue;
      rec->Offset = static_cast<float>(row.Offset);
      // A sensor choice that was not shown is not stored: the first thermometer of type 3320 gets
      // its offset written but keeps its sensor code.
      const bool sensorVisible = row.SensorShown && s.ShowSensorTypes;
      if (sensorVisible && row.Sensor.Writable() && row.Sensor.Selected < static_cast<int>(s.SensorTypes.size()))
        rec->SensorType = s.SensorTypes[row.Sensor.Selected].Code;
    }
  }
  if (s.ShowVoice && s.Voice.Writable() && s.Voice.Selected < 4)
    if (TDataVOICE* rec = RecordOf<TDataVOICE>(unit, s.VoiceTag)) rec->Language = kVoiceLanguages[s.Voice.Selected];
  if (s.ShowBinaryInputs) {
    for (const TBalanceRow& row : s.BinaryInputs) {
      if (!row.Shown) continue;
      if (TDataDI* rec = RecordOf<TDataDI>(unit, row.Tag)) {
        rec->Balanced = row.Balanced;
        rec->DoubleBalanced = row.DoubleBalanced;
      }
    }
  }
  if (s.ShowBinaryOutputs) {
    if (TZarizeni* g = GroupOf(unit, s.BinaryOutputGroup)) {
      // All eight bits are rewritten. Hidden rows still carry the bits loaded from the group, so
      // those come out unchanged.
      for (int b = 0; b < 8; ++b) {
        SetBit(g->OptionBits, b, s.BinaryOutputs[b].Mode == 1);
        SetBit(g->ManualBits, b, s.BinaryOutputs[b].Manual);
      }
    }
  }
}
