#pragma once
// The GSM side file (.oxrgsm): gateway settings, incoming and outgoing SMS, phone numbers and active
// SMS. The file holds ANSI text; the records hold UTF-8.
#include <string>
#include <string_view>

#include "automation/SideFileLoad.h"
#include "model/GsmRecords.h"

class TMemIniFile;
class TAnsiReadReport;

std::string GSM_FileName(std::string_view projectFileName);

// Reads the side file of the project INI object's file name into the setup. Lists the setup already
// holds are freed and replaced. A missing file gives empty texts and four empty lists. Keys whose
// bytes the code page does not define are named in one log line.
void LoadGSM(const TMemIniFile* projectIni, TGSMSetup* setup, TSideFileLoad* load = nullptr);
// Writes SETUP and every present list, leaving other sections and the sections of absent lists as
// they were. Returns false, leaving the previous file, when writing fails. The file holds the SIM
// PIN, so it is saved readable by its owner only.
bool SaveGSM(const TMemIniFile* projectIni, const TGSMSetup* setup);

// Entries past a gap in the numbering go to *load, keys with undefined bytes to *report.
TSMSList GSM_LoadSMSList(const TMemIniFile* gsmIni, bool outgoing, TSideFileLoad* load = nullptr,
                         TAnsiReadReport* report = nullptr);
TTelNumberList GSM_LoadTelNumbers(const TMemIniFile* gsmIni, TSideFileLoad* load = nullptr,
                                  TAnsiReadReport* report = nullptr);
TActiveSMSList GSM_LoadActiveSMS(const TMemIniFile* gsmIni, TSideFileLoad* load = nullptr,
                                 TAnsiReadReport* report = nullptr);

void GSM_SaveSMSList(TMemIniFile* gsmIni, bool outgoing, const TSMSList* list);
void GSM_SaveTelNumbers(TMemIniFile* gsmIni, const TTelNumberList* list);
void GSM_SaveActiveSMS(TMemIniFile* gsmIni, const TActiveSMSList* list);
