/*
 * Loads and saves the GSM side file: two general settings, incoming and outgoing messages, phone
 * numbers and active messages. LoadGSM and SaveGSM open the file and call one list function per
 * section, with the INI object, load result and conversion report shared between them. List
 * entries are numbered from 0 and a loader stops at the first missing number, so the savers close
 * the gaps left by empty entries. Field order within a value must match between each loader and
 * its saver.
 */
#include "automation/Gsm.h"

#include "automation/AnsiText.h"
#include "automation/SideFileValues.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
const char* const kSetup = "SETUP";
const char* const kIncoming = "INCOMING";
const char* const kOutgoing = "OUTCOMING";
const char* const kTelNumbers = "TELNUMBERS";
const char* const kActiveSMS = "ActiveSMS";

std::string Number3(std::size_t n) {
  std::string s = IntToStr(static_cast<long long>(n));
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}
// Adds one underscore before a suffix that brings its own: number 4 with "_Caption" gives
// "SMS004__Caption". The gap check in the loaders therefore spells the suffix with two.
std::string SmsKey(std::size_t n, std::string_view suffix) { return "SMS" + Number3(n) + "_" + std::string(suffix); }
std::string NumKey(std::size_t n) { return "NUM" + Number3(n); }

// With a report, the conversion is given the place of the value, such as "[TELNUMBERS] NUM004", so
// that the log can name it.
std::string Read(const TMemIniFile& ini, std::string_view section, const std::string& key, TAnsiReadReport* report) {
  std::string ansi = ini.ReadString(section, key, "");
  if (!report) return AnsiValueToUtf8(ansi);
  return AnsiValueToUtf8(ansi, "[" + std::string(section) + "] " + key, *report);
}
TValueFields ReadFields(const TMemIniFile& ini, std::string_view section, const std::string& key,
                        TAnsiReadReport* report) {
  return SplitValue(Read(ini, section, key, report));
}
void Skip(TSideFileLoad* load, const std::vector<std::string>& entries) {
  if (load) load->Skip(entries);
}
void Write(TMemIniFile& ini, std::string_view section, const std::string& key, std::string_view utf8) {
  ini.WriteString(section, key, Utf8ValueToAnsi("SaveGSM", key, utf8));
}
// A GUID of blanks counts as missing. The new one is kept in memory until the next save, and a
// file that is not saved gets a different one on the next load.
void EnsureIdentity(std::string& guid) {
  if (Trim(guid).empty()) guid = NewGuidText();
}
}  // namespace

std::string GSM_FileName(std::string_view projectFileName) { return ChangeFileExt(projectFileName, ".oxrgsm"); }

// The caption key alone decides whether an entry exists; the "_PAR1" and "_Events" keys are read
// as empty text when missing. A null INI object gives an empty list.
TSMSList GSM_LoadSMSList(const TMemIniFile* ini, bool outgoing, TSideFileLoad* load, TAnsiReadReport* report) {
  TSMSList list;
  if (!ini) return list;
  const char* section = outgoing ? kOutgoing : kIncoming;
  std::size_t n = 0;
  for (; ini->ValueExists(section, SmsKey(n, "_Caption")); ++n) {
    auto sms = std::make_unique<TSMS>(false);
    sms->Text = Read(*ini, section, SmsKey(n, "_Caption"), report);
    TValueFields par = ReadFields(*ini, section, SmsKey(n, "_PAR1"), report);
    ReadTextField(par, 0, sms->GUID);
    ReadIntField(par, 1, sms->TestTelNumber);
    ReadIntField(par, 2, sms->Confirm);
    ReadIntField(par, 3, sms->EnabledUserPIN);
    ReadTextField(ReadFields(*ini, section, SmsKey(n, "_Events"), report), 0, sms->Event);
    EnsureIdentity(sms->GUID);
    list.push_back(std::move(sms));
  }
  // n is now the first missing number; numbered entries beyond it were not loaded and are passed
  // on as skipped.
  Skip(load, LogEntriesAfterGap("GSM_LoadSMSList", *ini, section, "SMS", "__Caption", static_cast<int>(n)));
  return list;
}

