/*
 * Decides where a form opens and keeps its placement and column widths in the registry.
 * ReadStoredPlacement fills the stored part of the input, ComputeFormPlacement turns it into final
 * bounds without touching the registry, and WriteStoredPlacement saves the state for the next run.
 * The computation goes in order from stored or centred values through scale conversion and the
 * owner's monitor to the fit onto a screen, so later steps override earlier ones.
 */
#include "common/Fcesaveposition.h"

#include <algorithm>
#include <cstdint>

namespace {

int64_t OverlapArea(const TPlaceRect& a, const TPlaceRect& b) {
  const int64_t w = std::min<int64_t>(int64_t{a.Left} + a.Width, int64_t{b.Left} + b.Width) - std::max(a.Left, b.Left);
  const int64_t h = std::min<int64_t>(int64_t{a.Top} + a.Height, int64_t{b.Top} + b.Height) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Stored values come from a file the user can edit: a size of 0 or less falls back to the
// designed one, and the whole rectangle goes onto the screen it overlaps most (the primary when
// none), no larger than that screen.
TPlaceRect OntoScreens(TPlaceRect r, const TPlacementInput& in) {
  if (r.Width <= 0) r.Width = in.Bounds.Width;
  if (r.Height <= 0) r.Height = in.Bounds.Height;
  // The minimum is applied before the fit to a screen, so on a screen smaller than the minimum the
  // screen wins.
  r.Width = std::max(r.Width, in.MinWidth);
  r.Height = std::max(r.Height, in.MinHeight);
  if (in.Screens.empty()) return r;
  // the client's room on each screen: the frame around it stays on the screen too
  std::vector<TPlaceRect> rooms;
  for (const TPlaceRect& s : in.Screens)
    rooms.push_back(TPlaceRect{s.Left + in.Frame.Left, s.Top + in.Frame.Top, s.Width - in.Frame.Left - in.Frame.Right,
                               s.Height - in.Frame.Top - in.Frame.Bottom});
  const TPlaceRect* screen = &rooms.front();
  // Starting at 0 with a strict comparison keeps the first screen when nothing overlaps, and the
  // earlier one when two overlap equally.
  int64_t best = 0;
  for (const TPlaceRect& s : rooms)
    if (const int64_t area = OverlapArea(r, s); area > best) {
      best = area;
      screen = &s;
    }
  // The size is cut before the position because the position's upper limit depends on it: in a
  // room 0..1920 a width of 800 allows a left of at most 1120.
  r.Width = std::clamp(r.Width, 1, std::max(1, screen->Width));
  r.Height = std::clamp(r.Height, 1, std::max(1, screen->Height));
  r.Left = std::clamp(r.Left, screen->Left, screen->Left + screen->Width - r.Width);
  r.Top = std::clamp(r.Top, screen->Top, screen->Top + screen->Height - r.Height);
  return r;
}

}  // namespace

TPlacementResult ComputeFormPlacement(const TPlacementInput& in) {
  TPlacementResult r;
  if (!in.DesignedPosition) return r;
  r.Apply = true;
  const int W = in.Bounds.Width;
  const int H = in.Bounds.Height;
  int left = in.Bounds.Left, top = in.Bounds.Top, width = W, height = H, state = 0;
  const TStoredPlacement& s = in.Stored;
  switch (s.Key) {
    case TPlacementKey::Opened:
      left = s.Left.value_or(left);
      top = s.Top.value_or(top);
      width = s.Width.value_or(width);
      height = s.Height.value_or(height);
      state = s.WindowState.value_or(0);
      // Both ratios must be positive before one divides by the other. A left of 300 stored at 200
      // percent becomes 300 * 200 / 100 = 600 at 100 percent; the product is taken in 64 bits so
      // that it cannot overflow.
      if (s.PixelRatio && *s.PixelRatio > 0 && in.Scale.PixelRatio > 0 && *s.PixelRatio != in.Scale.PixelRatio) {
        const auto convert = [&](int v) { return static_cast<int>(int64_t{v} * *s.PixelRatio / in.Scale.PixelRatio); };
        left = convert(left);
        top = convert(top);
        width = convert(width);
        height = convert(height);
      }
      // a size taken at another font fitted other texts: the form keeps the size it has for this one
      if (s.FontSize && *s.FontSize > 0 && in.Scale.FontSize > 0 && *s.FontSize != in.Scale.FontSize) {
        width = W;
        height = H;
      }
      break;
    case TPlacementKey::Missing:
      // Without a stored placement the form is centred on the primary screen: 1920 / 2 - 800 / 2 =
      // 560.
      left = in.ScreenWidth / 2 - W / 2;
      top = in.ScreenHeight / 2 - H / 2;
      break;
    // When the registry could not be loaded the form keeps its own bounds and is not centred.
    case TPlacementKey::Failed:
      break;
  }
  if (in.OwnerMonitor) {
    const TPlaceRect& m = *in.OwnerMonitor;
    // Each axis is checked alone, and only one that starts off the owner's monitor is centred
    // there. For a monitor spanning 1920..3840 and a form 800 wide, a left of 100 becomes 1920 +
    // 960 - 400 = 2480.
    if (left < m.Left || left > m.Left + m.Width) left = m.Left + m.Width / 2 - W / 2;
    if (top < m.Top || top > m.Top + m.Height) top = m.Top + m.Height / 2 - H / 2;
  }
  if (left > in.DesktopWidth) left = in.ScreenWidth / 2 - W / 2;
  if (!in.Sizeable) {
    width = W;
    height = H;
  }
  // Negative positions become 0 first; the fit may then move the form further in, for example to
  // left 8 under a frame 8 wide.
  r.Bounds = OntoScreens(TPlaceRect{left < 0 ? 0 : left, top < 0 ? 0 : top, width, height}, in);
  // Only state 2 maximises; the bounds are filled in all the same.
  r.Maximise = state == 2;
  return r;
}

std::string FormKeyPath(std::string_view formName) { return "Software\\OXR\\" + std::string(formName); }

std::string ListViewKeyPath(std::string_view formName, std::string_view listViewName) {
  return FormKeyPath(formName) + "\\" + std::string(listViewName);
}

TStoredPlacement ReadStoredPlacement(const TRegistry& registry, std::string_view formName) {
  TStoredPlacement s;
  if (registry.LoadFailed()) {
    s.Key = TPlacementKey::Failed;
    return s;
  }
  const std::string key = FormKeyPath(formName);
  if (!registry.KeyExists(key)) return s;
  s.Key = TPlacementKey::Opened;
  // The two arrays run in parallel, and their order decides which values are lost when reading
  // stops early.
  std::optional<int>* values[] = {&s.Left, &s.Top, &s.Width, &s.Height, &s.WindowState};
  const char* names[] = {"left", "top", "width", "height", "WindowState"};
  for (int i = 0; i < 5; ++i) {
    *values[i] = registry.ReadInteger(key, names[i]);
    if (!*values[i]) break;
  }
  // The scale is read outside that chain, so it is present even when a position value was missing.
  s.PixelRatio = registry.ReadInteger(key, "PixelRatio");
  s.FontSize = registry.ReadInteger(key, "FontSize");
  return s;
}

void WriteStoredPlacement(TRegistry& registry, std::string_view formName, const TPlaceRect& normalBounds,
                          int monitor, int windowState, const TPlacementScale& scale) {
  const std::string key = FormKeyPath(formName);
  // In another state the last normal bounds stay stored. The scale is written with them because it
  // describes those numbers, not the current window.
  if (windowState == 0) {
    registry.WriteInteger(key, "left", normalBounds.Left);
    registry.WriteInteger(key, "top", normalBounds.Top);
    registry.WriteInteger(key, "width", normalBounds.Width);
    registry.WriteInteger(key, "height", normalBounds.Height);
    registry.WriteInteger(key, "PixelRatio", scale.PixelRatio);
    registry.WriteInteger(key, "FontSize", scale.FontSize);
  }
  registry.WriteInteger(key, "monitor", monitor);
  registry.WriteInteger(key, "WindowState", windowState);
}

std::vector<int> ReadColumnWidths(const TRegistry& registry, std::string_view formName,
                                  std::string_view listViewName, int columnCount) {
  std::vector<int> widths;
  const std::string key = ListViewKeyPath(formName, listViewName);
  if (!registry.KeyExists(key)) return widths;
  for (int i = 0; i < columnCount; ++i) {
    std::optional<int> w = registry.ReadInteger(key, "C" + std::to_string(i));
    // Stopping at a gap keeps each index equal to its column: with C0 and C2 stored only the width
    // of column 0 is returned.
    if (!w) break;
    widths.push_back(*w);
  }
  return widths;
}

void WriteColumnWidths(TRegistry& registry, std::string_view formName, std::string_view listViewName,
                       const std::vector<int>& widths) {
  const std::string key = ListViewKeyPath(formName, listViewName);
  for (std::size_t i = 0; i < widths.size(); ++i) registry.WriteInteger(key, "C" + std::to_string(i), widths[i]);
}
