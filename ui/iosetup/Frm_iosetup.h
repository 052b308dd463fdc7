#pragma once
// The IO configuration editor: nine pages over the project's points and the functions built on
// them. The state and its loading and saving live in automation/IOSetupState; the rows, the unit
// filter and the event lists in their headless parts; this window shows them and switches pages.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "automation/IOEventLists.h"
#include "automation/IOSetupState.h"
#include "automation/KeypadEdit.h"
#include "online/StepRunner.h"
#include "ui/common/Frm_info.h"
#include "automation/PointEdit.h"
#include "automation/PointRows.h"
#include "deploy/exports/ExportOpenQuestion.h"
#include "model/AnalogInputTypes.h"
#include "link/Subscription.h"
#include "model/AccessLevel.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"
#include "ui/iosetup/EventComboFill.h"

class TPLCCommThread;
class TImageSlots;
struct TIOLiveSource;
class QPlainTextEdit;
class QTableWidget;
struct TAutomaticEventPageTexts;
struct TEventsManagerRequest;

// The rows of one point list; the row's address under Qt::UserRole, the changed mark as the first
// column's decoration.
class TPointRowsModel : public TTableModel {
  Q_OBJECT

 public:
  TPointRowsModel(std::initializer_list<QString> columns, QObject* parent);
  int RowCount() const override { return static_cast<int>(Rows.size()); }
  QString CellText(int row, int column) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void SetRows(std::vector<TPointRow> rows);
  // The raw image bit of a row's point, for the state column's colour (none: black).
  std::function<std::optional<bool>(int row)> StateBit;
  // The row texts or marks were edited in place; the selection stays.
  void RowsEdited();
  std::vector<TPointRow> Rows;
};

class TfrmIOSetup : public TDialogForm {
  Q_OBJECT

 public:
  TfrmIOSetup(QWidget* owner, const TWindowContext& context);
  ~TfrmIOSetup() override;

  TIOSetupState State;
  TIOEventLists EventLists;

  // Loads the window before an opening: the context's project, modules, link (null off line), access
  // level and switches; its questions and openers stay those of the constructor.
  void Setup(const TWindowContext& context);
  // The connection ended while the window is open: it lets the thread go and works off line.
  void ThreadEnded();
  // Rebuilds what the shown page shows.
  void pgcMainSetupChange();
  // Shows EventLists in the combos of their names.
  void PushEventLists();
  // Writes everything; a failed write is reported and leaves the window open.
  bool SaveProject();
  void btnOK_GlobalLangClick();
  // Saves, then builds and uploads the configuration with the editor's groups and alarm timing; the
  // editor is disabled meanwhile.
  void btnGenerujClick();
  // The program's: whether the plans image is in the controller already (one flag for the main
  // window's command and this button), and the program file whose version heads the build.
  bool* PlansUploaded = nullptr;
  std::string ProgramPath;
  void btnShow_NoLangClick();
  void btnShowUnits_NoLangClick();
  void tvUnitSelect_NoLangExit();
  void OnAllSelectUnit(bool select);
  // The check indicator of the node at the point was hit: toggles that node.
  bool tvUnitSelectClickAt(const QPoint& viewportPos);

  // The page shown, as the page tree sees it, and showing a view.
  TIOPageView CurrentView() const;
  void ShowView(const TIOPageView& view);

