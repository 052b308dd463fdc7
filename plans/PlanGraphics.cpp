/*
 * Supplies icons, fonts and finished pictures for drawing plan objects, each kept in a map once
 * made. The const methods fill these maps without a lock, so calls on one instance must not run at
 * the same time. Icons and fonts stay as long as the instance, which keeps pointers to them valid.
 * Pictures can be dropped by a KeepLook, so a pointer from DrawnLook must be used or copied before
 * the next one.
 */
#include "plans/PlanGraphics.h"

#include "plans/PlanObject.h"
#include "plans/PlanObjectType.h"
#include "platform/Resources.h"

#include <algorithm>
#include <iterator>

namespace {
// The names Icon accepts: one that IconName returns but this list lacks would give no icon.
const char* const kIconNames[] = {
    "BITMAP_LAMP_OFF",      "BITMAP_LAMP_ON",      "BITMAP_PIR_OFF",     "BITMAP_PIR_ON",     "BITMAP_OUTPUT_OFF",
    "BITMAP_OUTPUT_ON",     "BITMAP_SMOKESENSOR",  "BITMAP_KEYBOARD",    "BITMAP_THERMOMETER", "BITMAP_SWITCH_OFF",
    "BITMAP_SWITCH_ON",     "BITMAP_FLUORTUBE_OFF", "BITMAP_FLUORTUBE_ON", "BITMAP_FAN_OFF",    "BITMAP_FAN_ON",
    "BITMAP_KVL80",         "BITMAP_KVL40",        "BITMAP_KVL20",       "BITMAP_DOOR_CLOSE", "BITMAP_DOOR_OPEN",
};

// The icon's name for the type, on or off; null for a type without an icon.
const char* IconName(int32_t type, bool on) {
  switch (type) {
    case otBulb: return on ? "BITMAP_LAMP_ON" : "BITMAP_LAMP_OFF";
    case otPIR: return on ? "BITMAP_PIR_ON" : "BITMAP_PIR_OFF";
    case otOutput: return on ? "BITMAP_OUTPUT_ON" : "BITMAP_OUTPUT_OFF";
    case otSmoke: return "BITMAP_SMOKESENSOR";
    case otKeyboard: return "BITMAP_KEYBOARD";
    case otThermo: return "BITMAP_THERMOMETER";
    case otSwitch: return on ? "BITMAP_SWITCH_ON" : "BITMAP_SWITCH_OFF";
    case otFlourtube: return on ? "BITMAP_FLUORTUBE_ON" : "BITMAP_FLUORTUBE_OFF";
    case otFan: return on ? "BITMAP_FAN_ON" : "BITMAP_FAN_OFF";
    case otKVL80: return "BITMAP_KVL80";
    case otKVL40: return "BITMAP_KVL40";
    case otKVL20: return "BITMAP_KVL20";
    case otDoor: return on ? "BITMAP_DOOR_OPEN" : "BITMAP_DOOR_CLOSE";
    default: return nullptr;
  }
}

// A bulb, tube or fan is on from either source: State false with Value 30 counts as on. For a PIR
// or door NegLogic swaps the two icons; other types ignore it.
bool ShownOn(const TMyOXR_Image& o) {
  switch (o.ObjType) {
    case otBulb:
    case otFlourtube:
    case otFan: return o.State || o.Value > 0;
    case otPIR:
    case otDoor: return o.State != o.NegLogic;
    default: return o.State;
  }
}

}  // namespace

const char* PlanFontFace(int32_t family) {
  switch (family) {
    case 0: return "Liberation Sans";
    case 1: return "Liberation Serif";
    case 2: return "Liberation Mono";
    default: return "DejaVu Sans";
  }
}

