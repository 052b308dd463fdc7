/*
 * Works out what mouse and menu actions do to an object on a plan, and carries object changes into
 * the plan file. A drag begins with PlanDragPress, which fixes the anchor and the choice between
 * resizing and moving; repeated PlanDragMove calls then use the same TPlanDrag. For a right-click,
 * ObjectBlockType supplies the block type from which PlanPopupFor picks a menu. In the plan file
 * an object consists of an "OBJECTS" entry and a section of its own, and adding or removing deals
 * with both.
 */
#include "plans/PlanEditing.h"

#include <algorithm>

#include "model/FBType.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanObjectType.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

// Integer division drops the remainder: 37 gives 30, -13 gives -10 and -7 gives 0.
int SnapToGrid(int value) { return value / kPlanGrid * kPlanGrid; }

bool InResizeCorner(const TMyOXR_Image& object, int x, int y) {
  // The comparison is strict: in an object 40 wide the corner begins at x = 35, since 34 + 6 only
  // equals the width. Both directions must match.
  return x + kResizeCorner > object.Width && y + kResizeCorner > object.Height;
}

// This is a range test on the type numbers, so a type numbered between otKVL80 and otKVL20 also
// counts as fixed in size.
bool ResizableByMouse(int32_t objectType) { return objectType < otKVL80 || objectType > otKVL20; }

void PlanDragPress(TPlanDrag& drag, const TMyOXR_Image& object, int x, int y) {
  drag.MouseDownX = x;
  drag.MouseDownY = y;
  drag.ResizeMode = ResizableByMouse(object.ObjType) && object.ObjType != otWEB_HREF && InResizeCorner(object, x, y);
}

bool PlanDragMove(TPlanDrag& drag, TMyOXR_Image& object, int x, int y, bool free, int scrollX, int scrollY) {
  if (x == drag.MouseDownX && y == drag.MouseDownY) return false;
  const int dx = x - drag.MouseDownX, dy = y - drag.MouseDownY;
  if (drag.ResizeMode) {
    // While resizing, the object's origin stays put and the pointer's position inside it changes,
    // so the anchor moves along and the next call adds just the new distance. A move leaves the
    // anchor alone, because the object itself follows the pointer.
    drag.MouseDownX += dx;
    drag.MouseDownY += dy;
    object.Width = std::max(object.Width + dx, kMinDragSize);
    object.Height = std::max(object.Height + dy, kMinDragSize);
    return true;
  }
  // The grid holds on the panel, so a scrolled plan keeps the scroll's remainder in plan coordinates.
  int left = object.PlanLeft - scrollX + dx, top = object.PlanTop - scrollY + dy;
  // With PlanLeft 43 and scrollX 3, a pull of 8 gives panel position 48, snapped to 40 and stored
  // as 43: no change. A pull of 12 gives 52, then 50, stored as 53.
  if (!free) {
    left = SnapToGrid(left);
    top = SnapToGrid(top);
  }
  // Compared before the new position is stored, so a pull too short to leave the grid step reports
  // no change.
  const bool moved = left + scrollX != object.PlanLeft || top + scrollY != object.PlanTop;
  object.PlanLeft = left + scrollX;
  object.PlanTop = top + scrollY;
  return moved;
}

int32_t ObjectBlockType(const TMyOXR_Image& object, const THardwareList* hardware, bool running) {
  if (!running || !object.ObjEnabled || !hardware || !ResizableByMouse(object.ObjType) || object.ObjType == otWEB_HREF)
    return 0;
  const TZarizeni* group = HW_FindGroup(hardware, &object.Address, true);
  // The point number is checked before it indexes the group's points.
  if (!group || object.Address.IO() >= kGroupPoints) return 0;
  return group->Points[object.Address.IO()].FBType;
}

TPlanPopup PlanPopupFor(bool designMode, const TMyOXR_Image* object, int32_t blockType) {
  if (!object) return TPlanPopup::None;
  // Design mode is tested before the enabled flag, so a disabled object still gets its design
  // menu.
  if (designMode) return TPlanPopup::Design;
  if (!object->ObjEnabled) return TPlanPopup::None;
  // These types get their menu whatever the block type is, so they are decided before it is looked
  // at.
  if (object->ObjType == otTP4 || object->ObjType == otWEB_HEAT || object->ObjType == otWEB_HEAT_STAT)
    return TPlanPopup::TP4;
  if (blockType == fbSA) return TPlanPopup::SA;
  if (blockType == fbDMR) return TPlanPopup::DMR;
  return TPlanPopup::None;
}

