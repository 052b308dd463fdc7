/*
 * Builds the connection dialog, fills it from the ini file when it is shown and runs the connect
 * sequence when it is about to close. The close query turns the controls into a choice, lends the
 * sequence a clock, an event loop, a popup and a way to start the virtual controller, and shows
 * the message that comes back. Settings are written only if the dialog may really close. The
 * connection and the controller process are kept in the workspace, so they outlive the dialog.
 */
#include "app/Frm_connect.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>

#include "app/Startup.h"
#include "common/SpecialFolders.h"
#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "link/Synplccom.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/QtMessagePump.h"
#include "platform/Tick.h"
#include "ui/common/Frm_info.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_language.h"
#include "ui/lang/Frm_langsetup.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Static because the communication thread made with this pump stays in the workspace after the
// dialog is gone.
TQtMessagePump& GuiPump() {
  static TQtMessagePump pump;
  return pump;
}

// Keeps the final slash: "/opt/oxr/app" gives "/opt/oxr/". A bare name gives "./", so a file name
// can be appended in either case.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The path from `from` (a folder ending with "/") to `to`, both absolute.
std::string RelativePath(const std::string& from, const std::string& to) {
  // Works on the text alone, without looking at the disk: from "/opt/oxr/" to "/var/x/p.ini" gives
  // "../../var/x/p.ini". An empty answer means there is no relative path, and the absolute one is
  // used.
  const std::string rel = std::filesystem::path(to).lexically_relative(from).generic_string();
  return rel.empty() ? to : rel;
}

// One that answers the status request on the port already: it is used and never ended by us.
bool SoftwareControllerAnswers(uint16_t port) {
  TSynTarBusL3 probe;
  // Keeps the wait for a silent port short, as this runs on the window's thread.
  probe.LimitWaits(300);
  const bool answers = probe.Open("E", "127.0.0.1", port, "0").Ok();
  probe.Close();
  return answers;
}
}  // namespace