// The lowest byte is red, the reverse of QRgb: 0xFF0000 gives pure blue. The top byte is dropped.
QColor WindowsColour(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

TPlanGraphics::TPlanGraphics() = default;

const QImage* TPlanGraphics::Icon(const std::string& name) const {
  auto it = FIcons.find(name);
  if (it == FIcons.end()) {
    // Decoded at its first drawing: a start without a plan decodes none.
    if (std::find(std::begin(kIconNames), std::end(kIconNames), name) == std::end(kIconNames)) return nullptr;
    QImage image;
    const auto bytes = GetResource("plans/" + name);
    if (bytes &&
        image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "PNG"))
      image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
      image = QImage();
    // A failed load is kept too, so a missing or broken resource is looked for once and not at
    // each drawing.
    it = FIcons.emplace(name, std::move(image)).first;
  }
  return it->second.isNull() ? nullptr : &it->second;
}

const QImage* TPlanGraphics::IconFor(const TMyOXR_Image& object) const {
  const char* name = IconName(object.ObjType, ShownOn(object));
  return name ? Icon(name) : nullptr;
}

QSize TPlanGraphics::DefaultSize(int32_t objectType, bool showValue) const {
  const char* name = IconName(objectType, false);
  const QImage* icon = name ? Icon(name) : nullptr;
  if (!icon) return QSize(kNoIconWidth, kNoIconHeight);
  return QSize(icon->width(), icon->height() + (showValue ? kValueStripHeight : 0));
}

int TPlanGraphics::FontStyle(const TMyOXR_Image& o) {
  // Bold and underlined gives 1 + 8 = 9. Fonts and looks are both told apart by this number, so a
  // new style needs a bit of its own.
  return (o.FontBold ? 1 : 0) | (o.FontItalic ? 2 : 0) | (o.FontStrikeOut ? 4 : 0) | (o.FontUnderline ? 8 : 0);
}

const TPlanGraphics::TFontEntry& TPlanGraphics::FontFor(const TMyOXR_Image& o) const {
  const TFontKey key{o.FontFamily, o.FontHeight, FontStyle(o)};
  auto it = FFonts.find(key);
  if (it != FFonts.end()) return *it->second;
  QFont font(PlanFontFace(o.FontFamily));
  // A height of 0 or less would make the painter's font invalid; the smallest readable one stands in.
  font.setPixelSize(std::clamp(o.FontHeight, 1, kMaxDrawnObjectSize));
  font.setBold(o.FontBold);
  font.setItalic(o.FontItalic);
  font.setStrikeOut(o.FontStrikeOut);
  font.setUnderline(o.FontUnderline);
  auto entry = std::make_unique<TFontEntry>(TFontEntry{font, QFontMetrics(font)});
  return *FFonts.emplace(key, std::move(entry)).first->second;
}

const QImage* TPlanGraphics::DrawnLook(const TLook& look) const {
  // TLook compares all its members, so whatever changes the pixels must be one of them, or an
  // object would get another's picture.
  auto it = FLooks.find(look);
  return it == FLooks.end() ? nullptr : &it->second;
}

void TPlanGraphics::KeepLook(const TLook& look, const QImage& picture) const {
  // Enough for the kinds of a plan and the values a refresh shows; odd large objects are drawn
  // each time.
  constexpr int kLargestKept = 256;
  constexpr std::size_t kMostBytesKept = std::size_t(4) << 20;
  if (picture.isNull() || picture.width() > kLargestKept || picture.height() > kLargestKept) return;
  const auto bytes = static_cast<std::size_t>(picture.sizeInBytes());
  // At the limit the whole store is emptied instead of picking old entries. A 256 by 256 picture
  // of 4 bytes a pixel takes 262144 bytes, so 16 of them fill the 4 MiB and the next starts
  // afresh.
  if (FLookBytes + bytes > kMostBytesKept) {
    FLooks.clear();
    FLookBytes = 0;
  }
  // A look kept again replaces a picture of the same size, whose bytes are already counted.
  if (FLooks.insert_or_assign(look, picture).second) FLookBytes += bytes;
}
