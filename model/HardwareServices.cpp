/*
 * Answers questions about a list of hardware modules by scanning it from the front, so the first
 * match wins and null entries are passed over. A point reference is resolved in steps: its module
 * ID picks the module, HW_GroupOfModule picks and checks the group, and HW_FindUsedPoint or the
 * text functions then check the point index themselves. The state shared along that path is the
 * last error, set to "not found" on entry and to success once a group is found; HW_FindModule
 * leaves it alone. The copying and XML functions work on modules directly, without resolving a
 * reference.
 */
#include "model/HardwareServices.h"

#include <span>

#include "common/Functions.h"
#include "model/ModuleCatalogue.h"
#include "model/ShownGroupCaption.h"
#include "platform/LastError.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

THardware_Module* HW_FindModule(const THardwareList* list, const TIOAddress* address, int* outIndex) {
  if (outIndex) *outIndex = -1;
  if (!list || !address || address->IsNone()) return nullptr;
  const uint16_t id = address->ModuleID();
  for (size_t i = 0; i < list->size(); ++i) {
    THardware_Module* m = (*list)[i].get();
    if (m && m->ModuleID == id) {
      // Null entries are skipped but still counted, so the index is the module's real position in
      // the list.
      if (outIndex) *outIndex = static_cast<int>(i);
      return m;
    }
  }
  return nullptr;
}

// The system module is passed over even when its bus address equals the one asked for. When
// several units share an address, the first in list order is returned.
THardware_Module* HW_FindModuleByAddress(const THardwareList* list, int32_t busAddress) {
  if (!list) return nullptr;
  for (const auto& m : *list)
    if (m && m->TypeCode != mtSystemModule && m->BusAddress == busAddress) return m.get();
  return nullptr;
}

THardware_Module* HW_FindModuleByType(const THardwareList* list, int32_t typeCode) {
  if (!list) return nullptr;
  for (const auto& m : *list)
    if (m && m->TypeCode == typeCode) return m.get();
  return nullptr;
}

TZarizeni* HW_FindGroup(const THardwareList* list, const TIOAddress* address, bool usedOnly) {
  // Set before any check, so that the early return below leaves the right error; HW_GroupOfModule
  // sets it again and is the one that turns it into success.
  SetLastError(ERROR_FILE_NOT_FOUND);
  if (!list || !address) return nullptr;
  const uint16_t id = address->ModuleID();
  THardware_Module* module = nullptr;
  for (const auto& m : *list)
    if (m && m->ModuleID == id) {
      module = m.get();
      break;
    }
  return HW_GroupOfModule(module, *address, usedOnly);
}

TZarizeni* HW_GroupOfModule(THardware_Module* module, const TIOAddress& address, bool usedOnly) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  if (!module) return nullptr;
  const uint8_t slot = address.Group();
  // Group() is a byte and can exceed the slots a module has, so it is checked before it indexes
  // Groups.
  if (slot >= kModuleGroupSlots) return nullptr;
  TZarizeni* group = module->Groups[slot].get();
  if (!group) return nullptr;
  if (usedOnly && !group->Used) return nullptr;
  SetLastError(ERROR_SUCCESS);
  return group;
}

TFoundPoint HW_FindUsedPoint(const THardwareList* list, const TIOAddress* address) {
  TFoundPoint found;
  if (!address || address->IsNone()) {
    found.Reason = "no point is chosen";
    found.GroupMissing = true;
    return found;
  }
  TZarizeni* group = HW_FindGroup(list, address, true);
  if (!group) {
    found.Reason = "the point's module or group is missing or not in use";
    found.GroupMissing = true;
    return found;
  }
  // Stored before the point is checked: a bad index or an absent point then comes back with Group
  // set and GroupMissing false, which callers tell apart from a reference without a group.
  found.Group = group;
  const uint8_t io = address->IO();
  if (io >= kGroupPoints) {
    found.Reason = "the point index " + std::to_string(io) + " is above 63";
    return found;
  }
  TIOZarizeni& point = group->Points[io];
  if (point.Absent) {
    found.Reason = "the point does not exist on its module";
    return found;
  }
  found.Point = &point;
  return found;
}

uint16_t HW_FindFreeModuleID(const TModuleIDBitmap* bitmap, uint16_t start, bool* found) {
  if (found) *found = false;
  if (!bitmap) return start;
  std::span<const uint8_t> bits(*bitmap);
  // 0xFFFF as start means any ID; it is the system module's and never free for a unit.
  uint32_t i = start == kSystemModuleID ? 0 : start;
  // The search runs upwards and doesn't wrap, so free IDs below start are not seen. With start 5,
  // bits 5 and 6 set and bit 7 clear, the result is 7. The bound stops at 0xFFFE, which keeps the
  // system module's ID out. A full range returns start itself, so only *found tells that from
  // success.
  for (; i < kSystemModuleID; ++i)
    if (!GetBitInBytes(bits, i)) {
      if (found) *found = true;
      return static_cast<uint16_t>(i);
    }
  return start;
}

