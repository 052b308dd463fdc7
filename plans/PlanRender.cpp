/*
 * Draws a plan object into its own Picture, marks the selected one and puts values into texts.
 * RenderPlanObject looks up the group if the caller gives none and calls Draw, which works out
 * icon, text, colour and frame, gathers them in a TLook and paints only when TPlanGraphics has no
 * picture for it. SelectPlanObject paints its marks over the finished Picture, so the object must
 * have been drawn before, and its next successful render wipes them.
 */
#include "plans/PlanRender.h"

#include <QPainter>
#include <algorithm>
#include <exception>

#include "model/Hardware.h"
#include "model/HardwareData.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
constexpr std::string_view kPlaceholder = "{$VAL$}";
constexpr uint32_t kRed = 255;
constexpr uint32_t kBlue = 16711680;

bool Digital(const TZarizeni* group) { return group && (group->Kind == ikDI || group->Kind == ikDO); }

// Colour of a thermometer's value: red above the point's upper limit, blue below its lower one.
QColor ThermometerColour(const TMyOXR_Image& o, const TZarizeni* group) {
  if (!group || group->Kind != ikTHERM || o.Address.IO() >= group->Points.size()) return Qt::black;
  const TDataTeplomer* data = group->Points[o.Address.IO()].Data.As<TDataTeplomer>();
  if (!data) return Qt::black;
  // A value on a limit stays black: with limits 5 and 30, 30 is black and 31 is red.
  if (o.Value > data->HighTemp) return WindowsColour(kRed);
  if (o.Value < data->LowTemp) return WindowsColour(kBlue);
  return Qt::black;
}

bool NeedsFrame(const TMyOXR_Image& o, bool unbound) {
  // The red frame marks an object that lacks what its type lives on: a caption for a label, a
  // caption or picture for a link, a GUID for the time program types, and for the rest an address
  // whose group was found.
  switch (o.ObjType) {
    case otLabel: return o.ObjCaption.empty();
    case otWEB_HREF: return o.ObjCaption.empty() && o.ImgOn.empty();
    case otTP4:
    case otWEB_HEAT:
    case otWEB_HEAT_STAT: return o.GUID.empty();
    default: return unbound;
  }
}

