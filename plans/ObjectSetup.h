#pragma once
// The object setup dialog without its window: the type list, which controls each type shows, the
// values the dialog loads from an object (limited to its fields' ranges) and copies back, the
// size a new object gets, the plan links and the stepping between objects.
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/Timeprograms.h"
#include "model/HardwareServices.h"
#include "plans/PlanObject.h"

class TPlanGraphics;
class TLanguage;

struct TObjectTypeRow {
  std::string Text;
  int32_t Type = 0;  // 0: a group header
  bool Header = false;
};
// The type list: the headers STD, EXT, SIM and WWW with the types under them.
std::vector<TObjectTypeRow> ObjectSetupTypeRows(TLanguage& language);
// The row of the type, -1 when the list does not offer it.
int ObjectSetupTypeRow(const std::vector<TObjectTypeRow>& rows, int32_t objectType);

struct TObjectTypeControls {
  bool Picture = true;
  bool Point = true;
  bool Caption = false;
  bool Link = false;
  bool TimeProgram = false;
  bool NegLogic = false;
};
TObjectTypeControls ObjectSetupControls(int32_t objectType);
// The resource picture the type list shows for the type, empty for one without.
std::string ObjectSetupPictureName(int32_t objectType);
// A new object's size when its type is picked: the picture's, or 169 x 25 without a shown picture.
QSize NewObjectSetupSize(int32_t objectType, const TPlanGraphics& graphics);

// What the dialog edits. The values of the pages it does not show ride along as they were loaded.
struct TObjectSetupValues {
  int32_t ObjType = 0;
  TIOAddress Address;
  std::string ObjCaption, HTTP, GUID, ObjName;
  bool NegLogic = false;
  bool ObjEnabled = true;
  bool SetDefaultSize = false;
  int32_t Top = 40, Left = 40, Width = 40, Height = 15;
  bool ShowValue = false, UserPosValue = false;
  int32_t ValueTop = 5, ValueLeft = 0, FontFamily = 0, FontHeight = 15, FontColor = 0, TextAlign = 2;
  bool FontBold = false, FontItalic = false, FontStrikeOut = false, FontUnderline = false;
  int32_t FrameWidth = 0, FrameColor = 0, FrameStyle = 0;
  std::string TxtOn, TxtOff, ImgOn, ImgOff;
  TTP4StateSetup HeatStates;
};
// The values as the dialog's fields hold them: position 0 to 65535, size 15 to 800, font height 5
// to 200, frame width 0 to 10, both value flags as the user-position choice.
TObjectSetupValues LoadObjectSetup(const TMyOXR_Image& object);

// Copies the values into the object. A time-program type drops the point and takes the chosen
// program's GUID (and, for the time program itself, its caption); picture names are kept as they
// are, also those naming no library file.
void ApplyObjectSetupValues(TMyOXR_Image& object, const TObjectSetupValues& values, const TCasovyProgram* program);

// The temperature programs the time-program list offers, in their order.
std::vector<const TCasovyProgram*> ObjectSetupPrograms(const TTimeProgList& programs);

// A plan link: the plan's caption and its web page's file name.
struct TPlanLink {
  std::string Caption;
  std::string HTTP;
};
TPlanLink PlanLinkFor(const std::string& key, const std::string& caption);

// The object the arrows step to from index (-1: none), wrapping at both ends; -1 for no objects.
int StepObjectIndex(int index, int step, int count);

// The point's text in the dialog: module, unit and point, "?????" for a reference that no longer
// resolves, empty for none.
std::string ObjectSetupPointText(const THardwareList* hardware, TIOAddress address);
// The SCADA page shows for a used binary or analog input or output group.
bool ScadaPageShown(const TZarizeni* group);
