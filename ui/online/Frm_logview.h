#pragma once
// The event log viewer: while connected it reads the controller's event ring and IO ring whole,
// merges their records into one list sorted by time, then follows both rings a record a second.
// It resets both rings (configurator and administrator) and exports the list.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "automation/Udalosti.h"
#include "deploy/exports/ExportOpenQuestion.h"
#include "link/Subscription.h"
#include "model/AccessLevel.h"
#include "online/LogViewPresenter.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TPLCCommThread;
class TMemIniFile;
#include "model/HardwareServices.h"

class TLogLinesModel : public TTableModel {
  Q_OBJECT

 public:
  TLogLinesModel(const std::vector<TLogEntry>& entries, QObject* parent);
  int RowCount() const override { return static_cast<int>(FEntries.size()); }
  QString CellText(int row, int column) const override;

 private:
  const std::vector<TLogEntry>& FEntries;
};

class TfrmLogView : public TWindowForm {
  Q_OBJECT

 public:
  TfrmLogView(QWidget* owner, const TWindowContext& context);
  ~TfrmLogView() override;

  // Again on each call of the main window's command: the followers are added once per thread.
  // Without a thread nothing is read and both buttons stay disabled.
  // The context's link, project, modules and access level; its questions stay those of the constructor.
  void Setup(const TWindowContext& context);
  // The thread is about to end: every handle is let go, nothing more is read.
  void ThreadEnded();

  TTableView* lstSeznamEventu = nullptr;
  QPushButton* btnReload = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnExport = nullptr;
  QPushButton* btnXML = nullptr;
  QProgressBar* pbStatus_NoLang = nullptr;
  QToolButton* btnStayOnTop_NoLang = nullptr;
  QLabel* lblStatus_NoLang = nullptr;

  void btnReloadClick();
  void btnResetClick();
  void btnExportClick();
  void btnXMLClick();
  void btnStayOnTop_NoLangClick(bool down);
  intptr_t WndProc(const TMessage& message);

  const TLogViewPresenter& Presenter() const { return *FPresenter; }
  const TNotifyWindow* EventReadSub() const { return FEventReadSub.Record(); }
  const TNotifyWindow* IOReadSub() const { return FIOReadSub.Record(); }
  const TNotifyWindow* EventFollowSub() const { return FEventFollowSub.Record(); }
  const TNotifyWindow* IOFollowSub() const { return FIOFollowSub.Record(); }
  // The lines as listed.
  std::vector<std::string> Lines() const;

  // Replaceable for tests: the follow clock (ms).
  std::function<uint64_t()> Clock;
  // Pause between the reset's writes and the new reading.
  int ResetPauseMs = 1000;

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void StartReading();
  void OnReadNotice();
  void OnFollowNotice(TLogRing ring);
  void EndReading();
  void WatchLink();
  void ShowEntries();
  void ShowStatus();
  void UpdateButtons(bool idle);
  TSubscription Subscribe(bool enabled);
  TLogViewPresenter::TReader Reader() const;
  std::string Text(const char* key, const char* def) const;
  // The export's question whether to open the written file.
  TExportAsker AskOpen();

  TQuestions& FQuestions;
  TPLCCommThread* FThread = nullptr;
  const TMemIniFile* FProjectIni = nullptr;
  const THardwareList* FHardware = nullptr;
  TAccessLevel FLevel = alUser;
  TEventList FEvents;
  std::unique_ptr<TLogViewPresenter> FPresenter;
  TLogLinesModel* FModel = nullptr;
  TQtMessageTarget FTarget;
  TSubscription FEventReadSub, FIOReadSub, FEventFollowSub, FIOFollowSub;
  std::size_t FShownRows = 0;
  QTimer FWatch;
};