TTelNumberList GSM_LoadTelNumbers(const TMemIniFile* ini, TSideFileLoad* load, TAnsiReadReport* report) {
  TTelNumberList list;
  if (!ini) return list;
  std::size_t n = 0;
  // Here the plain key, such as "NUM000", is both the existence test and the value with number and
  // caption. The event and the GUID sit in side keys with "_Events" and "_PAR1" added.
  for (; ini->ValueExists(kTelNumbers, NumKey(n)); ++n) {
    auto tel = std::make_unique<TTelNumber>(false);
    TValueFields f = ReadFields(*ini, kTelNumbers, NumKey(n), report);
    ReadTextField(f, 0, tel->Number);
    ReadTextField(f, 1, tel->Caption);
    ReadTextField(ReadFields(*ini, kTelNumbers, NumKey(n) + "_Events", report), 0, tel->RingEvent);
    ReadTextField(ReadFields(*ini, kTelNumbers, NumKey(n) + "_PAR1", report), 0, tel->GUID);
    EnsureIdentity(tel->GUID);
    list.push_back(std::move(tel));
  }
  Skip(load, LogEntriesAfterGap("GSM_LoadTelNumbers", *ini, kTelNumbers, "NUM", "", static_cast<int>(n)));
  return list;
}

TActiveSMSList GSM_LoadActiveSMS(const TMemIniFile* ini, TSideFileLoad* load, TAnsiReadReport* report) {
  TActiveSMSList list;
  if (!ini) return list;
  std::size_t n = 0;
  for (; ini->ValueExists(kActiveSMS, SmsKey(n, "_Caption")); ++n) {
    auto a = std::make_unique<TActiveSMS>(false);
    a->Name = Read(*ini, kActiveSMS, SmsKey(n, "_Caption"), report);
    TValueFields f = ReadFields(*ini, kActiveSMS, SmsKey(n, "_PAR1"), report);
    // The address is read through its plain integer form, starting from the new object's own
    // value, and then converted back.
    int32_t io = a->IOAddress.FileValue();
    ReadIntField(f, 0, io);
    a->IOAddress = TIOAddress::FromFileValue(io);
    ReadIntField(f, 1, a->Confirm);
    ReadIntField(f, 2, a->Level);
    ReadIntField(f, 3, a->Condition);
    ReadTextField(f, 4, a->GUID);
    EnsureIdentity(a->GUID);
    list.push_back(std::move(a));
  }
  Skip(load, LogEntriesAfterGap("GSM_LoadActiveSMS", *ini, kActiveSMS, "SMS", "__Caption", static_cast<int>(n)));
  return list;
}

// A null list returns before the section is erased and so leaves it as it was, while an empty list
// clears it.
void GSM_SaveSMSList(TMemIniFile* ini, bool outgoing, const TSMSList* list) {
  if (!ini || !list) return;
  const char* section = outgoing ? kOutgoing : kIncoming;
  ini->EraseSection(section);
  std::size_t i = 0;
  for (const auto& sms : *list) {
    // i does not advance for an empty entry: a list of message, empty, message is written as
    // SMS000 and SMS001.
    if (!sms) continue;
    Write(*ini, section, SmsKey(i, "_Caption"), sms->Text);
    Write(*ini, section, SmsKey(i, "_PAR1"),
          sms->GUID + ";" + FlagText(sms->TestTelNumber) + ";" + FlagText(sms->Confirm) + ";" + FlagText(sms->EnabledUserPIN) + ";");
    // Outgoing messages get no event key, so an event set on one is not kept in the file.
    if (!outgoing) Write(*ini, section, SmsKey(i, "_Events"), sms->Event + ";");
    ++i;
  }
}

