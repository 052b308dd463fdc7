/*
 * Converts plan objects between memory and the sections of a plan file, and makes new ones for the
 * same list. Both ways in end in AddPlanObject, which sets what the type calls for; a read then
 * lays the section's keys over that. The TPlanObjects passed in owns the objects, and the pointers
 * returned are borrowed from it. Saving mirrors reading key by key, so list orders and code page
 * conversions must be changed on both sides together.
 */
#include "plans/PlanFile.h"

#include <limits>
#include <optional>
#include <set>
#include <unordered_set>

#include "common/TextProvider.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {

bool NameTaken(const TPlanObjects& objects, std::string_view name) { return objects.Find(name) != nullptr; }

// Items of a ";" list onto the members in order; a missing item or one that is no integer keeps
// the member as it is.
void ApplyList(std::string_view value, std::initializer_list<int32_t*> members) {
  const std::vector<std::string> items = ParseParametersEx(value, ";");
  size_t i = 0;
  for (int32_t* member : members) {
    if (i >= items.size()) return;
    const auto number = ParseInt(items[i++]);
    // A number beyond 32 bits, such as 3000000000, leaves the member alone instead of wrapping in
    // the cast.
    if (number && *number >= std::numeric_limits<int32_t>::min() && *number <= std::numeric_limits<int32_t>::max())
      *member = static_cast<int32_t>(*number);
  }
}

// ReadPlanObjects puts GUID, HTTP, IMG_OFF and IMG_ON through this, the same four keys
// SaveObjectToPlan writes with codePage; converting a key on one side only would garble its
// accented letters.
std::string FromCodePage(const std::string& bytes) { return AnsiToUtf8(bytes).Text; }

// Counts from 0 at each call, so a gap is filled first: with OBJ0 and OBJ2 in the plan the result
// is OBJ1. The name is not reserved until an object is added under it.
std::string UniqueName(const TPlanObjects& objects) {
  for (int n = 0;; ++n) {
    std::string name = "OBJ" + std::to_string(n);
    if (!NameTaken(objects, name)) return name;
  }
}

}  // namespace

namespace {
// name: trimmed, not empty and taken by no object of the plan.
TMyOXR_Image* AddPlanObject(TPlanObjects& objects, const TPlanGraphics& graphics, std::string name,
                            int32_t objectType) {
  auto object = std::make_unique<TMyOXR_Image>();
  object->Name = std::move(name);
  object->ObjType = objectType;
  // A PIR starts inverted: its icon shows State != NegLogic, so with State still false a new one
  // is drawn as on.
  object->NegLogic = objectType == otPIR;
  object->ShowValue = objectType == otBulb || objectType == otThermo || objectType == otFlourtube || objectType == otFan;
  object->UserPosValue = false;
  // ShowValue must be set before this, since it adds the 15 pixel value strip to the height.
  const QSize size = graphics.DefaultSize(objectType, object->ShowValue);
  object->Width = size.width();
  object->Height = size.height();
  return objects.Add(std::move(object));
}
}  // namespace

TMyOXR_Image* CreatePlanObject(TPlanObjects& objects, const TPlanGraphics& graphics, std::string_view name,
                               int32_t objectType) {
  // Types below the limit pass even without a row in the type table: 100 gives an object of the
  // 169 by 25 size used without an icon.
  if (objectType >= kFirstRefusedObjectType) return nullptr;
  std::string trimmed = Trim(name);
  if (trimmed.empty())
    trimmed = UniqueName(objects);
  else if (NameTaken(objects, trimmed))
    return nullptr;
  return AddPlanObject(objects, graphics, std::move(trimmed), objectType);
}

