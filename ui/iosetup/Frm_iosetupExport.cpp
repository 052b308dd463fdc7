// The IO editor's module list export and the SCADA-name fields' key filter.
#include <QFileDialog>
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

void TfrmIOSetup::BuildExportCommands() {
  PickExportFile = [this](const std::string& proposed, const std::string& filter) {
    QString chosen;
    const QString filters = QtFileFilter(filter);
    const QString file = QFileDialog::getSaveFileName(this, windowTitle(), Q(proposed), filters, &chosen);
    return std::pair<std::string, int>{S(file), static_cast<int>(filters.split(";;").indexOf(chosen)) + 1};
  };
  AskOpenExport = [this](const std::string& question) {
    return ConfirmDialog(S(windowTitle()), question, mbYesNo, Language(), this) == mrYes;
  };
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  for (QLineEdit* e : {edtNameForSCADA_CNTR, edtNameForSCADA_TIM}) e->installEventFilter(this);
}

void TfrmIOSetup::btnExportClick() {
  // The export shows the events as the side file holds them, not the window's unsaved ones.
  TEventList events = MasterEvent_LoadAllFromFile(State.ProjectFileName(), false);
  TExportHWList exporter(Language(), State.Hardware, &events);
  exporter.ProjectIni = State.ProjectIni;
  TLanguage* lang = Language();
  exporter.Labels = [lang](std::string_view section, std::string_view key) {
    return lang ? lang->GetTextUtf8(section, key) : std::string();
  };
  const TMemIniFile noSettings;
  exporter.GlobalIni = GlobalIni ? GlobalIni.get() : &noSettings;
  exporter.Ask = AskOpenExport;
  const std::string proposed = ModuleListExportName(State.ProjectIni, GetSpecialDir(CSIDL_PERSONAL));
  const auto [file, index] = PickExportFile ? PickExportFile(proposed, exporter.GetFilter()) : std::pair<std::string, int>{};
  if (file.empty()) return;
  if (!exporter.Export(file, index > 0 ? index : 1)) ShowMessageBox(this, exporter.LastError(), true, Language());
}

bool TfrmIOSetup::edtNameForSCADA_KeyPress(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != edtNameForSCADA_CNTR && watched != edtNameForSCADA_TIM)) return false;
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (text.size() != 1) return false;
  const char16_t c = text.at(0).unicode();
  return c < 128 && !ScadaNameKeyAccepted(static_cast<unsigned char>(c));
}