namespace {

// The record's type decides the branch, and a source holding neither type empties the target. A
// further record type needs its own branch here or its data is dropped. The two must be different
// objects, because the target's record is emplaced before the source's is read.
void CopyHWData(THWData& target, const THWData& source) {
  if (const auto* z = source.As<THWData_ZUM2>())
    target.Emplace<THWData_ZUM2>() = *z;
  else if (const auto* p = source.As<THWDataPTV>())
    target.Emplace<THWDataPTV>() = *p;
  else
    target.Reset();
}

// Sets the error itself because GetHardwarePopis can fail before it has called HW_FindGroup.
void DebugNotFound(const char* text) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  LogDebugInfo("GetHardwarePopis", text);
}

// One pass over the bytes, so the ampersands it writes are not escaped again: "a<b" becomes
// "a&lt;b". Bytes of multi-byte UTF-8 characters match none of the cases and go through unchanged.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The leading space lets calls be chained straight after a tag name. The value is written as
// given, so free text has to go through XmlEscape first.
std::string Attr(std::string_view name, std::string_view value) {
  std::string s = " ";
  s += name;
  s += "=\"";
  s += value;
  s += "\"";
  return s;
}

// The width includes the minus sign: at width 4, 42 gives "0042" and -5 gives "-005". A longer
// number is not cut.
std::string PadInt(long long value, int width) {
  std::string s = IntToStr(value < 0 ? -value : value);
  while (static_cast<int>(s.size()) < width - (value < 0 ? 1 : 0)) s.insert(s.begin(), '0');
  return value < 0 ? "-" + s : s;
}

// A kind listed neither here nor in IsXmlOutputKind, such as ikCNTR or ikTIM, is left out of the
// XML with its whole group.
bool IsXmlInputKind(int kind) {
  switch (kind) {
    case ikDI:
    case ikAI:
    case ikTHERM:
    case ikCARD:
    case ikLIN:
    case ikIRIN:
    case ikTAMPER:
    case ikVOICEIN:
    case ikSTAT:
    case ikAI2:
      return true;
    default:
      return false;
  }
}

bool IsXmlOutputKind(int kind) { return kind == ikDO || kind == ikAO || kind == ikIROUT || kind == ikVOICEOUT; }

}  // namespace

bool HW_CopyModuleSettings(THardware_Module* target, const THardware_Module* source) {
  if (!target || !source) return false;
  // Copying a module onto itself counts as success and must stop here, since CopyHWData needs two
  // distinct objects.
  if (target == source) return true;
  target->Line = source->Line;
  target->MasterIndex = source->MasterIndex;
  // Both modules now carry the same ID. If they stay in one list, HW_FindModule reaches only the
  // first of them until one ID is changed.
  target->ModuleID = source->ModuleID;
  CopyHWData(target->HWData, source->HWData);
  return true;
}

THardwareList HW_CopyAll(const THardwareList& list) {
  THardwareList copy;
  copy.reserve(list.size());
  // Null entries are copied as null so that an index into the list means the same in the copy.
  for (const auto& m : list) copy.push_back(m ? std::make_unique<THardware_Module>(*m) : nullptr);
  return copy;
}

std::string GetHardwarePopis(const THardwareList* list, const TIOAddress* address, std::string_view templ,
                             std::string_view fallback, TGlobalTextProvider* language) {
  if (!address) {
    DebugNotFound("_def_lastError_NOFIND :: FAdresa==NULL");
    return std::string(fallback);
  }
  if (address->IsNone()) {
    DebugNotFound("_def_lastError_NOFIND :: FAdresa->FullAddress==(unsigned long)-1");
    return std::string(fallback);
  }
  const THardware_Module* module = HW_FindModule(list, address);
  const TZarizeni* group = HW_FindGroup(list, address, true);
  // A module without a group in use is enough to go on: "[MO]" gets its caption while "[UN]" and
  // "[IO]" become empty.
  if (!module && !group) {
    DebugNotFound("_def_lastError_NOFIND :: hw==NULL && za==NULL");
    return std::string(fallback);
  }
  std::string mo, un, io;
  if (module) mo = module->Caption;
  if (group) {
    un = ShownGroupCaption(group->Caption, language);
    const uint8_t n = address->IO();
    // The group's own Count limits the index as well as the array size, so a point past Count
    // gives the fallback even though Points has an entry for it.
    if (n >= group->Count || n >= kGroupPoints) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return std::string(fallback);
    }
    const TIOZarizeni& point = group->Points[n];
    // A counter or timer point without a data record leaves "[IO]" empty instead of showing its
    // caption.
    const bool counter = group->Kind == ikCNTR || group->Kind == ikTIM;
    if (!(counter && !point.Data.HasData())) io = point.Caption;
  }
  std::string text = ReplaceString(templ, "[MO]", mo);
  text = ReplaceString(text, "[UN]", un);
  text = ReplaceString(text, "[IO]", io);
  // Needed when only the module was found, as HW_FindGroup has then left "not found" behind.
  SetLastError(ERROR_SUCCESS);
  return text;
}

