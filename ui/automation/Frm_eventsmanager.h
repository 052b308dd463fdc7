#pragma once
// The events manager window: the project's events on the left, the selected event's caption and
// flags on the right under the controller memory bar. Thin over TEventsManager
// (automation/EventsManager.h), which holds the list, the commands and the save.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <memory>
#include <string>
#include <vector>

#include "automation/EventActionRows.h"
#include "automation/EventsManager.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"
#include "ui/forms/WindowOpeners.h"

class TPLCCommThread;

// The rows of the manager: the caption, and the marks of a logged and a web event.
class TEventRowsModel : public TTableModel {
  Q_OBJECT

 public:
  TEventRowsModel(TEventsManager& manager, QObject* parent);
  int RowCount() const override;
  QString CellText(int row, int column) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void RowChanged(int row);

 private:
  TEventsManager& FManager;
  QPixmap FLogged;
  QPixmap FWeb;
  QPixmap FBoth;
};

// The actions of the selected event: command, target and options, rebuilt after every change.
class TEventActionRowsModel : public TTableModel {
  Q_OBJECT

 public:
  explicit TEventActionRowsModel(QObject* parent);
  int RowCount() const override;
  QString CellText(int row, int column) const override;
  void SetRows(std::vector<TEventActionRow> rows);
  TEventAction* Action(int row) const;

 private:
  std::vector<TEventActionRow> FRows;
};

// The memory bar: painted from the manager's usage, the text inverted over the bar.
class TMemoryBar : public QWidget {
  Q_OBJECT

 public:
  TMemoryBar(const TMemoryUsage& usage, QWidget* parent);
  QString FailedText;  // shown instead of the level after a failed count
  bool Debug = false;  // the figures in bytes as well
  QSize sizeHint() const override { return {489, 25}; }
  // The picture the bar paints, for the paint handler and the tests.
  QImage Render(QSize size) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TMemoryUsage& FUsage;
};

// What the main window gives every events manager: its modules for the count, its project file for
// the time programs, and its communication thread for the controller map (null off line).
struct TEventsManagerMain {
  THardwareList* HardwareList = nullptr;
  std::string ProjectFile;
  TPLCCommThread* CommThread = nullptr;
};

class TfrmEventsManager : public TDialogForm {
  Q_OBJECT

 public:
  // The context's language, questions and switches.
  TfrmEventsManager(QWidget* owner, TEventsManagerMain main, const TWindowContext& context);
  ~TfrmEventsManager() override;

  // Before Setup: the count (the generator's counting run unless a test gives its own), the GSM
  // and alarm set-ups of a caller.
  TEventsManager Manager;

  bool Setup(TMemIniFile* projectIni, std::unique_ptr<TMasterEventList> newEvent = nullptr,
             const TGroupList* lightingGroups = nullptr, const TGroupList* binaryGroups = nullptr);
  std::string SelectEvent(std::string_view guid);
  // Shows the manager's rows again, after its list changed as a whole.
  void RowsChanged();

  QWidget* pnlLeft_NoLang = nullptr;
  QLabel* lblSeznamUdalosti = nullptr;
  TTableView* tvSeznamUdalosti = nullptr;
  QPushButton* btnAddNewEvent = nullptr;
  QPushButton* btnAddCopyEvent = nullptr;
  QSplitter* splSplitter_NoLang = nullptr;
  QWidget* pnlRight_NoLang = nullptr;
  TMemoryBar* pbMemory_NoLang = nullptr;
  QGroupBox* grpNastaveniUdalosti = nullptr;
  QLabel* lblEventName = nullptr;
  QLineEdit* edtEventName = nullptr;
  QCheckBox* chkUdalostLogovat = nullptr;
  QCheckBox* chkCanUseEventOnWWW = nullptr;
  QCheckBox* chkUseEventForScada = nullptr;
  QLabel* lblSeznamPovelu = nullptr;
  TTableView* lvUdalostiSeznamPovelu = nullptr;
  QLabel* lblHWInfo_NoLang = nullptr;
  QPushButton* btnEventAdd = nullptr;
  QPushButton* btnEventEdit = nullptr;
  QPushButton* btnEventDelete = nullptr;
  QPushButton* btnEventClear = nullptr;
  QPushButton* btnDuplicate = nullptr;
  QPushButton* btnMoveUP = nullptr;
  QPushButton* btnMoveDOWN = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;
  QMenu* pmEventListMenu_NoLang = nullptr;
  QMenu* mniEnlistment = nullptr;
  std::vector<QAction*> GroupItems;  // in the order of EventsManagerGroupItems
  QAction* mniDeleteEvents = nullptr;
  QAction* mniDeleteAllEvents = nullptr;
  QAction* mniN2NoLang = nullptr;
  QAction* mniMoveUp = nullptr;
  QAction* mniMoveDown = nullptr;
  QAction* mniSort = nullptr;

  // The commands, as the buttons and menu items run them.
  void btnAddNewEventClick(bool copy);
  void edtEventNameChange(bool fromCheckBox);
  void pmEventListMenu_NoLangPopup();
  void mniGroupClick(uint32_t bit);
  void mniDeleteEventsClick();
  void mniDeleteAllEventsClick();
  void OnMoveClick(int step);
  void mniSortClick();
  // The action panel's commands.
  void OnAddEvent(bool edit);
  void btnEventDeleteClick(bool all);
  void imgDuplicateEventClick(TEventActionMove move);
  // The focused action's row, -1 without one.
  int FocusedActionRow() const;

 protected:
  void FormShow() override;

 private:
  void BuildLeft();
  void BuildRight();
  void BuildMenu();
  void BuildActions(QLayout* layout);
  void FillActions();
  void lvUdalostiSeznamPoveluChange();
  TEventActionLists ActionLists();
  intptr_t WndProc(const TMessage& message);
  void ShowSelection();
  void FillRightPanel();
  void UpdateBar();
  bool CloseQuery(TModalResult& result);
  TGlobalTextProvider* Texts() const;

  TEventsManagerMain FMain;
  TWindowContext FContext;
  TQuestions& FQuestions;
  THardwareList FNoModules;  // counted with when the caller has no module list
  std::unique_ptr<TQtMessageTarget> FWindowTarget;
  TEventRowsModel* FRows = nullptr;
  TEventActionRowsModel* FActions = nullptr;
  bool FSelecting = false;
};

// One display of the events manager over the project (the request's, else the context's), in the
// callers' order: built over the owner, given the caller's set-ups and group lists, set up with the
// new event (or none), the preselected event selected, shown modally, destroyed.
TEventsManagerResult ShowEventsManager(QWidget* owner, const TEventsManagerMain& main,
                                       const TEventsManagerRequest& request, const TWindowContext& context);