  QTabWidget* PageControl(TIOMainPage page) const;
  QWidget* MainPage(TIOMainPage page) const { return FMainPages[static_cast<int>(page)]; }
  TTableView* PointListView(TPointList list) const;
  TPointRowsModel* PointListModel(TPointList list) const;
  QComboBox* EventCombo(const std::string& name) const;
  // The detail handler of a point list, run once at the end of every fill and at every selection
  // change; the point pages hang their detail here.
  std::function<void(TPointList list)> OnPointListChange;
  std::array<int, 9> DetailCalls{};
  const TNotifyWindow* Subscription() const { return FSubscription.Record(); }
  int Notices() const { return FNotices; }
  // Live values: the notices handled (one a refresh interval at most) and the GSM monitor's grid
  // and log.
  int LiveRefreshes() const { return FLiveRefreshes; }
  // One notice's texts from what the thread holds, the groups shown noted in image; no reads.
  void ShowLiveValues(const TIOLiveSource& source, TImageSlots& image);
  std::string MonitorValue(const char* name) const;
  // The GSM pages; list and field are TGsmList and TGsmField codes.
  void FillGSMPages();
  void lvSMSChange(int list);
  void OnSMSEventsChange(int field);
  void btnAdd_LangTrip_SMSClick(int list);
  void btnDel_SMSOutClick(int list);
  TListView* GsmListView(int list) const;
  QGroupBox *grpTelNumber = nullptr, *grpSMSOut = nullptr, *grpSMSIn = nullptr, *grpActiveSMSSetup = nullptr;
  QLineEdit *edtTelNumber = nullptr, *edtTelNumberCaption = nullptr, *edtSMSOut_Text = nullptr, *edtSMSIn_Text = nullptr,
            *edtActiveSMSName_IN = nullptr, *edtActiveSMS_IN = nullptr;
  QCheckBox *chkTestTelNumber = nullptr, *chkConfirm = nullptr, *chkEnabledUserPIN = nullptr, *chkActiveSMSConfirm = nullptr;
  class QSpinBox* edtActiveSMSLevel_IN = nullptr;
  QPushButton *btnAdd_TelNumber = nullptr, *btnDel_TelNumber = nullptr, *btnAdd_SMSOut = nullptr, *btnDel_SMSOut = nullptr,
              *btnAdd_SMSIn = nullptr, *btnDel_SMSIn = nullptr, *btnAddActiveSMS = nullptr, *btnDeleteActiveSMS = nullptr;
  // The room modules; a command to the controller is asked first.
  void lvSeznamTamikChange(bool withItem);
  void OnTamikSetupChange(QObject* sender);
  void lvTamikIRPrijemChange();
  void btnAddNewIRCodeClick();
  void btnDeleteIRCodeClick();
  void btnIRTestClick();
  void tvTamikUzivateleChange();
  void mniAddTamikCommandClick(bool nested);
  void btnDeleteCommandClick();
  void lstVoiceComandClick();
  void edtTamikCommandNameChange();
  void btnAddMessageClick();
  void btnDeleteMessageClick();
  void btnPlayMessageClick(QPushButton* sender);
  void lvPTVListChange();
  void OnPTVTeplomeryChange();
  QTreeWidget* tvTamikUzivatele = nullptr;
  QPushButton *btnAddCommand = nullptr, *btnDeleteCommand = nullptr, *btnAddMessage = nullptr, *btnDeleteMessage = nullptr,
              *btnTamikEraseAll = nullptr, *btnStartTraining = nullptr, *btnPlayMessage = nullptr,
              *btnAddNewIRCode = nullptr, *btnDeleteIRCode = nullptr, *btnIRTest = nullptr;
  QMenu* pmTamikCommands = nullptr;
  QAction *mniAddTamikCommand = nullptr, *mniAddTamikNestedCommand = nullptr;
  QGroupBox *grpTamikComandSetup = nullptr, *grpVoiceComand = nullptr;
  QLineEdit *edtTamikComandName = nullptr, *edtTamikCommandName = nullptr, *edtTamikIRNazev = nullptr, *edtTamikIRKod = nullptr;
  QComboBox *cbbTamikComandNumber = nullptr, *cbbTamikLanguage = nullptr;
  class QSlider *trckbrTresh1 = nullptr, *trckbrTresh2 = nullptr;
  QListWidget* lstVoiceComand = nullptr;
  QWidget* pnlIRSetup_NoLang = nullptr;
  class QSpinBox *edtUrovenLO = nullptr, *edtUrovenHI = nullptr;
  // Held down, the live values put the focused module's received IR code or light level into the
  // edit beside; another main page releases all three.
  QPushButton *btnTamikIRKod_Read = nullptr, *btnNizkaDetekovat = nullptr, *btnVysokaDetekovat = nullptr;
  void ReleaseTamikReads();
  // The module list export: the file picked under the proposed name, then the open question.
  void btnExportClick();
  QTableWidget* lstGSMMonitorE2_NoLang = nullptr;
  QPlainTextEdit* mmoGSM_Buffer_NoLang = nullptr;
  QPushButton *btnSTOP_NoLang = nullptr, *btn1_NoLang = nullptr, *btn12_NoLang = nullptr;