std::string WebLinkPlanKey(std::string_view http) {
  const size_t cut = http.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? http : http.substr(cut + 1);
  // The dot is searched after the path is cut off, so dots in directory names do not count.
  // "plans.old/PLAN2.xml" gives "PLAN2", and "PLAN2.a.xml" gives "PLAN2.a".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

int WebLinkPlanIndex(std::string_view http, const std::vector<std::string>& planKeys) {
  const std::string key = WebLinkPlanKey(http);
  // A link that is empty or ends in a separator names no plan and must not match an empty key in
  // the list.
  if (key.empty()) return -1;
  for (size_t i = 0; i < planKeys.size(); ++i)
    if (SameText(planKeys[i], key)) return int(i);
  return -1;
}

const std::vector<TPaletteEntry>& PaletteEntries() {
  // The table is built on the first call and lives until the program ends, so the pointers
  // FindPaletteEntry returns stay valid.
  static const std::vector<TPaletteEntry> entries = {
      {0, "imgVypinac_NoLang", otSwitch, 0},   {0, "imgZarovka_NoLang", otBulb, 15},
      {0, "imgZarivka_NoLang", otFlourtube, 15}, {0, "imgVentilator_NoLang", otFan, 15},
      {0, "imgTeplomer_NoLang", otThermo, 15}, {0, "imgOutput_NoLang", otOutput, 0},
      {0, "imgDoor_NoLang", otDoor, 0},        {0, "imgTP4_NoLang", otTP4, 0},
      {0, "imgLabel_NoLang", otLabel, 0},      {1, "imgSmoke_NoLang", otSmoke, 0},
      {1, "imgKeyboard_NoLang", otKeyboard, 0}, {1, "imgPIR_NoLang", otPIR, 0},
      {2, "imgKVL2_20_NoLang", otKVL20, 0},    {2, "imgKVL2_40_NoLang", otKVL40, 0},
      {2, "imgKVL2_80_NoLang", otKVL80, 0},
  };
  return entries;
}

const TPaletteEntry* FindPaletteEntry(std::string_view image) {
  for (const TPaletteEntry& e : PaletteEntries())
    if (image == e.Image) return &e;
  return nullptr;
}

// An index of -1 gives panel 0, and one above 2 gives panel 2.
int PalettePanelForIndex(int index) { return index < 1 ? 0 : std::min(index, 2); }

bool AddObjectToPlan(TMemIniFile* plan, const TMyOXR_Image* object, std::vector<std::string>* messages) {
  if (!plan || !object) return false;
  // The name serves as both key and value of the entry. If it cannot be written, the object's
  // section is not attempted.
  if (!plan->WriteString("OBJECTS", object->Name, object->Name)) {
    if (messages) messages->push_back(plan->FileName() + ": [OBJECTS] " + object->Name);
    return false;
  }
  return SaveObjectToPlan(plan, object, messages);
}

void RemoveObjectFromPlan(TMemIniFile& plan, std::string_view name) {
  // Catches entries that hold the name as their value under a different key; the deletion after
  // the loop removes the entry keyed by the name, whatever its value.
  for (const std::string& key : plan.ReadSection("OBJECTS"))
    if (plan.ReadString("OBJECTS", key, "") == name) plan.DeleteKey("OBJECTS", key);
  plan.DeleteKey("OBJECTS", name);
  plan.EraseSection(name);
}

TMyOXR_Image* DuplicatePlanObject(TPlanObjects& objects, const TPlanGraphics& graphics, const TMyOXR_Image& source) {
  TMyOXR_Image* copy = CreatePlanObject(objects, graphics, "", source.ObjType);
  if (!copy) return nullptr;
  CopyPlanObjectProperties(*copy, source);
  // The offset has to come after the properties are copied, because it is added to the source's
  // position.
  copy->PlanLeft += kDuplicateOffset;
  copy->PlanTop += kDuplicateOffset;
  return copy;
}
