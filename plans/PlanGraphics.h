#pragma once
// What drawing plan objects needs again and again: the type icons, each decoded once from the
// program's resources when it is first asked for, and the fonts with their metrics.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

struct TMyOXR_Image;

// The key colour every object picture is filled with first, 0xFFAAFF as a Windows colour value.
inline constexpr uint32_t kPlanKeyColour = 0xFFAAFFu;
inline constexpr int kValueStripHeight = 15;
// An object without an icon, as the main window's label has it.
inline constexpr int kNoIconWidth = 169;
inline constexpr int kNoIconHeight = 25;
// Pictures are drawn at most this large; the plan file keeps larger sizes as they are.
inline constexpr int kMaxDrawnObjectSize = 4096;

// The face a plan file's font family (0 Arial, 1 Times New Roman, 2 Courier New, else Tahoma) is
// drawn with: a free face that scripts/install-deps installs, of the same metrics (Tahoma has none;
// the sans face stands in), named outright so that a picture does not change with whatever else
// the machine maps those names to.
const char* PlanFontFace(int32_t family);

// A Windows colour value (0x00BBGGRR) as a colour.
QColor WindowsColour(uint32_t value);

class TPlanGraphics {
 public:
  TPlanGraphics();
  // The icon an object shows in its state, or null for a type without one.
  const QImage* IconFor(const TMyOXR_Image& object) const;
  // The icon by its resource name below "plans/" ("BITMAP_LAMP_ON"); null when it is missing.
  const QImage* Icon(const std::string& name) const;
  // The size an object of the type gets on creation or resizing: its icon's, with the value strip
  // above it when showValue, or the size of an object without an icon.
  QSize DefaultSize(int32_t objectType, bool showValue) const;

  struct TFontEntry {
    QFont Font;
    QFontMetrics Metrics;
  };
  // The object's font: family, height in pixels and style from its font members.
  const TFontEntry& FontFor(const TMyOXR_Image& object) const;
  // The style bits FontFor keys its fonts by.
  static int FontStyle(const TMyOXR_Image& object);

  // Objects of one look (icon, size, background, frame and text as drawn) share one picture: a
  // plan holds a few kinds of object many times over, and a copy of a QImage shares its pixels
  // until one of the copies is drawn on.
  struct TLook {
    const QImage* Icon = nullptr;
    int Width = 0, Height = 0, Strip = 0;
    bool Transparent = false, Frame = false;
    // The text drawn (empty: none) and what places and colours it.
    std::string Text;
    uint32_t Colour = 0;
    int32_t FontFamily = 0, FontHeight = 0;
    int FontStyle = 0;
    bool UserPlaced = false, Centred = false;
    int32_t TextAlign = 0, ValueTop = 0;
    auto operator<=>(const TLook&) const = default;
  };
  // The picture drawn for the look before, or null.
  const QImage* DrawnLook(const TLook& look) const;
  // Keeps the picture drawn for the look; a large one is not kept.
  void KeepLook(const TLook& look, const QImage& picture) const;

 private:
  // A null image for an icon that could not be read.
  mutable std::map<std::string, QImage> FIcons;
  using TFontKey = std::tuple<int32_t, int32_t, int>;
  mutable std::map<TFontKey, std::unique_ptr<TFontEntry>> FFonts;
  mutable std::map<TLook, QImage> FLooks;
  mutable std::size_t FLookBytes = 0;
};