  // The point pages' detail handlers (the list's state change shows the focused row; an editor's
  // change writes the sending control into the rows the edit applies to).
  void lvSeznamVstupyChange();
  void OnVstupyChange(QObject* sender);
  void lvSeznamVystupuChange();
  void OnVystupyChange(QObject* sender);
  void lvInputsAIChange();
  void edtInputAIChange(QObject* sender);
  void tsAIValue_NoLangChange(int index);
  void chkAITestValueClick(QObject* sender);
  void lvSeznamOsvetleniChange();
  void OnOsvetleniChange(QObject* sender);
  void edtUrovenMAXExit(QLineEdit* edit);
  // The check mark of a group entry was toggled (lighting or binary list).
  void chklstSkupinyOsvetleniClickCheck(QListWidgetItem* item);
  void chklstBinarniSkupinyClickCheck(QListWidgetItem* item);
  // The group menu's three items: a name asked for adding and renaming, a question before deleting.
  void mniGroupAddClick(QAction* sender);
  void pmSkupiny_NoLangPopup();
  void btnAdd_CounterClick(QObject* sender);
  void btnDel_TimerClick(QObject* sender);
  void lvCountersChange(TPointList list);
  void OnSystemEditChange(QObject* sender);
  void OnSystemEvents_Change(QObject* sender);
  // Switches the focused output in the controller: level 1 or 2 and a Yes to the question naming
  // the point; a failed write is shown.
  void lvSeznamVystupuDblClick();
  // The value slider for the focused analog input or lighting output, beside its settings; the
  // slider asks for the level and a confirmation itself.
  void lvInputsAIDblClick();
  void lvSeznamTeplomeryChange();
  void OnTeplomeryChange(QObject* sender);
  void lvSeznamTeplomeryDblClick();
  void lvSeznamOsvetleniDblClick();
  // The "*" buttons that pick a point with the IO picker.
  void OnSelectIOClick(QObject* sender);
  // The heating page: the focused circuit, its edits, adding and deleting (after a question under
  // the page's title).
  void lvOkruhyVytapeniChange();
  void OnVytapeniChange(QObject* sender);
  void btnAddOkruhVytapeniClick();
  void btnDeleteOkruhVytapeniClick();
  // The week programs from the heating page (its circuit's program, temperature programs only) or
  // from the bottom bar (every kind); the time actions from the bottom bar.
  void btnNastaveniTydenihoProgramuClick(QObject* sender);
  void btnTimeUdalostClick();
  // Ctrl+Up/Down in a description edit moves along the shown page's list; true when it moved.
  bool OnPopisKeyUp(QLineEdit* sender, int key, Qt::KeyboardModifiers shift);
  // The selection of a point list as the edits see it.
  TPointSelection PointSelection(TPointList list) const;
  // The analog-input type combo's entries and the module type they belong to.
  TAITypeCombo AITypeCombo;

  // Binary inputs.
  QGroupBox* grpNastaveniVstupu = nullptr;
  QLineEdit* edtVstupyPopis = nullptr;
  QCheckBox *chkVstupAktivni = nullptr, *chkVstupVyvazeny = nullptr, *chkVstupNegovany = nullptr,
            *chkPushDistinction = nullptr, *chkVstupDvojiteVyvazeny = nullptr;
  // Binary outputs.
  QGroupBox* grpNastaveniVystupu = nullptr;
  QLineEdit* edtVystupPopis = nullptr;
  QCheckBox* chkNegOutput = nullptr;
  QLabel* lblBinarniSkupiny = nullptr;
  QPushButton* btnBinarGroupAction = nullptr;
  // Analog inputs.
  QGroupBox* grpInputAI_Setup = nullptr;
  QLineEdit* edtInputAI = nullptr;
  QLabel *lblAI_Type = nullptr, *lblAI_Filtr = nullptr, *lblSec_NoLang = nullptr;
  QDoubleSpinBox* edtAI_Filtr = nullptr;
  QLineEdit* edtInputAI_DirectControl = nullptr;
  QToolButton* btnInputAI_DirectControl_NoLang = nullptr;
  QGroupBox *grpDirectInput = nullptr, *grpDirectOutput = nullptr, *grpDirectCheck = nullptr;
  QLineEdit *edtInputAI_MinIN = nullptr, *edtInputAI_MaxIN = nullptr;
  QSpinBox *edtInputAI_MinOut = nullptr, *edtInputAI_MaxOut = nullptr;
  QCheckBox *chkDirectControl_CheckMIN = nullptr, *chkDirectControl_CheckMAX = nullptr;
  QLineEdit *edtDC_CHMaxIN = nullptr, *edtDC_CHMinIN = nullptr;
  QSpinBox *edtDC_CHMinOUT = nullptr, *edtDC_CHMaxOUT = nullptr;
  class TTestValueTabs* tsAIValue_NoLang = nullptr;
  QCheckBox* chkAITestValue = nullptr;
  QLineEdit *edtAIHystereze = nullptr, *edtAITestValue1 = nullptr, *edtAITestValue2 = nullptr;

