#pragma once
// Data records of the points of an IO group, chosen by the group's kind, and the hardware data of
// the few module types that carry one. Event references are event GUID texts (empty = none); point
// references are TIOAddress values (none by default).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "model/IOTypes.h"
#include "model/LeanText.h"

class TDataCNTR_TIM {
 public:
  TDataCNTR_TIM() = default;

  bool CallEventOnValue = false;
  int32_t AutoAction = 0;  // 0 only the event, 1 stop the timer, 2 reset
  uint32_t TestValue = 0;  // a count, or milliseconds for a timer
  int32_t TestCondition = ifGreaterThanOrEqual;
  TLeanText Event;
};

class TDataSYS {
 public:
  TDataSYS() = default;

  TLeanText StartEvent;
  TLeanText MainsLossEvent;
  TLeanText MainsReturnEvent;
  float MainsLevel = 20.0f;
  TLeanText BatteryLowEvent;
  TLeanText BatteryReturnEvent;
  float BatteryLevel = 20.5f;
};

class TDATA_AG {
 public:
  TDATA_AG() = default;

  TLeanText GuardOnEvent;
  TLeanText GuardOffEvent;
  TLeanText AlarmEvent;
  TLeanText RestoreEvent;
  TIOAddress GuardSignalPoint;
  TIOAddress AlarmSignalPoint;
  TIOAddress GuardOnPoint;
  TIOAddress GuardOffPoint;
  TIOAddress RestorePoint;
  bool Fixed = false;  // one of the predefined 24-hour groups; not stored
  bool Vociferous = true;
};

class TDataDI {
 public:
  TDataDI() = default;

  // Capabilities of the hardware input, set by the catalogue; not stored.
  bool CanNegate = false;
  bool CanBalance = false;
  bool CanDoubleBalance = false;

  bool Active = true;
  bool Balanced = false;
  bool Negated = false;
  bool PushDistinction = false;
  bool DoubleBalanced = false;
  TLeanText OnEvent;
  TLeanText OnLongEvent;
  TLeanText OffEvent;
  TLeanText OffLongEvent;
};

class TAITestValue {
 public:
  TAITestValue() = default;

  bool Enabled = false;
  float Hysteresis = 0.0f;
  float Value1 = 0.0f;
  float Value2 = 0.0f;
  int32_t Condition1 = ifEqual;
  int32_t Condition2 = ifEqual;
  int32_t Join = ifAND;
  TLeanText TrueEvent;
  TLeanText FalseEvent;
};

class TDataAI {
 public:
  TDataAI() = default;

  uint8_t InputType = 32;  // the second analog kind sets 0
  uint8_t Filter = 0;      // tenths
  std::array<TAITestValue, 8> Tests;
  TIOAddress DirectControlPoint;
  float MinIn = 2.0f;
  float MaxIn = -2.0f;
  float MinOut = 0.0f;
  float MaxOut = 100.0f;
  bool CheckMin = false;
  bool CheckMax = false;
  float CheckMaxIn = 0.0f;
  float CheckMinIn = 0.0f;
  float CheckMinOut = 0.0f;
  float CheckMaxOut = 0.0f;
};

// Membership bitmap of the output and lighting groups: bit n = group n + 1 (HW_GetBit). A project
// holds thousands of output points, most of them in no group: the 256 bytes are held only once one
// of them is reached for writing; until then the map reads as zeros.
class TGroupMap {
 public:
  using TBytes = std::array<uint8_t, 256>;
  TGroupMap() = default;
  TGroupMap(const TGroupMap& other) : FBytes(other.FBytes ? std::make_unique<TBytes>(*other.FBytes) : nullptr) {}
  TGroupMap& operator=(const TGroupMap& other) {
    if (this != &other) FBytes = other.FBytes ? std::make_unique<TBytes>(*other.FBytes) : nullptr;
    return *this;
  }
  TGroupMap(TGroupMap&&) noexcept = default;
  TGroupMap& operator=(TGroupMap&&) noexcept = default;

  static constexpr std::size_t size() { return std::tuple_size_v<TBytes>; }
  // Whether the bytes are held; a map that is not reads as zeros.
  bool Held() const { return FBytes != nullptr; }
  const uint8_t* data() const { return FBytes ? FBytes->data() : kZeros.data(); }
  uint8_t* data() { return Bytes().data(); }
  uint8_t operator[](std::size_t i) const { return data()[i]; }
  uint8_t& operator[](std::size_t i) { return Bytes()[i]; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size(); }
  bool operator==(const TGroupMap& other) const;

