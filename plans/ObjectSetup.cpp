/*
 * Converts a plan object into the values an edit form holds and back, and supplies the form's type
 * list, control choice, program list and point text. LoadObjectSetup limits the numbers to the
 * field ranges; ApplyObjectSetupValues later writes the edited values to an object without
 * limiting them again. The control choice also affects a new object's size, since a type without a
 * picture control gets the fallback size. Nothing is remembered between calls, so each result
 * depends on the arguments alone.
 */
#include "plans/ObjectSetup.h"

#include <algorithm>

#include "lang/Fce_language.h"
#include "model/Hardware.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"

std::vector<TObjectTypeRow> ObjectSetupTypeRows(TLanguage& language) {
  auto header = [&](const char* key, const char* def) {
    return TObjectTypeRow{"<b> --- " + language.GetText("frmMain", key, false, def) + " --- </b>", 0, true};
  };
  // Type names come from the global texts, under the type's caption key with "_Long" appended; the
  // headers above take theirs from the "frmMain" texts.
  auto type = [&](int32_t t) { return TObjectTypeRow{language.GetGlobalText(ObjectTypeCaptionKey(t) + "_Long", ""), t, false}; };
  return {header("txtSTD", "STD"), type(otSwitch), type(otBulb),  type(otFlourtube), type(otFan),
          type(otThermo),          type(otOutput), type(otLabel), type(otTP4),       type(otDoor),
          header("txtEXT", "EXT"), type(otSmoke),  type(otKeyboard), type(otPIR),     header("txtSIM", "SIM"),
          type(otKVL20),           type(otKVL40),  type(otKVL80), header("txtWEB", "WWW"), type(otWEB_HREF)};
}

int ObjectSetupTypeRow(const std::vector<TObjectTypeRow>& rows, int32_t objectType) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Type == objectType) return int(i);
  return -1;
}

TObjectTypeControls ObjectSetupControls(int32_t t) {
  // The defaults show picture and point and nothing else, so a case states just its differences,
  // and a type without a case keeps both.
  TObjectTypeControls c;
  switch (t) {
    case otPIR: c.NegLogic = true; break;
    case otLabel: c.Picture = false; c.Caption = true; break;
    // The braces follow the member order Picture, Point, Caption, Link, TimeProgram, NegLogic, so
    // this leaves only the time program; reordering the struct would silently change what is
    // shown.
    case otTP4: c = {false, false, false, false, true, false}; break;
    case otDoor: c.Picture = false; c.NegLogic = true; break;
    case otWEB_HREF: c = {false, false, true, true, false, false}; break;
    default: break;
  }
  return c;
}

std::string ObjectSetupPictureName(int32_t t) {
  switch (t) {
    case otBulb: return "BITMAP_LAMP_OFF";
    case otPIR: return "BITMAP_PIR_OFF";
    case otOutput: return "BITMAP_OUTPUT_OFF";
    case otSmoke: return "BITMAP_SMOKESENSOR";
    case otKeyboard: return "BITMAP_KEYBOARD";
    case otThermo: return "BITMAP_THERMOMETER";
    case otSwitch: return "BITMAP_SWITCH_OFF";
    case otFlourtube: return "BITMAP_FLUORTUBE_OFF";
    case otFan: return "BITMAP_FAN_OFF";
    case otKVL80: return "BITMAP_KVL80";
    case otKVL40: return "BITMAP_KVL40";
    case otKVL20: return "BITMAP_KVL20";
    case otDoor: return "BITMAP_DOOR_OPEN";
    default: return "";
  }
}

QSize NewObjectSetupSize(int32_t objectType, const TPlanGraphics& graphics) {
  // The control choice is asked before the picture name. A door therefore gets the fallback size
  // although it has a picture name, because its Picture control is off.
  const QImage* picture = ObjectSetupControls(objectType).Picture ? graphics.Icon(ObjectSetupPictureName(objectType)) : nullptr;
  if (!picture) return {kNoIconWidth, kNoIconHeight};
  // Each side is limited on its own, so the proportions can change: a 10 x 900 picture gives 15 x
  // 800.
  return {std::clamp(picture->width(), 15, 800), std::clamp(picture->height(), 15, 800)};
}