// context.Questions is dereferenced here and must not be null; ini may be null, and the dialog
// then shows defaults and stores nothing.
TfrmConnect::TfrmConnect(QWidget* owner, TWorkspace& ws, TMemIniFile* ini, const TWindowContext& context)
    : TDialogForm(owner, "frmConnect", context.Language),
      Ws(ws),
      FIni(ini),
      FQuestions(*context.Questions),
      FOpeners(context.Openers) {
  setWindowTitle("Connect");
  SetDesignedSize(530, 375);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout();
  NEW_CONTROL(grpConnectionType, this, "Connection type");
  auto* types = new QVBoxLayout(grpConnectionType);
  NEW_CONTROL(rbOffLine, grpConnectionType, "Not connect");
  NEW_CONTROL(rbConnectCPU, grpConnectionType, "Connect to CPU");
  NEW_CONTROL(rbConnectSIM, grpConnectionType, "Connect to VirtuPLC");
  for (QRadioButton* b : {rbOffLine, rbConnectCPU, rbConnectSIM}) types->addWidget(b);
  types->addStretch(1);
  // Checked before the toggled signals are connected further down, so no handler runs while later
  // controls do not exist yet.
  rbConnectCPU->setChecked(true);
  top->addWidget(grpConnectionType, 1);

  NEW_CONTROL(grpConnectType, this, "Connect type");
  auto* levels = new QGridLayout(grpConnectType);
  NEW_CONTROL(rbAdmin, grpConnectType, "Administrator");
  NEW_CONTROL(rbKonfig, grpConnectType, "Configurator");
  NEW_CONTROL(rbUser, grpConnectType, "User");
  levels->addWidget(rbAdmin, 0, 0, 1, 2);
  levels->addWidget(rbKonfig, 1, 0, 1, 2);
  levels->addWidget(rbUser, 2, 0, 1, 2);
  NEW_CONTROL(lblHeslo, grpConnectType, "Password");
  NEW_CONTROL(edtHeslo, grpConnectType);
  edtHeslo->setEchoMode(QLineEdit::Password);
  lblHeslo->setBuddy(edtHeslo);
  levels->addWidget(lblHeslo, 3, 0);
  levels->addWidget(edtHeslo, 3, 1);
  NEW_CONTROL(chkSaveHeslo, grpConnectType, "Save password");
  levels->addWidget(chkSaveHeslo, 4, 0, 1, 2);
  rbAdmin->setChecked(true);
  top->addWidget(grpConnectType, 1);
  layout->addLayout(top);

  NEW_CONTROL(grpConnect, this, "Connection");
  auto* link = new QGridLayout(grpConnect);
  NEW_CONTROL(lblIPAdresa, grpConnect, "IP address");
  NEW_CONTROL(edtIPAdresa, grpConnect);
  edtIPAdresa->setEditable(true);
  edtIPAdresa->setMaxVisibleItems(10);
  // Typed text must not join the list by itself: the history grows only when the settings are
  // written.
  edtIPAdresa->setInsertPolicy(QComboBox::NoInsert);
  lblIPAdresa->setBuddy(edtIPAdresa);
  NEW_CONTROL(chkPort, grpConnect, "IP Port");
  NEW_CONTROL(edtPort, grpConnect);
  edtPort->setEnabled(false);
  NEW_CONTROL(btnPing, grpConnect, "Connection test");
  NEW_CONTROL(btnFirmware, grpConnect, "Update firmware in CPU");
  btnFirmware->setEnabled(false);
  btnFirmware->setVisible(false);
  link->addWidget(lblIPAdresa, 0, 0);
  link->addWidget(edtIPAdresa, 0, 1);
  link->addWidget(btnPing, 0, 2);
  link->addWidget(chkPort, 1, 0);
  link->addWidget(edtPort, 1, 1);
  link->addWidget(btnFirmware, 1, 2);
  link->setColumnStretch(1, 1);
  layout->addWidget(grpConnect);

  auto* languageRow = new QGridLayout();
  NEW_CONTROL(lblLanguage, this, "Language");
  NEW_CONTROL(cbbLanguage, this);
  lblLanguage->setBuddy(cbbLanguage);
  NEW_CONTROL(chkCheckVersionWithStart, this, "Check new version");
  languageRow->addWidget(lblLanguage, 0, 0);
  languageRow->addWidget(cbbLanguage, 0, 1);
  languageRow->addWidget(chkCheckVersionWithStart, 1, 0, 1, 2);
  languageRow->setColumnStretch(1, 1);
  layout->addLayout(languageRow);
  layout->addStretch(1);

  auto* buttons = new QHBoxLayout();
  NEW_CONTROL(btnOffLine, this, "Not connect");
  NEW_CONTROL(btnOK_GlobalLang, this, "OK");
  NEW_CONTROL(btnCancel_GlobalLang, this, "Cancel");
  buttons->addWidget(btnOffLine);
  buttons->addStretch(1);
  buttons->addWidget(btnOK_GlobalLang);
  buttons->addWidget(btnCancel_GlobalLang);
  layout->addLayout(buttons);
  for (QPushButton* b : {btnOffLine, btnOK_GlobalLang, btnCancel_GlobalLang}) b->setMinimumWidth(90);
  SetDefaultButton(btnOK_GlobalLang);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  // Switches to off line first and then closes as OK does, so the close query sees the changed
  // choice and takes the normal path.
  connect(btnOffLine, &QPushButton::clicked, this, [this] {
    btnOffLineClick();
    SetModalResult(mrOk);
  });
  // Changing the choice toggles two buttons, so a handler runs twice for one click, once perhaps
  // with the group half changed. The handlers therefore only derive states from the current
  // checks.
  for (QRadioButton* b : {rbOffLine, rbConnectCPU, rbConnectSIM})
    connect(b, &QRadioButton::toggled, this, [this] { OnConnectionTypeClick(); });
  for (QRadioButton* b : {rbAdmin, rbKonfig, rbUser}) connect(b, &QRadioButton::toggled, this, [this] { rbUserClick(); });
  connect(chkPort, &QCheckBox::toggled, this, [this] { chkPortClick(); });
  connect(btnPing, &QPushButton::clicked, this, [this] { btnPingClick(); });
  connect(btnFirmware, &QPushButton::clicked, this, [this] { btnFirmwareClick(); });
  // Emitted for the user's own choice only, not for setCurrentIndex; FormShow has to call the
  // handler itself.
  connect(cbbLanguage, &QComboBox::activated, this, [this] { cbbLanguageChange(); });

  // Our virtual controller is installed beside the program and keeps its state in the common data.
  VirtuPLCExe = FolderOf(ProgramPath()) + "virtual-controller";
  VirtuPLCDir = FolderOf(VirtuPLCExe);
  VirtuPLCDataDir = JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\VirtuPLC\\");
  rbConnectSIM->setEnabled(FileExists(VirtuPLCExe));
  // A first start keeps the main window's language: one language from the start.
  DefaultLcid = RegistryLanguage(TRegistry(), Language() && Language()->LanguageId() ? Language()->LanguageId() : 1033);

  SetOnCloseQuery([this](TModalResult& result) { return FormCloseQuery(result); });
}

TfrmConnect::~TfrmConnect() = default;

void TfrmConnect::ShowMessage(const std::string& text, bool warning) { FQuestions.Tell(this, text, !warning); }

std::string TfrmConnect::GlobalText(const char* key, const char* def) const {
  return GlobalTextOr(Language(), key, def);
}