 private:
  static constexpr TBytes kZeros{};
  TBytes& Bytes() {
    if (!FBytes) FBytes = std::make_unique<TBytes>();
    return *FBytes;
  }
  std::unique_ptr<TBytes> FBytes;
};
inline bool TGroupMap::operator==(const TGroupMap& other) const {
  return std::memcmp(data(), other.data(), size()) == 0;
}

class TDataDO {
 public:
  TDataDO() = default;

  TGroupMap Groups{};
  bool Negated = false;
  bool BoilerDelay = false;
  int32_t BoilerDelayMs = 5000;
  TLeanText OnEvent;
  TLeanText OffEvent;
};

class TDataAO {
 public:
  TDataAO() = default;

  float MinLevel = 0.0f;
  float MaxLevel = 100.0f;
  int32_t RampUpMs = 10000;
  int32_t RampDownMs = 10000;
  int32_t LevelChangeMs = 10000;
  int32_t AutoOffMs = 0;
  int32_t DelayedOffMs = 10000;
  int32_t OutputType = 0;
  TGroupMap Groups{};
  TLeanText OnEvent;
  TLeanText OffEvent;
};

class TDataTeplomer {
 public:
  TDataTeplomer() = default;

  float LowTemp = 5.0f;
  float HighTemp = 100.0f;
  float Offset = 0.0f;
  float Hysteresis = 3.0f;
  uint8_t SensorType = 32;
  TLeanText HighOnEvent;
  TLeanText HighOffEvent;
  TLeanText LowOnEvent;
  TLeanText LowOffEvent;
};

class TDataLight {
 public:
  TDataLight() = default;

  uint8_t LowLevel = 255;
  uint8_t HighLevel = 255;
  TLeanText LowEvent;
  TLeanText HighEvent;
  TLeanText MiddleEvent;
};

struct TIRinSlot {
  TLeanText CodeID;  // empty = free slot
  TLeanText Event;
};

class TDataIRin {
 public:
  static constexpr int kSlotCount = 64;
  TDataIRin() = default;

  std::array<TIRinSlot, kSlotCount> Slots;

  // Puts the event for an infrared code into the slot that holds the code, else into the first
  // free one; returns the slot index, -1 when every slot is taken by other codes (nothing changes).
  int AssignCodeEvent(const std::string& codeID, const std::string& event);
};

class TVoiceCommand {
 public:
  static constexpr uint16_t kNoNumber = 0x100;
  static constexpr uint8_t kTopLevel = 255;
  TVoiceCommand() = default;

  uint16_t Number = kNoNumber;  // bits 0-7 the number; bit 8 set while none is assigned
  std::string Caption = "Voice Command";
  TLeanText Event;
  uint8_t Parent = kTopLevel;  // else the low byte of the parent's Number
};

struct TVoiceMessage {
  std::string Text;
  int32_t Number = 0;
};

class TDataVOICE {
 public:
  static constexpr size_t kMaxCommands = 64;
  TDataVOICE() = default;
  // Copies the commands too, not their addresses.
  TDataVOICE(const TDataVOICE& other);
  TDataVOICE& operator=(const TDataVOICE&) = delete;
  TDataVOICE(TDataVOICE&&) = default;
  TDataVOICE& operator=(TDataVOICE&&) = default;

  std::vector<std::unique_ptr<TVoiceCommand>> Commands;
  std::vector<TVoiceMessage> Messages;
  int32_t Language = -1;
  uint8_t Threshold = 3;
  uint8_t QualityInv = 112;  // bitwise complement of the slider position

  // 256 plus the lowest low byte that no message uses yet; -1 when all 256 are taken.
  int32_t NextMessageNumber() const;
};

class TDataCARD {
 public:
  TDataCARD() = default;

  uint8_t Level = 0;
  int32_t LevelCondition = ifGreaterThanOrEqual;
  bool LedOnRead = false;
  bool Impulse = false;
  bool Beep = false;
  bool LoginUser = false;
  int32_t Param = 5;
  TLeanText LevelEvent;
  TLeanText Event2;
};

