/*
 * Keeps a plan's objects in two lists: FItems owns them in the order added, and FZOrder borrows
 * the same pointers from back to front. Add, Remove and Clear change both together; an object
 * missing from one list would be lost to hit tests or leave a pointer to freed memory.
 */
#include "plans/PlanObject.h"

#include <algorithm>

#include "plans/PlanObjectType.h"
#include "platform/TextUtils.h"

std::string ObjectTypeCaptionKey(const TMyOXR_Image* object, int32_t objectType) {
  if (objectType == 0 && object) objectType = object->ObjType;
  return ObjectTypeCaptionKey(objectType);
}

void CopyPlanObjectProperties(TMyOXR_Image& target, const TMyOXR_Image& source) {
  // Copies everything and then puts back what the target must keep, so a member added to
  // TMyOXR_Image is copied unless it is saved here as well.
  const std::string name = target.Name;
  const std::string objName = target.ObjName;
  const bool enabled = target.ObjEnabled;
  const std::string heatStateText = target.HeatStateText;
  const auto images = target.HeatStates.Images;
  const QImage picture = target.Picture;
  const bool transparent = target.Transparent;
  const std::string hint = target.Hint;
  const bool hand = target.HandCursor;
  target = source;
  target.Name = name;
  target.ObjName = objName;
  target.ObjEnabled = enabled;
  target.HeatStateText = heatStateText;
  target.HeatStates.Images = images;
  target.Picture = picture;
  target.Transparent = transparent;
  target.Hint = hint;
  target.HandCursor = hand;
}

TMyOXR_Image* TPlanObjects::Find(std::string_view name) const {
  for (const auto& item : FItems)
    if (SameText(item->Name, name)) return item.get();
  return nullptr;
}

TMyOXR_Image* TPlanObjects::Add(std::unique_ptr<TMyOXR_Image> object) {
  TMyOXR_Image* raw = object.get();
  FItems.push_back(std::move(object));
  FZOrder.push_back(raw);
  return raw;
}

void TPlanObjects::Remove(const TMyOXR_Image* object) {
  // The borrowed pointer goes first, then the object is destroyed; the caller's own pointer is
  // dead afterwards.
  std::erase(FZOrder, object);
  std::erase_if(FItems, [&](const auto& item) { return item.get() == object; });
}

void TPlanObjects::Clear() {
  FZOrder.clear();
  FItems.clear();
}

void TPlanObjects::BringToFront(const TMyOXR_Image* object) {
  auto it = std::find(FZOrder.begin(), FZOrder.end(), object);
  // The others keep their order: bringing 2 to the front of 1, 2, 3, 4 gives 1, 3, 4, 2.
  if (it != FZOrder.end()) std::rotate(it, it + 1, FZOrder.end());
}

void TPlanObjects::SendToBack(const TMyOXR_Image* object) {
  auto it = std::find(FZOrder.begin(), FZOrder.end(), object);
  if (it != FZOrder.end()) std::rotate(FZOrder.begin(), it, it + 1);
}

TMyOXR_Image* TPlanObjects::ObjectAt(int planX, int planY) const {
  for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
    const TMyOXR_Image* o = *it;
    // The right and bottom edges lie outside: Left 50 with Width 20 covers 50 to 69.
    if (planX >= o->PlanLeft && planY >= o->PlanTop && planX < o->PlanLeft + o->Width && planY < o->PlanTop + o->Height)
      return *it;
  }
  return nullptr;
}
