#pragma once
// The main window: menus reached through the menu tool bar, the command tool bars, the plan view
// with the plan list, the status bar; it owns the project workspace.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Workspace.h"
#include "ui/forms/Frm_Form.h"

class TfrmOpenProject;
struct TEventsManagerMain;

class TfrmMain : public TWindowForm {
  Q_OBJECT

 public:
  explicit TfrmMain(std::vector<std::string> args = {});
  ~TfrmMain() override;

  TWorkspace Ws;
  // The common documents folder + "/OXR/".
  std::string DocumentsDir;
  // The outcome of the last project command, for the commands that chain them.
  TModalResult LastResult = mrNone;

  // Project commands. withPicker: the open command shows the picker first; without, it opens
  // Ws.ProjectFile.
  void actProjectOpenExecute(bool withPicker);
  void actProjectNewExecute();
  bool actProjectCloseExecute();
  bool actProjectSaveExecute();
  void actActualBackupExecute();
  // The events manager over the open project; the time programs are read again after it.
  void actShowEventManagerExecute();
  void actTimeActionSetupExecute();
  void actTimeProgramsSetupExecute();
  // Applies a language (0: the active one again) to the window.
  void actLangExecute(int lcid);
  void actSetDesignModeExecute();
  void mniKatalogClick(const std::string& item);
  void btnHelp_GlobalLangClick();
  void miNapovedaOaplikaciClick();
  void ApplyAccessLevelToUi();
  // The first activation: the write probe, the (off-line) connection, the project.
  void FirstActivation();
  void ShowPlanButton(int index);

  // The picker, the name box, messages and questions; tests give their own.
  std::function<TModalResult(TfrmOpenProject& picker)> RunPicker;
  std::function<bool(std::string& name)> AskProjectName;
  std::function<std::string(const std::string& proposed)> ChooseBackupTarget;
  std::function<void(const std::string& text, bool error)> ShowMessage;
  std::function<TModalResult(const std::string& text, TMsgDlgButtons buttons)> Ask;

  QToolBar* tlbMenu = nullptr;
  QToolButton* btnProjekt = nullptr;
  QToolButton* btnNastaveni = nullptr;
  QToolButton* btnNapoveda = nullptr;
  QMenu* miProjekt = nullptr;
  QMenu* miNastaveni = nullptr;
  QMenu* miNapoveda = nullptr;
  QMenu* miNastaveniJazyk = nullptr;
  QMenu* pmCommunication = nullptr;
  QLabel* lblCommunation_NoLang = nullptr;
  QToolBar* tlbToolBar = nullptr;
  QToolBar* tlbSwitchMD = nullptr;
  QToolBar* tlbDesignMode = nullptr;
  QToolButton* btnSetModeManager = nullptr;
  QToolButton* btnSetModeDesign = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* pnlLeftPanel_NoLang = nullptr;
  QComboBox* cbbSelectObjectType = nullptr;
  QScrollArea* pnlImage = nullptr;
  QLabel* imgFloor = nullptr;
  QWidget* pnlRightPanel_NoLang = nullptr;
  QListWidget* btngrpPlans = nullptr;
  QStatusBar* statStatus_NoLang = nullptr;
  std::vector<QLabel*> StatusPanels;

  // Every command by its name (actProjectNew, mniKatalog, ...).
  QAction* Command(const std::string& name) const;

 protected:
  void FormShow() override;

 private:
  QAction* AddCommand(const char* name, const char* caption, QKeySequence shortcut = {});
  // A command that waits for a later part of the program: disabled, its hint says so.
  void Awaits(const char* name, const char* what);
  void BuildMenus();
  void BuildToolBars();
  void BuildClient();
  void FillLanguageMenu();
  void FillWindowOpeners();
  TEventsManagerMain EventsManagerMain();
  void ShowTimeActions(QWidget* owner);
  std::string ShowWeekPrograms(QWidget* owner, const std::string& preselectedGuid, uint32_t kindFilter);
  void ShowProjectState();
  void ApplyLanguageTexts();
  bool CloseQuery();
  std::string GlobalText(const char* key, const char* def);

  std::vector<std::string> FArgs;
  std::map<std::string, QAction*> FCommands;
  std::map<std::string, bool> FAwaiting;
  bool FFirstProjectPicker = true;
  bool FActivated = false;
};
