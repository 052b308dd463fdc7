/*
 * Reads and writes the infrared codes as consecutively numbered entries of one INI section. Each
 * code takes two keys, one for the caption and one for its ID and code text, and the caption key
 * decides whether an entry exists. Loading stops at the first missing number, so saving must
 * number without gaps.
 */
#include "automation/Fcetamik.h"

#include "automation/AnsiText.h"
#include "automation/SideFileValues.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
const char* const kSection = "IRCodes";

// Pads to three digits: 7 gives "007", while 1000 keeps its four.
std::string Number3(int n) {
  std::string s = IntToStr(n);
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}
std::string CaptionKey(int n) { return "IR" + Number3(n) + "__Caption"; }
std::string ParamKey(int n) { return "SMS" + Number3(n) + "__PAR1"; }
}  // namespace

std::string IRCodes_FileName(std::string_view projectFileName) { return ChangeFileExt(projectFileName, ".oxrtmk"); }

TIRCodeList LoadIRCodes(const std::string& projectFileName, TSideFileLoad* load) {
  TIRCodeList list;
  TMemIniFile ini(IRCodes_FileName(projectFileName));
  // The load state is handed out before the early return, so the caller learns of a failed read
  // too.
  if (load) *load = SideFileLoadOf(ini);
  if (ini.LoadFailed()) {
    LogError("LoadIRCodes", "the infrared-code file could not be read: " + ini.FileName(), 0);
    return list;
  }
  TAnsiReadReport report;
  int n = 0;
  for (; ini.ValueExists(kSection, CaptionKey(n)); ++n) {
    auto code = std::make_unique<TIRCode>();
    code->Caption = Trim(AnsiValueToUtf8(ini.ReadString(kSection, CaptionKey(n), ""), CaptionKey(n), report));
    TValueFields f = SplitValue(AnsiValueToUtf8(ini.ReadString(kSection, ParamKey(n), ""), ParamKey(n), report));
    ReadTextField(f, 0, code->ID);
    ReadTextField(f, 1, code->Code);
    if (code->Caption.empty()) code->Caption = "IRCodeName" + IntToStr(n);
    // An ID made up here lives in memory until SaveIRCodes writes it.
    if (code->ID.empty()) code->ID = NewGuidText();
    list.push_back(std::move(code));
  }
  std::vector<std::string> skipped = LogEntriesAfterGap("LoadIRCodes", ini, kSection, "IR", "__Caption", n);
  if (load) load->Skip(skipped);
  report.Log("LoadIRCodes", ini.FileName());
  return list;
}

bool SaveIRCodes(const std::string& projectFileName, const TIRCodeList* codes) {
  if (!codes) return false;
  TMemIniFile ini(IRCodes_FileName(projectFileName));
  ini.EraseSection(kSection);
  int n = 0;
  for (const auto& code : *codes) {
    if (!code) continue;  // the file has no place for an empty entry
    ini.WriteString(kSection, CaptionKey(n), Utf8ValueToAnsi("SaveIRCodes", CaptionKey(n), code->Caption));
    ini.WriteString(kSection, ParamKey(n), Utf8ValueToAnsi("SaveIRCodes", ParamKey(n), code->ID + ";" + code->Code + ";"));
    // Counts written entries, not list positions: an empty entry between two codes still gives
    // numbers 000 and 001, which LoadIRCodes reads through.
    ++n;
  }
  if (!ini.UpdateFile()) {
    LogError("SaveIRCodes", "the infrared-code file was not saved: " + ini.LastErrorText(), 0);
    return false;
  }
  return true;
}