void GSM_SaveTelNumbers(TMemIniFile* ini, const TTelNumberList* list) {
  if (!ini || !list) return;
  // Erasing first removes entries with higher numbers left from a longer list, which the loader
  // would otherwise take as part of this one.
  ini->EraseSection(kTelNumbers);
  std::size_t i = 0;
  for (const auto& tel : *list) {
    if (!tel) continue;
    Write(*ini, kTelNumbers, NumKey(i), tel->Number + ";" + tel->Caption + ";");
    Write(*ini, kTelNumbers, NumKey(i) + "_Events", tel->RingEvent + ";");
    Write(*ini, kTelNumbers, NumKey(i) + "_PAR1", tel->GUID + ";");
    ++i;
  }
}

void GSM_SaveActiveSMS(TMemIniFile* ini, const TActiveSMSList* list) {
  if (!ini || !list) return;
  ini->EraseSection(kActiveSMS);
  std::size_t i = 0;
  for (const auto& a : *list) {
    if (!a) continue;
    Write(*ini, kActiveSMS, SmsKey(i, "_Caption"), a->Name);
    // Five fields in the order GSM_LoadActiveSMS reads them: address, confirm, level, condition,
    // GUID.
    Write(*ini, kActiveSMS, SmsKey(i, "_PAR1"),
          IntToStr(a->IOAddress.FileValue()) + ";" + FlagText(a->Confirm) + ";" + IntToStr(a->Level) + ";" +
              IntToStr(a->Condition) + ";" + a->GUID + ";");
    ++i;
  }
}

// Without a project or a setup nothing happens, and *load is left untouched. A file that cannot be
// read is logged, and the lists are still replaced from what the INI object holds.
void LoadGSM(const TMemIniFile* projectIni, TGSMSetup* setup, TSideFileLoad* load) {
  if (!projectIni || !setup) return;
  TProfiler profiler("LoadGSM");
  TMemIniFile ini(GSM_FileName(projectIni->FileName()));
  // Starts from the file's own load state; the list loaders add their skipped entries to it, and
  // the caller gets the sum at the end.
  TSideFileLoad result = SideFileLoadOf(ini);
  if (ini.LoadFailed()) LogError("LoadGSM", "the GSM file could not be read: " + ini.FileName(), 0);
  TAnsiReadReport report;
  setup->Gate = Read(ini, kSetup, "GATE", &report);
  setup->PIN = Read(ini, kSetup, "PIN", &report);
  // Assigning replaces, and so frees, whatever lists an earlier load left.
  setup->SMSIn = GSM_LoadSMSList(&ini, false, &result, &report);
  setup->SMSOut = GSM_LoadSMSList(&ini, true, &result, &report);
  setup->TelNumbers = GSM_LoadTelNumbers(&ini, &result, &report);
  setup->ActiveSMS = GSM_LoadActiveSMS(&ini, &result, &report);
  report.Log("LoadGSM", ini.FileName());
  if (load) *load = std::move(result);
}

// The INI object starts from the existing file, so a list that is absent from setup keeps its
// section there. Changes stay in memory until UpdateFile writes them in one go.
bool SaveGSM(const TMemIniFile* projectIni, const TGSMSetup* setup) {
  if (!projectIni || !setup) return false;
  TMemIniFile ini(GSM_FileName(projectIni->FileName()));
  ini.SetPrivate(true);
  Write(ini, kSetup, "GATE", setup->Gate);
  Write(ini, kSetup, "PIN", setup->PIN);
  // The pointer form lets an absent optional list arrive as null, which the saver tells apart from
  // an empty one.
  GSM_SaveSMSList(&ini, false, setup->SMSIn ? &*setup->SMSIn : nullptr);
  GSM_SaveSMSList(&ini, true, setup->SMSOut ? &*setup->SMSOut : nullptr);
  GSM_SaveTelNumbers(&ini, setup->TelNumbers ? &*setup->TelNumbers : nullptr);
  GSM_SaveActiveSMS(&ini, setup->ActiveSMS ? &*setup->ActiveSMS : nullptr);
  if (!ini.UpdateFile()) {
    LogError("SaveGSM", "the GSM file was not saved: " + ini.LastErrorText(), 0);
    return false;
  }
  return true;
}