  // Thermometers.
  QGroupBox* grpnastaveniTeplomery = nullptr;
  QLineEdit* edtTeplomerPopis = nullptr;
  QDoubleSpinBox *edtNizkaTeplota = nullptr, *edtVysokaTeplota = nullptr, *edtOffset = nullptr, *edtHystereze = nullptr;
  // Lighting and the group menu.
  QGroupBox* grpNastaveniOsvetleni = nullptr;
  QLineEdit *edtOsvetleniPopis = nullptr, *edtUrovenMIN = nullptr, *edtUrovenMAX = nullptr, *medtRON = nullptr,
            *medtROFF = nullptr, *medtBRG = nullptr, *medtAOFF = nullptr, *medtTOFF = nullptr;
  QLabel *lblAOutType = nullptr, *lblSkupinyOsvetleni = nullptr;
  QComboBox* cbbAOutType = nullptr;
  QPushButton* btnAnalogGroupAction = nullptr;
  QMenu* pmSkupiny_NoLang = nullptr;
  QAction *mniGroupAdd = nullptr, *mniGroupDelete = nullptr, *mniGroupEdit = nullptr;
  // Heating circuits.
  QGroupBox *grpSeznamOkruhuVytapeni = nullptr, *grpNastaveniOkruhu = nullptr, *grpVytapeniTydeniProgram = nullptr,
            *grpTSetup = nullptr, *grpNastaveniVytapeni = nullptr, *grpNastaveniChlazeni = nullptr;
  QPushButton *btnAddOkruhVytapeni = nullptr, *btnDeleteOkruhVytapeni = nullptr, *btnNastaveniTydenihoProgramu = nullptr;
  QLineEdit *edtNazevOkruhu = nullptr, *edtOkruhHystereze = nullptr, *edtKritickaTeplotaOkruhu = nullptr,
            *medtCooperDelayTime = nullptr, *edtJednotkaVytapeni = nullptr, *edtRizeniVytapeni = nullptr,
            *edtJednotkaChlazeni = nullptr, *edtVystupChlazeni = nullptr;
  QToolButton *btnJednotkaVytapeni = nullptr, *btnRizeniVytapeni = nullptr, *btnJednotkaChlazeni = nullptr,
              *btnVystupChlazeni = nullptr;
  QCheckBox* chkCooperDelayTime = nullptr;
  QLabel *lblKT_Activate_Action_GlobalLang = nullptr, *lblKT_DEActivate_Action_GlobalLang = nullptr;
  // Counters and timers.
  QGroupBox *grpCounterSetup = nullptr, *grpTimerSetup = nullptr;
  QPushButton *btnAdd_Counter = nullptr, *btnDel_Counter = nullptr, *btnAdd_Timer = nullptr, *btnDel_Timer = nullptr;
  QLineEdit *edtCounterName = nullptr, *edtNameForSCADA_CNTR = nullptr, *edtTimerName = nullptr,
            *edtNameForSCADA_TIM = nullptr, *medtTIME = nullptr;
  QCheckBox *chkUseForSCADA_LangTrip1 = nullptr, *chkUseForSCADA_LangTrip2 = nullptr,
            *chkCounterOnAnyValueCallEvent = nullptr, *chkTimerOnAnyValueCallEvent = nullptr;
  class QRadioButton *rbNoAutoAction_Counter = nullptr, *rbAutoReset_Counter = nullptr, *rbNoAutoAction_Timer = nullptr,
                     *rbAutoStop_Timer = nullptr, *rbAutoReset_Timer = nullptr;
  class QSpinBox* edtCounterTestValue_NoLang = nullptr;

