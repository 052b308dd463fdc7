#pragma once
// Editing the shown plan with the mouse and the design commands, without a window: the grid, the
// resize corner, a drag from the press to the release, which popup menu a right-click opens, where
// a web link leads, the object palette, and adding, duplicating and deleting an object in the plan
// file. The panel hands in positions inside the object and the scroll offset.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/HardwareServices.h"
#include "plans/PlanObject.h"

class TMemIniFile;
class TPlanGraphics;

inline constexpr int kPlanGrid = 10;
inline constexpr int kResizeCorner = 6;
inline constexpr int kMinDragSize = 20;
inline constexpr int kDuplicateOffset = 10;

// Cut toward zero to a multiple of the grid.
int SnapToGrid(int value);
// (x, y) inside the object lies in its resize corner.
bool InResizeCorner(const TMyOXR_Image& object, int x, int y);
// Wall push-button units keep their size under the mouse.
bool ResizableByMouse(int32_t objectType);

// A drag lasts from a left press in design mode to the release; the press decides resize or move.
struct TPlanDrag {
  int32_t MouseDownX = 0;
  int32_t MouseDownY = 0;
  bool ResizeMode = false;
};

// The press at (x, y) inside the object.
void PlanDragPress(TPlanDrag& drag, const TMyOXR_Image& object, int x, int y);
// The pointer at (x, y) inside the object with the left button held; scroll is the plan's offset
// on the panel (the scroll bars' positions). A move snaps the object's panel position to the grid
// unless free; a resize follows the pointer, never below the smallest size. True when the object
// changed.
bool PlanDragMove(TPlanDrag& drag, TMyOXR_Image& object, int x, int y, bool free, int scrollX, int scrollY);

enum class TPlanPopup { None, Design, SA, DMR, TP4 };
// The function-block type serving the object's point, for the manager's popup menus: 0 unless the
// controller runs and the object is enabled and bound to a used group.
int32_t ObjectBlockType(const TMyOXR_Image& object, const THardwareList* hardware, bool running);
// The menu a right-click on the object opens (null: the panel itself).
TPlanPopup PlanPopupFor(bool designMode, const TMyOXR_Image* object, int32_t blockType);

// A web link's command that closes the program.
inline constexpr std::string_view kCloseApplicationLink = "{$COMMAND:Close Application$}";
// The plan a web link names: its file name (after the last "\", "/" or ":") without extension.
std::string WebLinkPlanKey(std::string_view http);
// The index of the plan key equal to the link's target without regard to case, or -1.
int WebLinkPlanIndex(std::string_view http, const std::vector<std::string>& planKeys);

// One image of the object palette: the panel it lies on, its name, the type it makes and the height
// of the value strip drawn above the icon (0: none).
struct TPaletteEntry {
  int Panel;  // 0 STD, 1 EXT, 2 SIM
  const char* Image;
  int32_t Type;
  int Strip;
};
const std::vector<TPaletteEntry>& PaletteEntries();
const TPaletteEntry* FindPaletteEntry(std::string_view image);
// The palette panel the selector's index shows (no selection: the first).
int PalettePanelForIndex(int index);

// Adds the object's "OBJECTS" entry and writes its section; false with messages when that fails.
bool AddObjectToPlan(TMemIniFile* plan, const TMyOXR_Image* object, std::vector<std::string>* messages);
// Removes the object's "OBJECTS" entries and its section.
void RemoveObjectFromPlan(TMemIniFile& plan, std::string_view name);
// A copy of source with a new name, the same type and properties, enabled, without heating-state
// pictures, 10 pixels right and down; null when no object could be made.
TMyOXR_Image* DuplicatePlanObject(TPlanObjects& objects, const TPlanGraphics& graphics, const TMyOXR_Image& source);
