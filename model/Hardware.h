#pragma once
// The hardware model of a project: modules on the buses, their IO groups and the points of each
// group with their data records.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/HardwareData.h"
#include "model/IOTypes.h"
#include "model/LeanText.h"
#include "common/TextProvider.h"

constexpr int32_t mtSystemModule = 0x9FFF;
constexpr int kModuleGroupSlots = 10;
constexpr int kGroupPoints = 64;

class TIOZarizeni {
 public:
  TIOZarizeni() = default;
  // Only where a copy is meant (a module copied whole): the copy has its own record.
  explicit TIOZarizeni(const TIOZarizeni&) = default;
  TIOZarizeni& operator=(const TIOZarizeni&) = delete;
  TIOZarizeni(TIOZarizeni&&) = default;
  TIOZarizeni& operator=(TIOZarizeni&&) = default;

  // Ordered so that no padding falls between the members: a project holds thousands of points.
  TPointData Data;
  std::string Caption;
  std::string ImageName;
  TLeanText ScadaName;  // nearly always empty: one pointer
  TLeanText TagName;  // empty = the group's NamePrefix
  int32_t FBType = 0;  // TFBType of the serving block, 0 = none
  int32_t FBAddress = 0;
  int32_t Number = -1;  // -1 = index + 1
  bool Changed = false;
  bool Scada = false;
  bool Absent = true;
  bool Shown = false;
};

// The points of a group, each built when it is first reached: most groups use a few of their 64,
// and a project holds thousands of groups, which would otherwise cost building and freeing 64
// points each. A point not yet built is a default one; reaching it, even through a const group,
// builds it, so that a point keeps one address for the group's life, and two threads reaching it
// at once get the same point.
class TGroupPoints {
 public:
  TGroupPoints() = default;
  ~TGroupPoints();
  // Copies the points the other group has built, and only those.
  explicit TGroupPoints(const TGroupPoints& other);
  TGroupPoints& operator=(const TGroupPoints&) = delete;
  TGroupPoints(TGroupPoints&& other) noexcept;
  TGroupPoints& operator=(TGroupPoints&& other) noexcept;

  // n in 0-63.
  TIOZarizeni& operator[](std::size_t n) { return At(n); }
  const TIOZarizeni& operator[](std::size_t n) const { return At(n); }
  static constexpr std::size_t size() { return kGroupPoints; }

  // Walks the 64 points in order, building each it reaches.
  template <class Points, class Point>
  class TIterator {
   public:
    TIterator(Points* points, std::size_t n) : FPoints(points), FN(n) {}
    Point& operator*() const { return (*FPoints)[FN]; }
    Point* operator->() const { return &(*FPoints)[FN]; }
    TIterator& operator++() {
      ++FN;
      return *this;
    }
    bool operator==(const TIterator& other) const { return FN == other.FN; }

   private:
    Points* FPoints;
    std::size_t FN;
  };
  using iterator = TIterator<TGroupPoints, TIOZarizeni>;
  using const_iterator = TIterator<const TGroupPoints, const TIOZarizeni>;
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // The point when it has been built, else null: it then reads as a default point (absent, not
  // shown, no data), and a scan can pass it without building it.
  const TIOZarizeni* Built(std::size_t n) const { return n < FFirstCount ? &FFirst[n] : Later(n); }
  // Builds points 0 to count-1 together, for a new group that is about to set them.
  void BuildFirst(std::size_t count);

 private:
  using TLater = std::atomic<TIOZarizeni*>;
  TIOZarizeni& At(std::size_t n) const {
    if (n < FFirstCount) return FFirst[n];
    TIOZarizeni* p = Later(n);
    return p ? *p : Build(n);
  }
  TIOZarizeni* Later(std::size_t n) const {
    const TLater* later = FLater.load(std::memory_order_acquire);
    return later ? later[n - FFirstCount].load(std::memory_order_acquire) : nullptr;
  }
  TIOZarizeni& Build(std::size_t n) const;
  void Free();
  // A project holds thousands of groups: a group keeps the pointers of the points after the first
  // ones only once one of those is reached.
  std::unique_ptr<TIOZarizeni[]> FFirst;  // points 0 to FFirstCount-1, built together
  mutable std::atomic<TLater*> FLater{nullptr};  // points FFirstCount to 63, null until built
  uint8_t FFirstCount = 0;
};

class TZarizeni {
 public:
  // count 0-64; ikKEY and ikCARD take their byte sizes from it but have one point only.
  TZarizeni(int32_t kind, int32_t count);
  explicit TZarizeni(const TZarizeni&) = default;
  TZarizeni& operator=(const TZarizeni&) = delete;
  TZarizeni(TZarizeni&&) = default;
  TZarizeni& operator=(TZarizeni&&) = default;

  int32_t Kind;
  std::string Caption;
  bool Used = false;
  bool Changed = false;  // edited in the device manager; not stored
  uint8_t InputSize = 0;
  uint8_t OutputSize = 0;
  TGroupPoints Points;
  int32_t Area = paR;
  bool AlwaysUsed = false;
  bool UsedLocked = false;
  int32_t Address = -1;
  int8_t Bit = -1;
  std::string ImageName;
  std::string ImageType;
  bool ImageTyped = false;
  int32_t LinkedGroup = -1;
  std::string CaptionKey;
  bool CaptionByKey = false;
  uint8_t OptionBits = 0;
  uint8_t ManualBits = 0;
  bool Scada = false;
  std::string ScadaAlias;
  uint8_t Count = 0;
  bool SensorSetup = false;
  std::string NamePrefix;
  bool Described = true;
};

class THardware_Module {
 public:
  // Builds the module with its catalogue entry. texts supplies the translated shared texts some
  // entries use (null: the keys themselves).
  THardware_Module(int32_t typeCode, int32_t busAddress, uint16_t moduleID,
                   TGlobalTextProvider* texts = nullptr);
  // A deep copy: its own groups, points and records.
  explicit THardware_Module(const THardware_Module& other);
  THardware_Module& operator=(const THardware_Module&) = delete;
  THardware_Module(THardware_Module&&) = default;
  THardware_Module& operator=(THardware_Module&&) = default;

  std::string Caption;
  int32_t TypeCode = 0;
  int32_t BusAddress = 0;
  uint8_t Line = 0;
  uint8_t MasterIndex = 0;
  bool Changed = false;
  std::array<std::unique_ptr<TZarizeni>, kModuleGroupSlots> Groups;
  THWData HWData;
  uint16_t ModuleID = 0;
  std::string IniSection;
  std::string IniKey;
  bool ScadaInputs = false;
  bool ScadaOutputs = false;
  std::string ScadaInputsAlias;
  std::string ScadaOutputsAlias;
  bool DeclareByGroupType = true;
  int32_t BusCost = 0;
};

// The SCADA name of point n when it has one, else its caption; empty for an index outside 0-63.
std::string HW_GetIOName(const TZarizeni& group, int n);

// Bit n is bit n mod 8 of byte n div 8 (n >= 0).
int HW_GetBit(const uint8_t* bytes, int n);
void HW_SetBit(uint8_t* bytes, int n, int value);
// The same on a group-membership map; a bit outside the map reads 0 and is never written.
int HW_GetBit(const TGroupMap& map, int n);
void HW_SetBit(TGroupMap& map, int n, int value);
// The first set bit of the map at n or after it, -1 when there is none; walking a map with it visits
// its set bits in ascending order without testing each of its 2,048 bits.
int HW_NextBit(const TGroupMap& map, int n);
