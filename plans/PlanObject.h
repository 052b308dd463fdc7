#pragma once
// One object on a floor plan: what the plan file stores of it, its live state, and the picture it
// was last drawn as. The plan panel paints the pictures; no object is a widget of its own.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/IOTypes.h"
#include "plans/HeatStates.h"

struct TMyOXR_Image {
  // The name of the object's section in the plan file, unique in the plan.
  std::string Name;
  // Texts are UTF-8 in memory, whatever the file holds them as.
  std::string ObjName;
  int32_t PlanTop = 50;
  int32_t PlanLeft = 50;
  int32_t Width = 5;
  int32_t Height = 5;
  bool EditPreview = false;  // the object's setup dialog shows it live
  bool NegLogic = false;
  bool ObjEnabled = true;
  bool ShowValue = false;
  bool UserPosValue = true;
  int32_t ObjType = 0;
  TIOAddress Address;
  std::string ObjCaption;
  std::string GUID;
  std::string HTTP;
  std::string ImgOff;
  std::string ImgOn;
  int32_t EventActionType = 0;
  // Live members: the refresh writes them; they are not stored.
  std::string HeatStateText;
  bool State = false;
  float Value = 0.0f;
  int32_t HeatState = 0;
  int32_t FrameWidth = 0;
  int32_t FrameColor = 0;
  int32_t FrameStyle = 0;
  int32_t TextAlign = 0;  // 0 left, 1 right, 2 centred
  int32_t ValueTop = 0;
  int32_t ValueLeft = 0;
  int32_t FontFamily = 0;  // 0 Arial, 1 Times New Roman, 2 Courier New
  int32_t FontHeight = 15;
  int32_t FontColor = 0;  // 0x00BBGGRR
  bool FontBold = false;
  bool FontItalic = false;
  bool FontStrikeOut = false;
  bool FontUnderline = false;
  std::string TxtOn;
  std::string TxtOff;
  TTP4StateSetup HeatStates;

  // As drawn last: the picture, and whether its key colour is see-through.
  QImage Picture;
  bool Transparent = false;
  // Shown over the object in manager mode.
  std::string Hint;
  bool HandCursor = true;
};

// The caption key of the type, or of the object's own type for type 0.
std::string ObjectTypeCaptionKey(const TMyOXR_Image* object, int32_t objectType);

// Copies what duplicating an object takes over: geometry, the stored and live members, the heating
// states' texts; not ObjName, ObjEnabled, HeatStateText nor the heating states' picture names.
void CopyPlanObjectProperties(TMyOXR_Image& target, const TMyOXR_Image& source);

// The objects of the shown plan, in the order they were added, and the order they lie in from
// back to front.
class TPlanObjects {
 public:
  const std::vector<std::unique_ptr<TMyOXR_Image>>& Items() const { return FItems; }
  const std::vector<TMyOXR_Image*>& ZOrder() const { return FZOrder; }
  bool empty() const { return FItems.empty(); }
  size_t size() const { return FItems.size(); }

  TMyOXR_Image* Find(std::string_view name) const;
  // Appended, and laid on top.
  TMyOXR_Image* Add(std::unique_ptr<TMyOXR_Image> object);
  void Remove(const TMyOXR_Image* object);
  void Clear();
  void BringToFront(const TMyOXR_Image* object);
  void SendToBack(const TMyOXR_Image* object);
  // The topmost object whose rectangle holds the plan point, or null.
  TMyOXR_Image* ObjectAt(int planX, int planY) const;

 private:
  std::vector<std::unique_ptr<TMyOXR_Image>> FItems;
  std::vector<TMyOXR_Image*> FZOrder;
};
