#pragma once
// The controller's identification entry: 114 bytes kept as the controller holds them, every
// multi-byte field little-endian. The build fills it, the system setup rewrites the digests and
// the connection dialog and main window read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TIDInfoDigest { Administrator = 0, Configurator = 1, User = 2 };

struct TIDInfo {
  static constexpr std::size_t Size = 114;
  static constexpr std::size_t DigestSize = 20;
  static constexpr std::size_t ProjectIDSize = 20;
  static constexpr std::size_t NameSize = 20;
  static constexpr std::size_t NameMaxLength = NameSize - 1;  // the last byte stays a terminator

  static constexpr std::size_t ProjectIDOffset = 60;
  static constexpr std::size_t NameOffset = 80;
  static constexpr std::size_t TimeOffset = 100;
  static constexpr std::size_t DayOffset = 104;
  static constexpr std::size_t MajorOffset = 108;
  static constexpr std::size_t MinorOffset = 110;
  static constexpr std::size_t ReleaseOffset = 112;

  std::array<uint8_t, Size> Bytes{};

  uint8_t* data() { return Bytes.data(); }
  const uint8_t* data() const { return Bytes.data(); }
  void Clear() { Bytes.fill(0); }

  static constexpr std::size_t DigestOffset(TIDInfoDigest level) {
    return static_cast<std::size_t>(level) * DigestSize;
  }
  std::array<uint8_t, DigestSize> Digest(TIDInfoDigest level) const;
  void SetDigest(TIDInfoDigest level, const std::array<uint8_t, DigestSize>& digest);

  // The project ID fills its 20 bytes; a shorter one is zero-padded, a longer one cut.
  std::string ProjectID() const;
  void SetProjectID(std::string_view id);

  // At most 19 characters, zero-padded; a longer name is cut.
  std::string Name() const;
  void SetName(std::string_view name);

  // Milliseconds since midnight and the day number (1 January of year 1 is day 1) of the build.
  uint32_t TimeMs() const;
  uint32_t Day() const;
  void SetTimeStamp(uint32_t timeMs, uint32_t day);

  uint16_t Major() const;
  uint16_t Minor() const;
  uint16_t Release() const;
  void SetVersion(uint16_t major, uint16_t minor, uint16_t release);
};

static_assert(TIDInfo::DigestOffset(TIDInfoDigest::User) + TIDInfo::DigestSize == TIDInfo::ProjectIDOffset);
static_assert(TIDInfo::ProjectIDOffset + TIDInfo::ProjectIDSize == TIDInfo::NameOffset);
static_assert(TIDInfo::NameOffset + TIDInfo::NameSize == TIDInfo::TimeOffset);
static_assert(TIDInfo::ReleaseOffset + 2 == TIDInfo::Size);
