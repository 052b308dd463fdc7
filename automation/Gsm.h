#pragma once
// The GSM side file (.oxrgsm): gateway settings, incoming and outgoing SMS, phone numbers and active
// SMS. The file holds ANSI text; the records hold UTF-8.
#include <string>
#include <string_view>

#include "model/GsmRecords.h"

class TMemIniFile;

std::string GSM_FileName(std::string_view projectFileName);

// Reads the side file of the project INI object's file name into the setup. Lists the setup already
// holds are freed and replaced. A missing file gives empty texts and four empty lists.
void LoadGSM(const TMemIniFile* projectIni, TGSMSetup* setup);
// Writes SETUP and every present list, leaving other sections and the sections of absent lists as
// they were. Returns false, leaving the previous file, when writing fails.
bool SaveGSM(const TMemIniFile* projectIni, const TGSMSetup* setup);

TSMSList GSM_LoadSMSList(const TMemIniFile* gsmIni, bool outgoing);
TTelNumberList GSM_LoadTelNumbers(const TMemIniFile* gsmIni);
TActiveSMSList GSM_LoadActiveSMS(const TMemIniFile* gsmIni);

void GSM_SaveSMSList(TMemIniFile* gsmIni, bool outgoing, const TSMSList* list);
void GSM_SaveTelNumbers(TMemIniFile* gsmIni, const TTelNumberList* list);
void GSM_SaveActiveSMS(TMemIniFile* gsmIni, const TActiveSMSList* list);