  // Keypads: the focused keypad's name and flags, and the write of its display texts, which runs
  // on the step runner while the page, the button and closing wait for it.
  void lvKEYListChange(bool bySender);
  void chKeyUseAlarmClick();
  void btnKeyTextSaveClick();
  bool KeypadWriteRunning() const;
  // The keypad language of the language combo (1033 without a selection).
  int KeypadLanguage() const;
  // Asked before the write, the outcome told after it.
  // The waits' scheduler; the window's timer unless a test gives one before the first write.
  void SetKeypadScheduler(std::unique_ptr<TStepScheduler> scheduler);
  QGroupBox* grpKeySetup = nullptr;
  QLineEdit* edtKeyName = nullptr;
  QCheckBox *chkKeyBeepOnKeyPress = nullptr, *chKeyUseHeat = nullptr, *chKeyUseAlarm = nullptr,
            *chkKeyAutoLogOut = nullptr, *chkBeepOnLocking = nullptr, *chkBeepOnArrivalDelayTime = nullptr;
  QPushButton* btnKeyTextSave = nullptr;
  class TfrmInfo* KeypadInfo() const { return FKeypadInfo.get(); }

  // Alarm zones, groups, users and timing over automation/AlarmEdit; the group commands online at
  // level 1 or 2 after a question.
  void btnAlarmAreaADDClick(bool repoint);
  void lvAlarmArea51Change();
  void cbbAlarmAreaTypeChange(QObject* sender);
  void btnAlarmAreaDeleteClick();
  void lvAlarmGroupChange();
  void edtAlarmGroupNameChange(QObject* sender);
  void OnAlarmGroupClick(QObject* sender);
  void btnAlarmUsersAddClick();
  void lvAlarmUsersChange();
  void edtAlarmUsersNameChange(QObject* sender);
  void btnAlarmUsersDeleteClick();
  void OnAlarmSetupChange();
  // The zone input's picker: the picked reference, -1 for its clear result, nothing when cancelled.
  // Fallback: the IO picker while it is empty. A group command is asked and a failed one told.
  std::function<std::optional<int32_t>(int32_t current)> PickZoneInput;
  QPushButton *btnAlarmAreaADD = nullptr, *btnAlarmAreaEdit = nullptr, *btnAlarmAreaDelete = nullptr;
  QLineEdit *edtAlarmGroupName = nullptr, *edtAlarmUsersName = nullptr;
  QCheckBox* chkVociferousAlarm = nullptr;
  QLineEdit *edtAlarmSignal = nullptr, *edtAlarmAlarm = nullptr, *edtAlarmLock = nullptr, *edtAlarmUnLock = nullptr,
            *edtAlarmRefresh = nullptr;
  QPushButton *btnAlarmTest = nullptr, *btnAlarmRefreshTest = nullptr, *btnLockAlarmGroup = nullptr,
              *btnUnLockAlarmGroup = nullptr, *btnAlarmUsersAdd = nullptr, *btnAlarmUsersDelete = nullptr;
  class QSpinBox* edtUserLevel = nullptr;
  QLabel* lblUserDefaultPIN = nullptr;

  // Card readers over automation/CardReaderPointEdit.
  void lvCardReadersChange();
  void edtCardReadersCaptionChange(QObject* sender);
  QGroupBox* grpCardReaders = nullptr;
  QLineEdit* edtCardReadersCaption = nullptr;
  class QSpinBox* edtCardLevel = nullptr;
  QCheckBox *chkCardReaderUseLedOnRead = nullptr, *chkCardReaderIMPULS = nullptr, *chkCardReaderBEEP = nullptr,
            *chkCardReaderLoginUser = nullptr;

  // The "*" buttons beside the event choices: a new event named after the trigger and the point
  // when the choice holds none, then the events manager on it; the events are read again after.
  void AutomaticAddNewUserEventClick(QObject* sender);
  void btnShowEventManagerClick();
  QToolButton* AutomaticEventButton(const char* name) const;