std::string HW_GetIOParamsText(const THardwareList* list, const TIOAddress* address) {
  if (!list || !address) return {};
  const TZarizeni* group = HW_FindGroup(list, address, true);
  if (!group) return {};
  const uint8_t n = address->IO();
  if (n >= kGroupPoints) return {};
  const TIOZarizeni& point = group->Points[n];
  static const char* const kDegrees =
      "\xC2\xB0"
      "C";  // the degree sign, UTF-8 like every text in memory
  if (group->Kind == ikTHERM) {
    // The group's kind alone doesn't prove the record's type; a point with no such record gives an
    // empty text.
    const auto* t = point.Data.As<TDataTeplomer>();
    if (!t) return {};
    return "MIN=" + FormatFixed(t->LowTemp, 1) + kDegrees + ", MAX=" + FormatFixed(t->HighTemp, 1) + kDegrees +
           ", HYST=" + FormatFixed(t->Hysteresis, 1) + kDegrees;
  }
  if (group->Kind == ikAO) {
    const auto* a = point.Data.As<TDataAO>();
    if (!a) return {};
    std::string s = "MIN=" + FormatFixed(a->MinLevel, 1) + ", MAX=" + FormatFixed(a->MaxLevel, 1);
    const std::pair<const char*, int32_t> times[] = {{", RON=", a->RampUpMs},
                                                     {", ROFF=", a->RampDownMs},
                                                     {", BRG=", a->LevelChangeMs},
                                                     {", AOFF=", a->AutoOffMs},
                                                     {", TOFF=", a->DelayedOffMs}};
    // Times of zero are left out, so an output with no times set shows just MIN and MAX.
    for (const auto& [label, ms] : times)
      if (ms != 0) s += label + MsToTimeText(static_cast<uint32_t>(ms));
    return s;
  }
  return {};
}

std::string BoolToText(uint8_t value) { return IntToStr(value); }

std::unique_ptr<std::stringstream> HW_ModuleToXml(const THardware_Module* module) {
  if (!module) return nullptr;
  // Groups are walked in slot order, where inputs and outputs may alternate. Two buffers sort them
  // in one walk, so that the INPUTS element can be written whole before OUTPUTS.
  std::string inputs, outputs;
  for (const auto& g : module->Groups) {
    if (!g) continue;
    std::string* buf = IsXmlInputKind(g->Kind) ? &inputs : IsXmlOutputKind(g->Kind) ? &outputs : nullptr;
    if (!buf) continue;
    // Only a described group gets an element of its own around its points; the points of others
    // stand directly in the section. The closing tag below tests the same flag and must stay
    // paired with this one.
    if (g->Described)
      *buf +=
          "<" + g->NamePrefix + Attr("alias", XmlEscape(g->ScadaAlias)) + Attr("public", BoolToText(g->Scada)) + " >\n";
    for (int n = 0; n < kGroupPoints; ++n) {
      const TIOZarizeni& p = g->Points[n];
      if (p.Absent || !p.Data.HasData()) continue;
      // A point without its own tag name uses the group's prefix. A Number of -1 stands for the
      // position counted from 1, so the point at n = 0 gets ID 1.
      const std::string& tag = p.TagName.empty() ? g->NamePrefix : p.TagName.str();
      *buf += "<" + tag + Attr("ID", IntToStr(p.Number == -1 ? n + 1 : p.Number)) +
              Attr("alias", XmlEscape(p.ScadaName.view())) + Attr("public", BoolToText(p.Scada)) + " />\n";
    }
    if (g->Described) *buf += "</" + g->NamePrefix + ">\n";
  }
  std::string xml = "<UNIT" + Attr("type", PadInt(module->TypeCode, 4)) +
                    Attr("typename", XmlEscape(HW_GetTypeName(module->TypeCode, false))) +
                    Attr("hwaddesss", IntToHex(static_cast<uint32_t>(module->BusAddress), 4)) +
                    Attr("description", XmlEscape(module->Caption)) + ">\n";
  xml += "<INPUTS" + Attr("alias", XmlEscape(module->ScadaInputsAlias)) +
         Attr("public", BoolToText(module->ScadaInputs)) + " >\n";
  xml += inputs + "</INPUTS>\n";
  xml += "<OUTPUTS" + Attr("alias", XmlEscape(module->ScadaOutputsAlias)) +
         Attr("public", BoolToText(module->ScadaOutputs)) + " >\n";
  xml += outputs + "</OUTPUTS>\n";
  xml += "<CONFIG>\n</CONFIG>\n</UNIT>\n";
  auto stream = std::make_unique<std::stringstream>(xml);
  stream->seekg(0);
  return stream;
}
