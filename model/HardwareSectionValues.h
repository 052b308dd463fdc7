#pragma once
// The stored values of one module section, found in one walk over its keys and filed by what each
// key names. A load then asks nothing of the section for the keys it does not hold, which are most
// of those a load could ask for: the points never saved, the unused voice and infrared slots.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Hardware.h"
#include "platform/IniFile.h"

namespace hwfile {

// "<key>", "<key>_Caption", "<key>_HWData", "<key>_SCADA_IN", "<key>_SCADA_OUT".
enum class TModuleKey : uint8_t { Header, Caption, HWData, ScadaIn, ScadaOut, Count };
// "<key>_ZA<slot>" followed by nothing, "_Caption" or "_SCADA".
enum class TGroupKey : uint8_t { Header, Caption, Scada, Count };
// "<key>_ZA<slot>_IO<n>" followed by "_Caption", "_SCADA", "_PAR1", "_Events", "_PAR2" or "_PAR3".
enum class TPointKey : uint8_t { Caption, Scada, Par1, Events, Par2, Par3, Count };
// The numbered keys of a point: "_PARX<i>" (i 0-7), "_Events<i>" (0-31), "_Voice<i>" and
// "_VoiceCMD<i>" (0-63).
enum class TPointList : uint8_t { Tests, EventPairs, Voice, VoiceCmd, Count };

class TModuleSectionValues {
 public:
  TModuleSectionValues();

  // Files the keys of the section that a module of this key reads, forgetting the last section's.
  // Keys compare without ASCII case, numbers in them as the save writes them; a key met twice
  // counts the first time, as a lookup finds it. The values stay valid while the INI object is
  // unchanged.
  void Read(const TMemIniFile::TSectionView& section, std::string_view moduleKey);

  // The stored value, or null when the section lacks the key.
  const std::string_view* Module(TModuleKey k) const { return FModule[static_cast<std::size_t>(k)]; }
  const std::string_view* Group(int slot, TGroupKey k) const;
  const std::string_view* Point(int slot, int n, TPointKey k) const;
  const std::string_view* List(int slot, int n, TPointList list, int i) const;

 private:
  static constexpr std::size_t kModuleKeys = static_cast<std::size_t>(TModuleKey::Count);
  static constexpr std::size_t kGroupKeys = static_cast<std::size_t>(TGroupKey::Count);
  static constexpr std::size_t kPointKeys = static_cast<std::size_t>(TPointKey::Count);
  static constexpr std::size_t kPoints = kModuleGroupSlots * kGroupPoints;
  static constexpr std::size_t kListSlots = 8 + 32 + 64 + 64;
  static constexpr int16_t kNoBlock = -1;

  void Clear();
  void File(std::string_view tail, const std::string_view* value);
  void FilePoint(std::size_t point, std::string_view tail, const std::string_view* value);
  void Put(const std::string_view*& slot, const std::string_view* value) {
    if (!slot) slot = value;
  }
  void PutPoint(std::size_t point, TPointKey k, const std::string_view* value);
  void PutList(std::size_t point, TPointList list, int i, const std::string_view* value);
  void Touch(std::size_t point);

  std::array<const std::string_view*, kModuleKeys> FModule{};
  std::array<const std::string_view*, kModuleGroupSlots * kGroupKeys> FGroups{};
  std::vector<const std::string_view*> FPoints;  // kPointKeys a point, point = slot * 64 + n
  std::vector<uint8_t> FTouched;                 // the point has something filed
  std::vector<uint16_t> FTouchedList;            // which, to forget them again
  // A point's numbered keys, in blocks of kListSlots given out to the points that have any.
  std::vector<int16_t> FListBlock;
  std::vector<const std::string_view*> FLists;
  std::size_t FBlocksUsed = 0;
};

}  // namespace hwfile