// Fills the controls first and calls the handlers by hand at the end, since setting a control to
// the state it already has emits no signal and would leave dependent controls as they were.
void TfrmConnect::FormShow() {
  LogMessage("TfrmConnect::FormShow", "");
  btnFirmware->setEnabled(Ws.CommThread == nullptr);
  if (Language())
    if (TfrmLangSetup* editor = LangEditorWindow(*Language())) editor->show();
  cbbLanguage->clear();
  if (Language())
    for (const auto& l : Language()->AvailableLanguages) cbbLanguage->addItem(Q(l.Name), l.Lcid);
  const TConnectSettings s = FIni ? ReadConnectSettings(*FIni, DefaultLcid) : TConnectSettings{};
  // Kept as read, because Settings hands back this list and not the combo box's entries.
  FHistory = s.History;
  edtIPAdresa->clear();
  for (const std::string& a : s.History) edtIPAdresa->addItem(Q(a));
  // Set after the items, as adding the first item to an empty editable combo box puts that item
  // into the edit field.
  edtIPAdresa->setEditText(Q(s.Address));
  edtHeslo->setText(Q(s.Password));
  chkSaveHeslo->setChecked(s.SavePassword);
  edtPort->setText(Q(s.PortText));
  chkPort->setChecked(s.UsePort);
  (s.Level == alAdmin ? rbAdmin : s.Level == alConfigurator ? rbKonfig : rbUser)->setChecked(true);
  chkCheckVersionWithStart->setChecked(s.CheckVersionWithStart);
  (s.Type == TConnectionType::OffLine ? rbOffLine
   : s.Type == TConnectionType::SoftwareController ? rbConnectSIM
                                                   : rbConnectCPU)
      ->setChecked(true);
  int index = cbbLanguage->findData(s.Lcid);
  // An unknown language falls back to the first in the list. With an empty list the index stays
  // -1, and Settings then stores DefaultLcid.
  if (index < 0 && cbbLanguage->count() > 0) index = 0;
  cbbLanguage->setCurrentIndex(index);
  OnConnectionTypeClick();
  rbUserClick();
  chkPortClick();
  if (index >= 0) cbbLanguageChange();
}

void TfrmConnect::OnConnectionTypeClick() {
  grpConnect->setVisible(rbConnectCPU->isChecked());
  grpConnectType->setVisible(!rbOffLine->isChecked());
  // The level group is hidden while off line, so the level goes back to administrator, the one
  // that may work without a controller. This overrides a stored lower level too.
  if (rbOffLine->isChecked()) rbAdmin->setChecked(true);
}

void TfrmConnect::rbUserClick() { btnOffLine->setEnabled(rbAdmin->isChecked()); }

void TfrmConnect::chkPortClick() { edtPort->setEnabled(chkPort->isChecked()); }

void TfrmConnect::btnOffLineClick() {
  rbOffLine->setChecked(true);
  rbAdmin->setChecked(true);
}

void TfrmConnect::cbbLanguageChange() {
  // Covers the cleared or empty list, where there is no current data to read.
  if (!Language() || cbbLanguage->currentIndex() < 0) return;
  Language()->SetLanguage(cbbLanguage->currentData().toInt());
  SetCaption(*Language(), this);
  if (TfrmLangSetup* editor = LangEditorWindow(*Language())) editor->show();
  // Comes last, since the new language's texts can need more room than the old ones.
  FitToLayout();
}

TAccessLevel TfrmConnect::ChosenLevel() const {
  return rbAdmin->isChecked() ? alAdmin : rbKonfig->isChecked() ? alConfigurator : alUser;
}

// Only the address is trimmed; blanks in a password count, and the port text is judged later by
// ControllerPort.
TConnectChoice TfrmConnect::Choice() const {
  TConnectChoice c;
  c.Type = rbOffLine->isChecked()      ? TConnectionType::OffLine
           : rbConnectSIM->isChecked() ? TConnectionType::SoftwareController
                                       : TConnectionType::Controller;
  c.Level = ChosenLevel();
  c.Address = edtIPAdresa->currentText().trimmed().toStdString();
  c.UsePort = chkPort->isChecked();
  c.PortText = edtPort->text().toStdString();
  c.Password = edtHeslo->text().toStdString();
  return c;
}

// Built on Choice, so the values stored are read from the controls in the same way as those used
// to connect.
TConnectSettings TfrmConnect::Settings() const {
  const TConnectChoice c = Choice();
  TConnectSettings s;
  s.Type = c.Type;
  s.Level = c.Level;
  s.Address = c.Address;
  s.History = FHistory;
  s.Password = c.Password;
  s.SavePassword = chkSaveHeslo->isChecked();
  s.PortText = c.PortText;
  s.UsePort = c.UsePort;
  s.Lcid = cbbLanguage->currentIndex() >= 0 ? cbbLanguage->currentData().toInt() : DefaultLcid;
  s.CheckVersionWithStart = chkCheckVersionWithStart->isChecked();
  return s;
}

