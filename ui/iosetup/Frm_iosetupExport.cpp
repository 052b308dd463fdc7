// The IO editor's module list export and the SCADA-name fields' key filter.
#include <QKeyEvent>

#include "automation/ScadaNameKey.h"
#include "automation/Udalosti.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "deploy/exports/ExportHWList.h"
#include "deploy/exports/ModuleListExportName.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

// Saves the project's module list to a file the user picks and vets the keys typed into the two
// SCADA name edits. A click leads to btnExportClick, which hands a TExportHWList the hardware, the
// project settings and the label and question callbacks, and starts the export once a file is
// chosen. The event filter installed here sends the edits' events to this window, and
// edtNameForSCADA_KeyPress decides about their keys.
void TfrmIOSetup::BuildExportCommands() {
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  for (QLineEdit* e : {edtNameForSCADA_CNTR, edtNameForSCADA_TIM}) e->installEventFilter(this);
}

void TfrmIOSetup::btnExportClick() {
  // The export shows the events as the side file holds them, not the window's unsaved ones.
  TEventList events = MasterEvent_LoadAllFromFile(State.ProjectFileName(), false);
  // The exporter gets events by address, so the list is declared first and has to stay alive until
  // Export returns.
  TExportHWList exporter(Language(), State.Hardware, &events);
  exporter.ProjectIni = State.ProjectIni;
  TLanguage* lang = Language();
  exporter.Labels = [lang](std::string_view section, std::string_view key) {
    return lang ? lang->GetTextUtf8(section, key) : std::string();
  };
  const TMemIniFile noSettings;
  exporter.GlobalIni = GlobalIni ? GlobalIni.get() : &noSettings;
  exporter.Ask = AskOpen();
  const std::string proposed = ModuleListExportName(State.ProjectIni, GetSpecialDir(CSIDL_PERSONAL));
  const auto pick = FQuestions.PickFile(this, {TFilePickKind::Save, {}, proposed, exporter.GetFilter()});
  if (!pick) return;
  // A pick with filter index 0 or below exports as filter 1, while 2 is passed on as 2.
  if (!exporter.Export(pick->File(), pick->FilterIndex > 0 ? pick->FilterIndex : 1))
    FQuestions.Tell(this, exporter.LastError(), true);
}

TExportAsker TfrmIOSetup::AskOpen() {
  return [this](const std::string& question) { return FQuestions.Confirm(this, question); };
}

bool TfrmIOSetup::edtNameForSCADA_KeyPress(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != edtNameForSCADA_CNTR && watched != edtNameForSCADA_TIM)) return false;
  const QString text = static_cast<QKeyEvent*>(event)->text();
  // Arrows and other keys without text give an empty string and are left to the edit.
  if (text.size() != 1) return false;
  const char16_t c = text.at(0).unicode();
  return c < 128 && !ScadaNameKeyAccepted(static_cast<unsigned char>(c));
}