void ReadPlanObjects(const TMemIniFile& plan, TPlanObjects& objects, const TPlanGraphics& graphics,
                     TGlobalTextProvider* language, std::vector<std::string>* messages) {
  // Destroys the objects read before, so pointers to them, such as a selection, must not be used
  // after this.
  objects.Clear();
  std::vector<std::string> refused, dangling, repeated;
  std::set<std::string> seen;
  // The objects' names in capitals, as the case-blind comparison of names sees them: looking each
  // new name up among all the objects before it would make a large plan's read quadratic.
  std::unordered_set<std::string> taken;
  for (const std::string& section : plan.ReadSectionValueTexts("OBJECTS")) {
    if (!plan.SectionExists(section)) {
      dangling.push_back(section);
      continue;
    }
    // "Lamp" and "LAMP" count as one section. The name is noted before the type is looked at, so a
    // refused section listed twice ends up once in refused and once in repeated.
    if (!seen.insert(UpperAscii(section)).second) {
      repeated.push_back(section);
      continue;
    }
    const auto s = plan.Section(section);
    auto text = [&](const char* key) -> std::string {
      const std::string_view* v = s.Value(key);
      return v ? std::string(*v) : std::string();
    };
    auto integer = [&](const char* key, int32_t def) -> int32_t { return s.ReadInteger(key, def); };
    auto flag = [&](const char* key, bool def) { return integer(key, def ? 1 : 0) != 0; };
    const int32_t type = integer("Type", otBulb);
    std::string name = Trim(section);
    TMyOXR_Image* o = nullptr;
    if (type < kFirstRefusedObjectType) {
      if (name.empty()) name = UniqueName(objects);
      // Trimming can give two different sections the same name, which seen does not catch. The
      // capitals are copied out before name is moved away.
      if (taken.insert(UpperAscii(name)).second) o = AddPlanObject(objects, graphics, std::move(name), type);
    }
    if (!o) {
      refused.push_back(section);
      continue;
    }
    // Sending each non-label to the back reverses their file order: a list of bulb1, label1,
    // bulb2, label2 lies from back to front as bulb2, bulb1, label1, label2.
    if (type == otLabel)
      objects.BringToFront(o);
    else
      objects.SendToBack(o);
    o->ObjName = text("ObjName");
    o->PlanTop = integer("Top", 50);
    o->PlanLeft = integer("Left", 50);
    o->Width = integer("Width", o->Width);
    o->Height = integer("Height", o->Height);
    o->ObjCaption = text("Caption");
    o->GUID = FromCodePage(text("GUID"));
    o->NegLogic = flag("NEGLOGIC", false);
    o->ObjEnabled = flag("ENABLED", true);
    o->HandCursor = o->ObjEnabled;
    o->HTTP = FromCodePage(text("HTTP"));
    o->ShowValue = flag("ShowValue", o->ShowValue);
    o->UserPosValue = flag("UserPosValue", false);
    o->EventActionType = integer("EventActionType", 0);
    auto textOr = [&](const char* key, std::string_view def) {
      const std::string_view* v = s.Value(key);
      return std::string(v ? *v : def);
    };
    const std::string frame = textOr("FRAME", "0;0,0");
    const std::string font = textOr("FONT", "0;0;0;0;15;0");
    o->ImgOff = FromCodePage(text("IMG_OFF"));
    o->ImgOn = FromCodePage(text("IMG_ON"));
    o->TxtOn = text("TXT_ON");
    o->TxtOff = text("TXT_OFF");
    ReadHeatingStatePresentation(s, o->HeatStates);
    // Needs ObjCaption and TxtOn read first. With the long text "Light", caption "Hall" and TXT_ON
    // "lit" the name becomes "Light; Hall; lit", and a later save stores it like any other name.
    if (o->ObjName.empty()) {
      const std::string key = ObjectTypeCaptionKey(type);
      const std::string longText = key.empty() ? "" : GlobalTextOr(language, key + "_Long", "");
      o->ObjName = longText + "; " + o->ObjCaption + "; " + o->TxtOn;
    }
    ApplyList(frame, {&o->FrameWidth, &o->FrameColor, &o->FrameStyle});
    // ApplyList writes integers, so the flags go through copies. These start from the members, so
    // a list that stops early, like the six-item default, leaves the styles unchanged.
    int32_t bold = o->FontBold, italic = o->FontItalic, strike = o->FontStrikeOut, underline = o->FontUnderline;
    ApplyList(font, {&o->TextAlign, &o->ValueTop, &o->ValueLeft, &o->FontFamily, &o->FontHeight, &o->FontColor, &bold,
                     &italic, &strike, &underline});
    o->FontBold = bold != 0;
    o->FontItalic = italic != 0;
    o->FontStrikeOut = strike != 0;
    o->FontUnderline = underline != 0;
    // These limits change the object itself, so a save writes the limited numbers: Left -10
    // becomes 0, Width 5 becomes 20.
    if (o->PlanTop < 0) o->PlanTop = 0;
    if (o->PlanLeft < 0) o->PlanLeft = 0;
    if (o->Width < 20) o->Width = 20;
    if (o->Height < 20) o->Height = 20;
    o->Address = TIOAddress::FromFileValue(integer("Address", -1));
  }
  if (!messages) return;
  if (!refused.empty())
    messages->push_back("Objects of a type this program does not know are not shown (they stay in the plan file): " +
                        JoinText(refused, ", "));
  if (!dangling.empty())
    messages->push_back("The plan's object list names objects the plan file does not hold: " + JoinText(dangling, ", "));
  if (!repeated.empty())
    messages->push_back("The plan's object list names these objects more than once: " + JoinText(repeated, ", "));
}

