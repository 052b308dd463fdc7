// The heating blocks: a week temperature program's TP4 (retentive) and a thermostat's THS.
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"

using namespace fbparts;

namespace {

constexpr int kTP4Bytes = 19 + 24 * 6 + 3 * 7 + 3;
constexpr int kSetPointsAt = 3;
constexpr int kMarksAt = 19;
constexpr int kLastMinute = 24 * 60 - 1;

// The block's set points in block order: heating Minimum, setback, Normal, comfort, then cooling
// Minimum, setback, Normal, comfort; the program keeps the cooling ones the other way round.
constexpr int kSetPointOrder[8] = {0, 1, 2, 3, 7, 6, 5, 4};
// In the program's order.
const char* const kSetPointNames[8] = {"heating Minimum", "heating setback", "heating Normal", "heating comfort",
                                       "cooling comfort", "cooling Normal",  "cooling setback", "cooling Minimum"};

std::string ProgramText(const TCasovyProgram& program) { return "Week program \"" + program.Caption + "\""; }

std::string DegreesText(float degrees) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, degrees).ptr;
  return std::string(text, end);
}

// Tenths of a degree, truncated toward zero; none when they leave a signed 16-bit value. The product
// is taken in the set point's own precision, so that 27.3 entered gives 273 and not 272.
std::optional<int16_t> Tenths(float degrees) {
  const float tenths = std::trunc(degrees * 10.0f);
  if (!(tenths >= std::numeric_limits<int16_t>::min() && tenths <= std::numeric_limits<int16_t>::max()))
    return std::nullopt;
  return static_cast<int16_t>(tenths);
}

bool LevelKnown(uint16_t level) {
  return level == tlMinimum || level == tlUtlum || level == tlNormal || level == tlKomfort;
}

// The whole program is checked before a block is made, so a refused program leaves nothing behind.
bool WeekProgramFits(TFBProgram& program, const TCasovyProgram& week) {
  for (int i = 0; i < 8; ++i)
    if (!Tenths(week.SetPoints[static_cast<std::size_t>(i)])) {
      RefuseRun(program, ProgramText(week) + ": the " + kSetPointNames[i] + " set point " +
                             DegreesText(week.SetPoints[static_cast<std::size_t>(i)]) +
                             " does not fit the controller's tenths of a degree");
      return false;
    }
  for (int d = 0; d < 7; ++d)
    for (int m = 0; m < TimeProgTempPoints; ++m) {
      const TSwitchSlot& slot = week.Days[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)];
      const std::string where = ProgramText(week) + ": day " + std::to_string(d + 1) + ", temperature point " +
                                std::to_string(m + 1);
      if (slot.TempTime > kLastMinute) {
        RefuseRun(program, where + " starts at minute " + std::to_string(slot.TempTime) + ", past the end of the day");
        return false;
      }
      if (!LevelKnown(slot.TempLevel)) {
        RefuseRun(program, where + " has the level " + std::to_string(slot.TempLevel) +
                               "; the levels are 25, 50, 75 and 100");
        return false;
      }
    }
  return true;
}

}  // namespace

TUsedIO* MakeTP4Block(TFBProgram* program, TCasovyProgram* weekProgram, const std::string& name,
                      const std::string& comment) {
  if (!program || !weekProgram) return nullptr;
  TFBProgram& p = *program;
  if (TUsedIO* found = FindBlock(program, fbTP4, nullptr, name)) return found;
  const TCasovyProgram& week = *weekProgram;
  if (!WeekProgramFits(p, week) || !TypeHoldsBytes(p, fbTP4, kTP4Bytes)) return nullptr;

  TUsedIO* tp4 = AllocateOrRefuse(fbTP4, true, nullptr, name, program, nullptr, false);
  if (!tp4) return nullptr;
  tp4->Comment = comment;
  TBlockData data(*tp4, p.TypeDataSize(fbTP4));
  data.Bit(2, 0, week.Active);
  for (int i = 0; i < 8; ++i)
    data.U16(kSetPointsAt + 2 * i,
             static_cast<uint16_t>(*Tenths(week.SetPoints[static_cast<std::size_t>(kSetPointOrder[i])])));
  for (int d = 0; d < 7; ++d)
    for (int m = 0; m < TimeProgTempPoints; ++m) {
      const TSwitchSlot& slot = week.Days[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)];
      const int at = kMarksAt + 24 * d + 3 * m;
      data.Byte(at, static_cast<uint8_t>(slot.TempTime / 60));
      data.Byte(at + 1, static_cast<uint8_t>(slot.TempTime % 60));
      data.Byte(at + 2, static_cast<uint8_t>(slot.TempLevel / 25 - 1));
    }
  if (p.BuildRun) weekProgram->Position[0] = tp4->RegisterAddress();
  return tp4;
}

TUsedIO* MakeTHSBlock(TFBProgram* program, const TIOAddress* ref, const std::string& name, const std::string& comment) {
  if (!program) return nullptr;
  const std::string blockName = ref && name.empty() ? "{" + std::to_string(ref->FileValue()) + "}" : name;
  if (TUsedIO* found = FindBlock(program, fbTHS, nullptr, blockName)) return found;
  const int32_t key = ref ? KeyOf(*ref) : -1;
  TUsedIO* ths = AllocateOrRefuse(fbTHS, false, ref ? &key : nullptr, blockName, program, nullptr, false);
  if (!ths) return nullptr;
  ths->Comment = comment;
  return ths;
}
