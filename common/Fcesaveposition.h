#pragma once
// Window placement kept in the user's registry ("Software\OXR\<form>", "Software\OXR\<form>\<list>"):
// the stored values, the placement rules as a pure function, and list-view column widths. The
// forms' side is Frm_saveposition.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

struct TPlaceRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TPlaceRect&) const = default;
};

// The window manager's frame around a window's client rectangle.
struct TFrameMargins {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TFrameMargins&) const = default;
};

// The scale a placement was taken at: the screen's device pixel ratio in percent and the
// application font's pixel size. A placement of another pixel ratio is converted; one taken at
// another font size keeps its position and leaves the size the form has for this font.
struct TPlacementScale {
  int PixelRatio = 100;
  int FontSize = 0;  // 0: unknown
  bool operator==(const TPlacementScale&) const = default;
};

enum class TPlacementKey { Missing, Opened, Failed };

// The values read in the order left, top, width, height, WindowState; reading stops at the first
// one that is missing or not an integer, so the later ones are empty too.
struct TStoredPlacement {
  TPlacementKey Key = TPlacementKey::Missing;
  std::optional<int> Left, Top, Width, Height, WindowState;
  std::optional<int> PixelRatio, FontSize;  // missing in placements stored without their scale
};

// All rectangles are client rectangles (inside the frame): what is stored is restored as it was.
struct TPlacementInput {
  TPlaceRect Bounds;             // the form's designed or current bounds
  bool DesignedPosition = true;  // false: the platform places the form, nothing is done
  bool Sizeable = true;          // only a sizeable form takes the stored size
  TStoredPlacement Stored;
  std::optional<TPlaceRect> OwnerMonitor;  // the monitor of the owning form, when owned by one
  int ScreenWidth = 0;                     // primary screen
  int ScreenHeight = 0;
  int DesktopWidth = 0;                    // all monitors
  // The available area of each screen, the primary first. When given, the result lies wholly on
  // one of them: a stored rectangle off every screen, or larger than its screen, is brought back.
  std::vector<TPlaceRect> Screens;
  int MinWidth = 0;  // the form's own minimum size
  int MinHeight = 0;
  TFrameMargins Frame;    // kept on the screen with the client, so that the title bar is reachable
  TPlacementScale Scale;  // the scale now; a stored placement of another scale is converted
};

struct TPlacementResult {
  bool Apply = false;
  TPlaceRect Bounds;
  bool Maximise = false;
  bool operator==(const TPlacementResult&) const = default;
};

TPlacementResult ComputeFormPlacement(const TPlacementInput& in);

std::string FormKeyPath(std::string_view formName);
std::string ListViewKeyPath(std::string_view formName, std::string_view listViewName);

TStoredPlacement ReadStoredPlacement(const TRegistry& registry, std::string_view formName);
// normalBounds are written only when the form's state is normal (0); monitor and state always.
void WriteStoredPlacement(TRegistry& registry, std::string_view formName, const TPlaceRect& normalBounds,
                          int monitor, int windowState, const TPlacementScale& scale = {});

// Widths "C0", "C1", ... up to columnCount; the first missing or damaged value ends the list.
std::vector<int> ReadColumnWidths(const TRegistry& registry, std::string_view formName,
                                  std::string_view listViewName, int columnCount);
void WriteColumnWidths(TRegistry& registry, std::string_view formName, std::string_view listViewName,
                       const std::vector<int>& widths);
