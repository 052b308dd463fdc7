#pragma once
// The time-program manager window: the project's week programs on the left, the focused program's
// name, kind, set points and week schedule grid on the right. Thin over TTimeProgramManager and
// TWeekGrid (automation/).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <array>

#include "automation/TimeProgramManager.h"
#include "automation/WeekGrid.h"
#include "link/Subscription.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TPLCCommThread;

// A fixed picture: the set-point chart beside the set points.
class TPictureView : public QWidget {
  Q_OBJECT

 public:
  TPictureView(QSize size, QWidget* parent);
  QImage Picture;
  QSize sizeHint() const override { return Picture.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The picture of the day: paints the grid's image and hands the mouse to the window.
class TTimeAxisView : public QWidget {
  Q_OBJECT

 public:
  explicit TTimeAxisView(QWidget* parent);
  QImage Picture{WeekGridWidth, WeekGridHeight, QImage::Format_RGB32};
  QSize sizeHint() const override { return {WeekGridWidth, WeekGridHeight}; }
  std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TfrmTimePrograms : public TDialogForm {
  Q_OBJECT

 public:
  // The context's language, questions and openers.
  TfrmTimePrograms(QWidget* owner, const TWindowContext& context);

  TTimeProgramManager Presenter;
  TWeekGrid Grid;

  ~TfrmTimePrograms() override;

  // The context's project, access level and link. With a link the state column follows the
  // controller: one row per notice of the thread.
  void Setup(const TWindowContext& context, const std::string& preselectedGuid, uint32_t kindFilter);
  uint32_t ProgramKind() const;
  int ActiveDay() const { return pgcTyden->currentIndex() < 0 ? 0 : pgcTyden->currentIndex(); }
  void DrawTimeAxis(int day, int editPoint);

  TListView* lvSeznamProgramu = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QWidget* pnlProgram = nullptr;
  QLineEdit* edtTimeName = nullptr;
  QComboBox* cbbTyp = nullptr;
  QGroupBox* grpTP4Setup = nullptr;
  std::array<QLineEdit*, 8> SetPointEdits{};
  TPictureView* drwgrdTimeSetup = nullptr;
  QGroupBox* grpSetupEvents = nullptr;
  QLabel* lblActivate_LangTrip0 = nullptr;
  QComboBox* cbbEventListACT = nullptr;
  QPushButton* btnBinarAct_NoLang = nullptr;
  QLabel* lblDeactivate_LangTrip0 = nullptr;
  QComboBox* cbbEventListDEACT = nullptr;
  QPushButton* btnBinarDeAct_NoLang = nullptr;
  QGroupBox* grpTimeSectorSetup = nullptr;
  QSpinBox* edtDayStart = nullptr;
  QComboBox* cbbMonthStart = nullptr;
  QSpinBox* edtDayEnd = nullptr;
  QComboBox* cbbMonthEnd = nullptr;
  QGroupBox* grpSCADASetup = nullptr;
  QCheckBox* chkSCADA_ExportSetup = nullptr;
  QCheckBox* chkSCADA_ExportControl = nullptr;
  QCheckBox* chkSCADA_ExportState = nullptr;
  // The seventeen names in the order of the program's setup, control and status names.
  std::array<QLineEdit*, 17> ScadaEdits{};
  std::array<QLabel*, 17> ScadaLabels{};
  QLabel* lblSCADA_ExportControl_ON = nullptr;
  QLabel* lblSCADA_ExportControl_OFF = nullptr;
  QGroupBox* grpTimeStampSetup = nullptr;
  QTabBar* pgcTyden = nullptr;
  TTimeAxisView* imgTimeOsa = nullptr;
  QLineEdit* edtTime = nullptr;
  QPushButton* btnCopyTo = nullptr;
  QMenu* pmCopyMenu_NoLang = nullptr;
  QMenu* pmTopeni_NoLang = nullptr;
  QMenu* pmONOFF_NoLang = nullptr;
  QPushButton* btnPreview_NoLang = nullptr;
  QPushButton* btnExport_NoLang = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  void lvSeznamProgramuChange();
  void StoreProgram(bool mark);
  void btnAddClick();
  void btnDeleteClick();
  void Apply(const TWeekGridAnswer& answer);
  void cbbTypChange(bool bySender);
  void edtTimeNameChange(bool bySender);
  void medtBeginTimeChange(TSectorField field);
  void cbbEventListACTChange(TTimeProgramEventSide side);
  void btnBinarAct_NoLangClick(TTimeProgramEventSide side);
  // The export button (a file of the chosen kind, picked through the questions) and the preview
  // button (the focused program's chart in the picture preview).
  void ExportPrograms(bool preview);
  // A notice of the communication thread: the next row's live state.
  intptr_t WndProc(const TMessage& message);
  bool Subscribed() const { return static_cast<bool>(FSubscription); }

 public:
  void done(int modalResult) override;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TQuestions& FQuestions;
  TWindowOpeners* FOpeners = nullptr;
  void BuildEvents(QWidget* parent);
  void BuildSector(QWidget* parent);
  void BuildScada(QWidget* parent);
  void FillRows();
  void FillChoice(TTimeProgramEventSide side);
  void ShowScadaStates();
  void ShowSectorLimits();
  TTimeProgramEdits Edits() const;
  void MarkFocused();
  bool CloseQuery(TModalResult& result);
  std::string Text(const char* key, const char* defaultText) const;

  bool FUpdating = false;
  int FPopupTag = 0;
  TWeekGridStyle FStyle;
  TPLCCommThread* FThread = nullptr;
  TQtMessageTarget FTarget;
  TSubscription FSubscription;
};