void Draw(TMyOXR_Image& o, bool resize, const TZarizeni* g, const TPlanRenderContext& c) {
  const QImage* icon = c.Graphics ? c.Graphics->IconFor(o) : nullptr;
  const bool textDrawn = o.ShowValue || o.UserPosValue || AlwaysShowsText(o.ObjType);
  const int strip = o.ShowValue ? kValueStripHeight : 0;
  if (resize) {
    o.Width = icon ? icon->width() : kNoIconWidth;
    o.Height = icon ? icon->height() + strip : kNoIconHeight;
  }
  // Limits the drawing and not the object; the lower bound keeps a Width of 0 from giving a null
  // image.
  const int w = std::clamp(o.Width, 1, kMaxDrawnObjectSize);
  const int h = std::clamp(o.Height, 1, kMaxDrawnObjectSize);
  o.Transparent = !c.DesignMode || o.EditPreview;

  std::string caption;
  if (o.ObjType == otTP4 || o.ObjType == otWEB_HEAT_STAT)
    caption = o.ObjCaption + " : " + o.HeatStateText;
  else
    caption = FormatObjectValueText(o.ObjCaption, g, &o);
  std::string shown = caption;
  const bool bound = !o.Address.IsNone();
  QColor colour = WindowsColour(static_cast<uint32_t>(o.FontColor));
  if (bound && (o.ShowValue || o.UserPosValue)) {
    if (o.ObjType == otSwitch) shown = FormatObjectValueText(o.State ? o.TxtOn : o.TxtOff, g, &o);
    // These four types show their number in place of the caption: a fan at 42.5 shows "42.5%" and
    // at 0 nothing, while a thermometer shows 0 as well.
    if (o.ObjType == otBulb || o.ObjType == otFan || o.ObjType == otFlourtube || o.ObjType == otThermo) {
      shown.clear();
      if (o.ObjType == otThermo) {
        shown = FormatFixed(o.Value, 1) + " \u00B0C";
        colour = ThermometerColour(o, g);
      } else if (o.Value > 0) {
        shown = FormatFixed(o.Value, 1) + "%";
      }
      // Comes last so that a DI or DO group, which has only on and off, shows no number for any of
      // the four.
      if (Digital(g)) shown.clear();
    }
  }
  const bool drawsText = textDrawn && !shown.empty() && c.Graphics;
  const bool frame = NeedsFrame(o, !bound || !g);
  const bool centred =
      o.ObjType == otTP4 || o.ObjType == otLabel || o.ObjType == otWEB_HREF || o.ObjType == otWEB_HEAT_STAT;
  TPlanGraphics::TLook look{icon, w, h, strip, o.Transparent, frame};
  // The text members are filled only when text is drawn, so objects without text share a picture
  // whatever their fonts are.
  if (drawsText) {
    look.Text = shown;
    look.Colour = colour.rgb();
    look.FontFamily = o.FontFamily;
    look.FontHeight = o.FontHeight;
    look.FontStyle = TPlanGraphics::FontStyle(o);
    look.UserPlaced = o.UserPosValue;
    look.Centred = centred;
    look.TextAlign = o.TextAlign;
    look.ValueTop = o.ValueTop;
  }
  if (c.Graphics) {
    if (const QImage* drawn = c.Graphics->DrawnLook(look)) {
      // The copy shares the kept pixels. Painting on it, as SelectPlanObject does, first gives the
      // object pixels of its own, so the kept picture stays unmarked.
      o.Picture = *drawn;
      return;
    }
  }
  if (o.Picture.width() != w || o.Picture.height() != h || o.Picture.format() != QImage::Format_ARGB32_Premultiplied)
    o.Picture = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  o.Picture.fill(o.Transparent ? QColor(Qt::transparent) : WindowsColour(kPlanKeyColour));
  // A painter on the picture itself would leave its paint engine there for the picture's life, a few
  // kilobytes for each of hundreds of objects: it paints through a view of the same pixels.
  QImage canvas(o.Picture.bits(), w, h, o.Picture.bytesPerLine(), o.Picture.format());
  QPainter p(&canvas);
  if (icon) p.drawImage(QRect(0, strip, w, h - strip), *icon);
  if (drawsText) {
    const auto& font = c.Graphics->FontFor(o);
    const QString text = QString::fromStdString(shown);
    const int tw = font.Metrics.horizontalAdvance(text);
    const int th = font.Metrics.height();
    int x = w / 2 - tw / 2;
    int y = 0;
    bool inStrip = strip > 0;
    // A text 40 wide on an object 100 wide starts at 0, at 60 for TextAlign 1 and at 30 for
    // TextAlign 2. It may lie over the icon, so it is not clipped to the strip.
    if (o.UserPosValue) {
      x = o.TextAlign == 1 ? w - tw : o.TextAlign == 2 ? x : 0;
      y = o.ValueTop;
      inStrip = false;
    } else if (centred) {
      y = h / 2 - th / 2;
      inStrip = false;
    }
    p.save();
    // A font taller than the strip, or one that hangs lower, must not draw into the icon.
    if (inStrip) p.setClipRect(QRect(0, 0, w, strip));
    p.setFont(font.Font);
    p.setPen(colour);
    // drawText takes the baseline, so the ascent turns the top edge y into it.
    p.drawText(x, y + font.Metrics.ascent(), text);
    p.restore();
  }
  if (frame) {
    p.setPen(QPen(WindowsColour(kRed), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPoint corners[] = {{1, 2}, {w - 2, 2}, {w - 2, h - 2}, {2, h - 2}, {2, 1}};
    p.drawPolyline(corners, 5);
  }
  p.end();
  if (c.Graphics) c.Graphics->KeepLook(look, o.Picture);
}
}  // namespace

TZarizeni* FindObjectGroup(const TPlanRenderContext& context, const TMyOXR_Image& object) {
  if (!context.Hardware || object.Address.IsNone()) return nullptr;
  return HW_FindGroup(context.Hardware, &object.Address, true);
}

void RenderPlanObject(TMyOXR_Image* object, bool resize, const TZarizeni* group, const TPlanRenderContext& context) {
  if (!object) return;
  if (!group) group = FindObjectGroup(context, *object);
  try {
    Draw(*object, resize, group, context);
  } catch (const std::exception&) {
    // The object keeps what was drawn of it; one bad object must not stop the plan's refresh.
  }
}

void SelectPlanObject(TMyOXR_Image*& selected, TMyOXR_Image* object, TPlanObjects* objects,
                      const TPlanRenderContext& context) {
  // Redraws the old selection to remove its marks. This must come before the new marks, since
  // object may be the same one, and selected must still point to a living object.
  if (selected) RenderPlanObject(selected, false, nullptr, context);
  selected = object;
  // An object not drawn yet becomes the selection but gets no marks and is not raised.
  if (!object || object->Picture.isNull()) return;
  QImage& pic = object->Picture;
  const QRgb corner = pic.pixel(0, 0);
  // A see-through picture with a visible top left pixel takes that pixel's colour as its key and
  // clears it everywhere. This has to happen before the marks, which paint that corner black.
  if (object->Transparent && qAlpha(corner) != 0) {
    for (int y = 0; y < pic.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(pic.scanLine(y));
      for (int x = 0; x < pic.width(); ++x)
        if (line[x] == corner) line[x] = 0;
    }
  }
  const int w = pic.width(), h = pic.height();
  QPainter p(&pic);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  const QPoint frame[] = {{2, 2}, {w - 3, 2}, {w - 3, h - 3}, {2, h - 3}, {2, 2}};
  p.drawPolyline(frame, 5);
  p.fillRect(QRect(0, 0, 5, 5), Qt::black);
  p.fillRect(QRect(w - 5, 0, 5, 5), Qt::black);
  p.fillRect(QRect(w - 5, h - 5, 5, 5), Qt::black);
  p.fillRect(QRect(0, h - 5, 5, 5), Qt::black);
  if (objects) objects->BringToFront(object);
}

std::string FormatObjectValueText(std::string_view text, const TZarizeni* group, const TMyOXR_Image* object) {
  if (!group || !object || text.find(kPlaceholder) == std::string_view::npos) return std::string(text);
  std::string value;
  // In a digital group "Lamp {$VAL$}" with State true gives "Lamp ON" unless TxtOn holds another
  // word; in other groups a Value of 21.5 gives "Lamp 21.5".
  if (Digital(group))
    value = object->State ? (object->TxtOn.empty() ? "ON" : object->TxtOn)
                          : (object->TxtOff.empty() ? "OFF" : object->TxtOff);
  else
    value = FormatFixed(object->Value, 1);
  return ReplaceString(text, kPlaceholder, value);
}

std::string FormatObjectValueScript(std::string_view text, const TZarizeni* group, std::string_view expression) {
  if (!group) return std::string(text);
  // Builds a script expression that joins the pieces: the text "T {$VAL$} C" with the expression v
  // becomes 'T '+v+' C'. Without a group the text comes back unquoted.
  const std::string quoted = "'" + std::string(text) + "'";
  return ReplaceString(quoted, kPlaceholder, "'+" + std::string(expression) + "+'");
}