  // Bottom panel.
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;
  QPushButton* btnHelp_GlobalLang = nullptr;
  QPushButton* btnGeneruj = nullptr;
  QPushButton* btnExport = nullptr;
  QPushButton* btnTimeProgramms = nullptr;
  QPushButton* btnTimeEvents = nullptr;
  QPushButton* btnShowEventManager = nullptr;
  // Pages.
  QTabWidget* pgcMainSetup = nullptr;
  QWidget *tsInputs = nullptr, *tsOutputs = nullptr, *tsVytapeni = nullptr, *tsTamik = nullptr, *tsAlarm = nullptr,
          *tsSystem = nullptr, *tsGSM = nullptr, *tsZum2 = nullptr, *tsPTV = nullptr;
  QTabWidget *pgcInputs = nullptr, *pgcOutputs = nullptr, *pgcTamikSetup = nullptr, *pgcAlarm = nullptr,
             *pgcSystem = nullptr, *pgcGSM = nullptr, *PageControl1 = nullptr;
  // The unit filter.
  QWidget* pnlFiltrJednotek = nullptr;
  QLabel* lblFiltrJednotek = nullptr;
  QLineEdit* edtSelect = nullptr;
  QToolButton* btnShowUnits_NoLang = nullptr;
  QTreeWidget* tvUnitSelect_NoLang = nullptr;
  QMenu* pmSelectPopup = nullptr;
  QAction* mniSelectAll_NoLang = nullptr;
  QAction* mniDeSelectAll_NoLang = nullptr;
  // The point lists.
  TTableView *lvSeznamVstupy = nullptr, *lvInputsAI = nullptr, *lvSeznamTeplomery = nullptr, *lvCardReaders = nullptr,
             *lvSeznamVystupu = nullptr, *lvSeznamOsvetleni = nullptr, *lvCounters = nullptr, *lvTimers = nullptr;
  // Other lists.
  TListView *lvOkruhyVytapeni = nullptr, *lvSeznamTamik = nullptr, *lvTamikIRPrijem = nullptr, *lvAlarmArea51 = nullptr,
            *lvAlarmGroup = nullptr, *lvAlarmUsers = nullptr, *lvKEYList = nullptr, *lvPTVList = nullptr,
            *lvTelNumbers = nullptr, *lvSMSOut = nullptr, *lvSMSIn = nullptr, *lvActiveSMS = nullptr;
  QListWidget *chklstSkupinyOsvetleni = nullptr, *chklstBinarniSkupiny = nullptr, *chklstAlarmAreaGroup = nullptr,
              *chklstUserInAlarmGroup = nullptr;
  // Choice lists that are not event lists.
  QComboBox *cbbAI_Type = nullptr, *cbbAICond12 = nullptr, *cbbAITestCondition1 = nullptr, *cbbAITestCondition2 = nullptr,
            *cbbCounterTest_NoLang = nullptr, *cbbTimeTest_NoLang = nullptr, *cbbCardLevelCondition = nullptr,
            *cbbActiveSMSCondition_IN = nullptr, *cbbVytapeniTeplomer = nullptr, *cbbKritickaTeplotaOkruhu = nullptr,
            *cbbOvladacTerm = nullptr, *cbbVytapeniTydeniProgram = nullptr, *cbbPTVInternalThermo = nullptr,
            *cbbPTVExternalThermo = nullptr, *cbbReadCardCode = nullptr, *cbbAlarmAreaType = nullptr,
            *cbbVoice = nullptr, *cbbKeyLangList = nullptr, *cbbSMSCentrum = nullptr;
  QPushButton* btnReadCardNumber_NoLang = nullptr;
  QLineEdit *edtPIN = nullptr, *edtUserPIN = nullptr, *edtUserCardNumber = nullptr;
  QDoubleSpinBox* edtPSM2_U = nullptr;
  QToolButton *btnShowPIN_NoLang = nullptr, *btnShowCard_NoLang = nullptr;
  QLineEdit *edtAlarm_Length_NoLang = nullptr, *edtAlarm_Delay1_NoLang = nullptr, *edtAlarm_Delay2_NoLang = nullptr,
            *edtAlarm_CountOfFalseLogin_NoLang = nullptr, *edtAlarm_DelayDepart_NoLang = nullptr,
            *edtAlarm_ToAlarm_NoLang = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  void BuildPointDetails();
  void BuildLightingDetails();
  void BuildThermometerDetails();
  void BuildSystemDetails();
  void BuildHeatingPage();
  void InstallDescriptionKeys();
  void EnableCriticalEvents();
  void MarkCircuitRows(const std::vector<int>& rows);
  void FillGroupList(QListWidget* list, TGroupList& groups, int selected);
  void EnableEventOnValue(bool timer);
  void PointListChanged(TPointList list);
  // Selects the GUID's entry of the named event combo (appending the event or a "?????" entry).
  void ShowEvent(const char* combo, const std::string& guid);
  std::string ComboGUID(const char* combo) const;
  void ShowTestValueTabs();
  QWidget* BuildPointPage(QWidget* page, TTableView*& view, const char* name, TPointList list,
                          std::initializer_list<QString> columns, std::initializer_list<const char*> eventCombos);
  QComboBox* AddEventCombo(QWidget* parent, class QFormLayout* form, const char* name);
  void FillKeypadLanguages();
  void FillVoiceList(bool select);
  void FillUnitTree();
  void ShowUnitStates();
  void FillPointList(TPointList list);
  void FillChoice(QComboBox* combo, const TChoiceEntries& entries);
  void FillSystemEventsPage();
  void FillAlarmPage();
  void FillConditionLists();
  void ShowLoadProblems();
  bool CloseQuery(TModalResult& result);
  void PageChanged(QTabWidget* control);
  intptr_t WndProc(const TMessage& message);
  void BuildLiveControls();
  void BuildGsmDetails();
  void BuildRoomModuleDetails();
  void BuildExportCommands();
  // True when a key typed into a SCADA-name field is dropped.
  bool edtNameForSCADA_KeyPress(QObject* watched, QEvent* event);
  THardware_Module* SelectedTamik() const;
  void ShowTamikModule(THardware_Module& module, bool withItem);
  TIRCode* SelectedIRCode() const;
  TVoiceCommand* SelectedCommand() const;
  void EnableRoomCommands();
  void FillCommandNumbers();
  void FillCommandTree(TDataVOICE& voice);
  void ShowVoiceMessages(const TDataVOICE& voice);
  bool AskRoomCommand(const std::string& question);
  void ShowRoomWriteFailed();
  void ShowGsmBoxes();
  void LiveNotice(const TMessage& message);
  void ShowCardRead(const TIOLiveSource& source, TImageSlots& image);
  void ShowGsmMonitor(const TIOLiveSource& source);
  void ShowTamikLive(const TIOLiveSource& source, TImageSlots& image, int subPage);
  void ShowHeatingLive(const TIOLiveSource& source, int32_t& cursor);
  // The page switch's detail handler of the GSM list shown, when a list page is shown.
  void ShowGsmPageList();
  void SetMonitorValue(const char* name, const std::string& value);
  std::string Text(const char* key, const char* def);
  // The export's question whether to open the written file.
  TExportAsker AskOpen();