// Marks a display-value point as having data; it holds nothing and is never stored.
class TDataPTVDisplay {
 public:
  TDataPTVDisplay() = default;
};

// The record slot of a point. IR-out and voice-out points hold no record but their kind number, so
// that they still count as having data.
struct TKindMarker {
  int32_t Kind = 0;
};

// A slot that owns at most one record of one of several kinds (or another small value).
template <class... Alternatives>
class TRecordSlot {
 public:
  using Storage = std::variant<std::monostate, Alternatives...>;

  bool HasData() const { return !std::holds_alternative<std::monostate>(v_); }
  explicit operator bool() const { return HasData(); }

  template <typename T>
  T* As() {
    auto* p = std::get_if<std::unique_ptr<T>>(&v_);
    return p ? p->get() : nullptr;
  }
  template <typename T>
  const T* As() const {
    const auto* p = std::get_if<std::unique_ptr<T>>(&v_);
    return p ? p->get() : nullptr;
  }

  // Replaces whatever the slot held by a new record with its defaults.
  template <typename T>
  T& Emplace() {
    auto rec = std::make_unique<T>();
    T& ref = *rec;
    v_ = std::move(rec);
    return ref;
  }
  void Reset() { v_ = std::monostate{}; }

  const Storage& Value() const { return v_; }

  // The same kind with a copy of the other slot's record, never its address.
  void CopyFrom(const TRecordSlot& other) {
    v_ = std::visit(
        [](const auto& held) -> Storage {
          using THeld = std::decay_t<decltype(held)>;
          if constexpr (TIsUniquePtr<THeld>::value) {
            if (!held) return std::monostate{};
            return std::make_unique<typename THeld::element_type>(*held);
          } else {
            return held;
          }
        },
        other.v_);
  }

 protected:
  template <class T>
  struct TIsUniquePtr : std::false_type {};
  template <class T>
  struct TIsUniquePtr<std::unique_ptr<T>> : std::true_type {};
  Storage v_;
};

class TPointData
    : public TRecordSlot<TKindMarker, std::unique_ptr<TDataCNTR_TIM>, std::unique_ptr<TDataSYS>,
                         std::unique_ptr<TDATA_AG>, std::unique_ptr<TDataDI>, std::unique_ptr<TDataAI>,
                         std::unique_ptr<TDataDO>, std::unique_ptr<TDataAO>, std::unique_ptr<TDataTeplomer>,
                         std::unique_ptr<TDataLight>, std::unique_ptr<TDataIRin>, std::unique_ptr<TDataVOICE>,
                         std::unique_ptr<TDataCARD>, std::unique_ptr<TDataPTVDisplay>> {
 public:
  TPointData() = default;
  // Only where a copy is meant: it copies the record.
  explicit TPointData(const TPointData& other) { CopyFrom(other); }
  TPointData& operator=(const TPointData&) = delete;
  TPointData(TPointData&&) = default;
  TPointData& operator=(TPointData&&) = default;
  // The kind held by a marker entry, 0 when the entry is not a marker.
  int32_t MarkerKind() const {
    const auto* m = std::get_if<TKindMarker>(&v_);
    return m ? m->Kind : 0;
  }
  template <typename T>
  void Attach(std::unique_ptr<T> rec) {
    if (rec)
      v_ = std::move(rec);
    else
      v_ = std::monostate{};
  }
  void SetMarker(int32_t kind) { v_ = TKindMarker{kind}; }
};

class THWData_ZUM2 {
 public:
  THWData_ZUM2() = default;

  bool BeepOnKeyPress = true;
  bool UseHeat = true;
  bool UseAlarm = false;
  bool AutoLogOut = true;  // after 30 s
  bool BeepOnLocking = false;
  bool BeepOnArrivalDelay = true;
};

class THWDataPTV {
 public:
  THWDataPTV() = default;

  TIOAddress InternalThermo;
  TIOAddress ExternalThermo;
};

class THWData : public TRecordSlot<std::unique_ptr<THWData_ZUM2>, std::unique_ptr<THWDataPTV>> {
 public:
  THWData() = default;
  explicit THWData(const THWData& other) { CopyFrom(other); }
  THWData& operator=(const THWData&) = delete;
  THWData(THWData&&) = default;
  THWData& operator=(THWData&&) = default;
};