// SetDefaultSize is not taken from the object and stays false.
TObjectSetupValues LoadObjectSetup(const TMyOXR_Image& o) {
  TObjectSetupValues v;
  v.ObjType = o.ObjType;
  v.Address = o.Address;
  v.ObjCaption = o.ObjCaption;
  v.HTTP = o.HTTP;
  v.GUID = o.GUID;
  v.ObjName = o.ObjName;
  v.NegLogic = o.NegLogic;
  v.ObjEnabled = o.ObjEnabled;
  v.Top = std::clamp(o.PlanTop, 0, 65535);
  v.Left = std::clamp(o.PlanLeft, 0, 65535);
  v.Width = std::clamp(o.Width, 15, 800);
  v.Height = std::clamp(o.Height, 15, 800);
  // The three radio buttons are set in turn, so the later one wins.
  v.UserPosValue = o.UserPosValue;
  // With both flags set in the object, just UserPosValue survives the load, and applying the
  // values later writes ShowValue back as false.
  v.ShowValue = o.ShowValue && !o.UserPosValue;
  v.ValueTop = std::clamp(o.ValueTop, 0, 65535);
  v.ValueLeft = std::clamp(o.ValueLeft, 0, 65535);
  v.FontFamily = std::clamp(o.FontFamily, 0, 2);
  v.FontHeight = std::clamp(o.FontHeight, 5, 200);
  v.FontColor = o.FontColor;
  // An alignment outside 0 to 2 falls back to 0 instead of the nearest limit: 7 becomes 0 here,
  // while a font family of 7 becomes 2. FrameStyle below follows the same rule.
  v.TextAlign = o.TextAlign >= 0 && o.TextAlign <= 2 ? o.TextAlign : 0;
  v.FontBold = o.FontBold;
  v.FontItalic = o.FontItalic;
  v.FontStrikeOut = o.FontStrikeOut;
  v.FontUnderline = o.FontUnderline;
  v.FrameWidth = std::clamp(o.FrameWidth, 0, 10);
  v.FrameColor = o.FrameColor;
  v.FrameStyle = o.FrameStyle >= 0 && o.FrameStyle <= 2 ? o.FrameStyle : 0;
  v.TxtOn = o.TxtOn;
  v.TxtOff = o.TxtOff;
  v.ImgOn = o.ImgOn;
  v.ImgOff = o.ImgOff;
  v.HeatStates = o.HeatStates;
  return v;
}

void ApplyObjectSetupValues(TMyOXR_Image& o, const TObjectSetupValues& v, const TCasovyProgram* program) {
  o.ObjType = v.ObjType;
  o.Address = v.Address;
  o.ObjCaption = v.ObjCaption;
  // The object's GUID is written in this branch alone; for other types it stays as it was,
  // whatever the values hold.
  if (BoundToTimeProgram(v.ObjType)) {
    // This must follow the plain copy of the address above, or an object changed from a point type
    // to a time-program type would keep its old point.
    o.Address = TIOAddress();
    // A program that no longer resolves keeps the stored reference.
    o.GUID = program ? program->GUID : v.GUID;
    // Other types bound to a program keep the caption from the values, as does a time program
    // whose reference did not resolve.
    if (v.ObjType == otTP4 && program) o.ObjCaption = program->Caption;
  }
  o.NegLogic = v.NegLogic;
  o.ObjEnabled = v.ObjEnabled;
  // The hand cursor is not a value of its own; it follows the enabled flag.
  o.HandCursor = v.ObjEnabled;
  o.ObjName = v.ObjName;
  o.HTTP = v.HTTP;
  o.PlanTop = v.Top;
  o.PlanLeft = v.Left;
  o.Width = v.Width;
  o.Height = v.Height;
  o.FrameWidth = v.FrameWidth;
  o.FrameColor = v.FrameColor;
  o.FrameStyle = v.FrameStyle;
  o.ShowValue = v.ShowValue;
  o.UserPosValue = v.UserPosValue;
  o.ValueTop = v.ValueTop;
  o.ValueLeft = v.ValueLeft;
  o.FontColor = v.FontColor;
  o.FontHeight = v.FontHeight;
  o.FontFamily = v.FontFamily;
  o.FontBold = v.FontBold;
  o.FontItalic = v.FontItalic;
  o.FontStrikeOut = v.FontStrikeOut;
  o.FontUnderline = v.FontUnderline;
  o.HeatStates = v.HeatStates;
  o.TextAlign = v.TextAlign;
  o.ImgOn = v.ImgOn;
  o.ImgOff = v.ImgOff;
  o.TxtOn = v.TxtOn;
  o.TxtOff = v.TxtOff;
}

// The pointers are borrowed from the list's items and must not outlive the programs those items
// hold.
std::vector<const TCasovyProgram*> ObjectSetupPrograms(const TTimeProgList& programs) {
  std::vector<const TCasovyProgram*> offered;
  // Items without a program and programs of another kind are skipped, so a position in the result
  // is not a position in the program list.
  for (const TTimeProgItem& item : programs)
    if (item.Object && item.Object->Kind == tpTeplota) offered.push_back(item.Object.get());
  return offered;
}

// The key "PLAN3" gives "PLAN3.xml", which WebLinkPlanKey cuts back to "PLAN3" when the link is
// followed.
TPlanLink PlanLinkFor(const std::string& key, const std::string& caption) { return {caption, key + ".xml"}; }

int StepObjectIndex(int index, int step, int count) {
  if (count <= 0) return -1;
  int i = index + step;
  // Without a current object a forward step starts at the first and any other step at the last.
  // With five objects, -1 and step 1 give 0, and -1 and step -1 give 4.
  if (index < 0) i = step > 0 ? 0 : count - 1;
  if (i < 0) return count - 1;
  // A step past the end lands on the first object without carrying the excess: of five objects,
  // index 3 with step 4 gives 0, not 2.
  if (i >= count) return 0;
  return i;
}

std::string ObjectSetupPointText(const THardwareList* hardware, TIOAddress address) {
  if (address.IsNone()) return "";
  // The lookup wants a pointer, and the address was passed by value, so it points at this
  // function's own copy.
  return GetHardwarePopis(hardware, &address, "[MO] ~ [UN] ~ [IO]", "?????");
}

bool ScadaPageShown(const TZarizeni* group) {
  if (!group) return false;
  return group->Kind == ikDI || group->Kind == ikAI || group->Kind == ikTHERM || group->Kind == ikDO ||
         group->Kind == ikAO;
}