// Repeated calls are harmless: a second show reuses the popup, and hiding one that is gone does
// nothing.
void TfrmConnect::ShowProgress(bool show) {
  if (show) {
    if (!FInfo) FInfo = std::make_unique<TfrmInfo>(Language());
    FInfo->ShowText(GlobalKey("textINFO_Connect"));
  } else {
    FInfo.reset();
  }
}

// Succeeds as soon as something answers or a new process has started. The project file is written
// each time before that, and a failure to save it is only logged.
bool TfrmConnect::StartVirtuPLC(std::string& error) {
  ForceDirectories(VirtuPLCDataDir);
  TMemIniFile project(VirtuPLCDataDir + "ORVAN_CPU_PRJ.ini");
  // The stored path leads from the controller's program folder to its data folder; FolderOf cuts
  // the file name off the end.
  project.WriteString("Folder", "Path", FolderOf(RelativePath(VirtuPLCDir, VirtuPLCDataDir + "ORVAN_CPU_PRJ.ini")));
  if (!project.UpdateFile()) LogMessage("TfrmConnect::StartVirtuPLC", project.LastErrorText());
  const uint16_t port = Hooks.SoftwareControllerPort;
  // Our own process is looked at first, then the port, so that a controller started elsewhere is
  // used and no second one competes for the same port.
  if (Ws.SoftwareController && Ws.SoftwareController->Running()) return true;
  if (SoftwareControllerAnswers(port)) return true;
  auto process = std::make_unique<TChildProcess>();
  if (!process->Start(VirtuPLCExe, {"--port", std::to_string(port), "--state", VirtuPLCDataDir}, VirtuPLCDir, error))
    return false;
  // Handed over only after a successful start; on failure the object is destroyed with this
  // function.
  Ws.SoftwareController = std::move(process);
  // A first short pause; the sequence adds its own longer one before it connects.
  SleepMs(200);
  return true;
}

bool TfrmConnect::FormCloseQuery(TModalResult& result) {
  // Copied before the sequence runs, because its event loop lets the user change the controls
  // meanwhile. The sequence keeps references to choice and hooks, so both must live until it
  // returns.
  const TConnectChoice choice = Choice();
  // Noted for OK alone and before the outcome is known, so a failed attempt counts as well. It is
  // saved with the other settings in FormClose.
  if (result == mrOk && FIni) WriteLastConnection(*FIni, choice.Type);
  // Works on a copy: hooks set from outside are kept, and the defaults, which capture this dialog,
  // never get into the member.
  TConnectHooks hooks = Hooks;
  if (!hooks.Pump) hooks.Pump = &GuiPump();
  if (!hooks.Now) hooks.Now = [] { return GetTickCount(); };
  if (!hooks.PumpOnce)
    hooks.PumpOnce = [this] {
      // Handles user input too, for at most about 10 ms a turn. The popup is then ticked, and the
      // short sleep keeps the waiting loop from taking a whole processor core.
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      if (FInfo) FInfo->WndProc(TMessage{WM_TIMECHANGE, 0, 0});
      SleepMs(5);
    };
  if (!hooks.Progress) hooks.Progress = [this](bool show) { ShowProgress(show); };
  if (!hooks.StartSoftwareController) hooks.StartSoftwareController = [this](std::string& e) { return StartVirtuPLC(e); };
  LastResult = RunConnectSequence(Ws, result == mrOk, choice, hooks);
  // Takes the popup away before a message is shown, whichever way the sequence ended.
  ShowProgress(false);
  // An error comes before the firmware advice, so at most one message is shown.
  if (LastResult.MessageKey) {
    std::string text = GlobalText(LastResult.MessageKey, LastResult.MessageDefault);
    if (!LastResult.Cause.empty()) text += "\n" + LastResult.Cause;
    ShowMessage(text, false);
  } else if (LastResult.FirmwareRecommended) {
    ShowMessage(GlobalText(GlobalKey("textMSG_NewCPMVersionRecommend"),
                           "You are recommended to load new SW version into controller"),
                true);
  }
  // After a wrong password nothing is stored, and the user can type again.
  if (!LastResult.CanClose) return false;
  // Reached on Cancel as well, so changed settings are kept even when no connection was tried.
  FormClose();
  return true;
}

void TfrmConnect::FormClose() {
  if (!FIni) return;
  WriteConnectSettings(*FIni, Settings());
  // A file that cannot be saved is only logged and does not keep the dialog open.
  if (!FIni->UpdateFile()) LogMessage("TfrmConnect::FormClose", FIni->LastErrorText());
}