  void BuildAutomaticEventButtons();
  // What the shown page offers to name the point of the button's new event.
  TAutomaticEventPageTexts AutomaticEventPage(std::string_view button) const;
  // The editor's own set-ups and group lists, for the manager to show and count with.
  TEventsManagerRequest EventsManagerRequest();
  void ReloadEvents();
  void BuildAlarmDetails();
  void BuildCardReaderDetails();
  void RenameAlarmGroupEntries(uint32_t address, const QString& name);
  void BuildKeypadDetails();
  void KeypadWriteEnded(const TStepResult& result);
  std::vector<TKeypadRow> FKeypadRows;
  std::unique_ptr<TStepScheduler> FKeypadScheduler;
  std::unique_ptr<TStepRunner> FKeypadRunner;
  std::unique_ptr<class TfrmInfo> FKeypadInfo;
  std::array<QWidget*, kIOMainPageCount> FMainPages{};
  std::map<std::string, QComboBox*> FEventCombos;
  TEventComboFill FEventFill;
  std::map<TPointList, TTableView*> FPointViews;
  TIOPageView FLastView;
  TQuestions& FQuestions;
  TWindowOpeners* FOpeners = nullptr;
  TProgramSwitches FSwitches;
  TPLCCommThread* FThread = nullptr;
  TAccessLevel FLevel = alUser;
  std::optional<uint8_t> LiveByte(uint8_t area, uint32_t address) const;
  void OpenSlider(TPointList list, QWidget* placeAt);
  TQtMessageTarget FTarget;
  TSubscription FSubscription;
  std::array<QIcon, 4> FCheckIcons;
  std::vector<std::string> FLoadProblems;
  int FNotices = 0;
  int FLiveRefreshes = 0;
  uint32_t FLastRefresh = 0;
  int32_t FRowCursor = -1;  // the one-row pages' cursor while no subscription holds it
  bool FSwitching = false;
};