bool SaveObjectToPlan(TMemIniFile* plan, const TMyOXR_Image* o, std::vector<std::string>* messages) {
  if (!plan || !o) return false;
  const std::string& s = o->Name;
  // The &= form still makes each call after a failure, so one key that cannot be written does not
  // hold back the rest.
  bool ok = true;
  auto codePage = [&](const char* key, const std::string& utf8) {
    const TCodePageResult bytes = Utf8ToAnsi(utf8);
    if (bytes.Replaced > 0 && messages)
      messages->push_back("Object " + s + ", " + key + ": " + std::to_string(bytes.Replaced) +
                          " character(s) of \"" + utf8 + "\" cannot be stored and were written as \"?\".");
    ok &= plan->WriteString(s, key, bytes.Text);
  };
  ok &= plan->WriteString(s, "ObjName", o->ObjName);
  ok &= plan->WriteInteger(s, "Top", o->PlanTop);
  ok &= plan->WriteInteger(s, "Left", o->PlanLeft);
  ok &= plan->WriteInteger(s, "Width", o->Width);
  ok &= plan->WriteInteger(s, "Height", o->Height);
  ok &= plan->WriteInteger(s, "Type", o->ObjType);
  ok &= plan->WriteInteger(s, "Address", o->Address.FileValue());
  ok &= plan->WriteString(s, "Caption", o->ObjCaption);
  codePage("GUID", o->GUID);
  ok &= plan->WriteBool(s, "NEGLOGIC", o->NegLogic);
  ok &= plan->WriteBool(s, "ENABLED", o->ObjEnabled);
  codePage("HTTP", o->HTTP);
  ok &= plan->WriteBool(s, "ShowValue", o->ShowValue);
  ok &= plan->WriteBool(s, "UserPosValue", o->UserPosValue);
  ok &= plan->WriteInteger(s, "EventActionType", o->EventActionType);
  ok &= plan->WriteString(s, "FRAME", IntToStr(o->FrameWidth) + ";" + IntToStr(o->FrameColor) + ";" + IntToStr(o->FrameStyle));
  std::string font;
  // The same order as the list in ReadPlanObjects. Default members give "0;0;0;0;15;0;0;0;0;0;",
  // and the trailing ";" has no effect there because ApplyList stops after its tenth member.
  for (int32_t v : {o->TextAlign, o->ValueTop, o->ValueLeft, o->FontFamily, o->FontHeight, o->FontColor,
                    int32_t(o->FontBold), int32_t(o->FontItalic), int32_t(o->FontStrikeOut), int32_t(o->FontUnderline)})
    font += IntToStr(v) + ";";
  ok &= plan->WriteString(s, "FONT", font);
  codePage("IMG_OFF", o->ImgOff);
  codePage("IMG_ON", o->ImgOn);
  ok &= plan->WriteString(s, "TXT_ON", o->TxtOn);
  ok &= plan->WriteString(s, "TXT_OFF", o->TxtOff);
  for (int i = 0; i < kHeatStateCount; ++i)
    ok &= plan->WriteString(s, "tp4s" + std::string(HeatStateKey(i)),
                            EncodeHeatState(o->HeatStates.Images[i], o->HeatStates.Texts[i]));
  return ok;
}
