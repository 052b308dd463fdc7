/*
 * Drives the log window from the communication thread's notices: a message reaches WndProc, which
 * hands the presenter a Reader for one more step and then refreshes list, progress bar and status
 * label. Two kinds of subscription take turns: read handles carry a full reading, first of the
 * event ring and then of the IO ring, and follow handles stay disabled until that reading ends.
 * Setup must supply a thread before anything is read. ThreadEnded lets go of all four handles and
 * the thread pointer, and runs on a thread change, on an accepted close and on destruction.
 */
#include "ui/online/Frm_logview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <chrono>

#include "deploy/exports/ExportLog.h"
#include "common/Globals.h"
#include "link/ControllerMapAccess.h"
#include "link/OrvanMap.h"
#include "link/Plccommthread.h"
#include "platform/IniFile.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_language.h"
#include "ui/online/ExportFileName.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// A link read of this window carries at most this many bytes.
constexpr std::size_t kReadChunk = 120;

// Steady time, so a change of the system clock cannot disturb the follow timing.
uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// The model keeps a reference to the presenter's vector and copies nothing, so a changed vector
// shows up after RowsReset in ShowEntries.
TLogLinesModel::TLogLinesModel(const std::vector<TLogEntry>& entries, QObject* parent)
    : TTableModel({QStringLiteral("Events")}, parent), FEntries(entries) {}

QString TLogLinesModel::CellText(int row, int) const { return Q(FEntries[static_cast<std::size_t>(row)].Line); }

// The presenter gets the address of FEvents, which is declared before it and therefore already
// exists here. Setup later assigns new contents to the same object, so that address stays good.
TfrmLogView::TfrmLogView(QWidget* owner, const TWindowContext& context)
    : TWindowForm(owner, "frmLogView", context.Language),
      FQuestions(*context.Questions),
      FPresenter(std::make_unique<TLogViewPresenter>(TLogTexts{&FEvents, nullptr}, context.Language)),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowTitle(QStringLiteral("Preview of events in system"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  SetDesignedSize(560, 520);
  Clock = SteadyMs;
  auto* layout = new QVBoxLayout(Client());
  auto* top = new QHBoxLayout;
  NEW_CONTROL(btnReload, Client(), QStringLiteral("Restore"));
  NEW_CONTROL(btnReset, Client(), QStringLiteral("Delete"));
  NEW_CONTROL(btnExport, Client(), QStringLiteral("TXT"));
  NEW_CONTROL(btnXML, Client(), QStringLiteral("CSV"));
  NEW_CONTROL(btnStayOnTop_NoLang, Client());
  btnStayOnTop_NoLang->setCheckable(true);
  btnStayOnTop_NoLang->setText(QStringLiteral("⊤"));
  for (QPushButton* b : {btnReload, btnReset}) {
    b->setMinimumWidth(90);
    b->setEnabled(false);
    top->addWidget(b);
  }
  top->addStretch();
  top->addWidget(btnExport);
  top->addWidget(btnXML);
  top->addWidget(btnStayOnTop_NoLang);
  layout->addLayout(top);

  NEW_CONTROL(lstSeznamEventu, Client());
  FModel = new TLogLinesModel(FPresenter->Entries(), lstSeznamEventu);
  lstSeznamEventu->setModel(FModel);
  lstSeznamEventu->horizontalHeader()->hide();
  lstSeznamEventu->verticalHeader()->hide();
  lstSeznamEventu->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(lstSeznamEventu, 1);

  NEW_CONTROL(lblStatus_NoLang, Client());
  lblStatus_NoLang->setWordWrap(true);
  lblStatus_NoLang->hide();
  layout->addWidget(lblStatus_NoLang);
  NEW_CONTROL(pbStatus_NoLang, Client());
  pbStatus_NoLang->hide();
  layout->addWidget(pbStatus_NoLang);

  // The watch runs during a full reading: StartReading starts it, EndReading and ThreadEnded stop
  // it.
  FWatch.setInterval(250);
  connect(&FWatch, &QTimer::timeout, this, [this] { WatchLink(); });
  connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
  connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  connect(btnXML, &QPushButton::clicked, this, [this] { btnXMLClick(); });
  connect(btnStayOnTop_NoLang, &QToolButton::toggled, this, [this](bool down) { btnStayOnTop_NoLangClick(down); });
}

TfrmLogView::~TfrmLogView() { ThreadEnded(); }

std::string TfrmLogView::Text(const char* key, const char* def) const { return GlobalTextOr(Language(), key, def); }

// Needs a non-null FThread. The record's address later identifies the subscription in WndProc, so
// the returned handle must be kept for as long as its notices are wanted.
TSubscription TfrmLogView::Subscribe(bool enabled) {
  auto record = std::make_unique<TNotifyWindow>();
  record->Wnd = &FTarget;
  record->Enabled = enabled;
  return FThread->Subscribe(std::move(record));
}

// May be called repeatedly. With an unchanged thread the subscriptions and a running reading are
// left alone, and just the project, modules, level and texts are renewed.
void TfrmLogView::Setup(const TWindowContext& context) {
  TPLCCommThread* thread = context.CommThread;
  const TMemIniFile* projectIni = context.ProjectIni;
  const THardwareList* hardware = context.Hardware;
  const TAccessLevel level = context.AccessLevel;
  const bool threadChanged = thread != FThread;
  if (threadChanged) {
    // The old handles go before FThread is replaced.
    ThreadEnded();
    FThread = thread;
    if (FThread) {
      // Both followers start disabled; EndReading enables them once the list has been read in
      // full.
      FEventFollowSub = Subscribe(false);
      FIOFollowSub = Subscribe(false);
      TOrvanMap map;
      GetTOrvanMap(FThread, &map, false);
      FPresenter->SetRingAddresses(map.DWord(TOrvanMap::EventLogRing), map.DWord(TOrvanMap::IOLogRing));
    }
  }
  FProjectIni = projectIni;
  FHardware = hardware;
  FLevel = level;
  FEvents = projectIni ? MasterEvent_LoadAllFromFile(projectIni->FileName(), false) : TEventList{};
  FPresenter->SetTexts(TLogTexts{&FEvents, FHardware});
  pbStatus_NoLang->raise();
  // Calling this during a reading must not enable the buttons, hence the question to the
  // presenter.
  UpdateButtons(FThread != nullptr && !FPresenter->Reading() && FPresenter->Following());
  // a viewer left open across a new connection reads the new thread's rings
  if (threadChanged && FThread != nullptr && isVisible()) QTimer::singleShot(0, this, [this] { StartReading(); });
}

// Can be called again without harm: the handles are then already empty and the presenter is no
// longer reading. The handles are reset before the pointer is cleared.
void TfrmLogView::ThreadEnded() {
  FEventFollowSub.Reset();
  FIOFollowSub.Reset();
  FEventReadSub.Reset();
  FIOReadSub.Reset();
  FWatch.stop();
  if (FPresenter->Reading()) FPresenter->StopReading();
  FThread = nullptr;
  if (btnReload) UpdateButtons(false);
}

void TfrmLogView::FormShow() {
  // Queued, so the showing of the window is finished before the reading begins. Without a thread
  // StartReading returns at once.
  QTimer::singleShot(0, this, [this] { StartReading(); });
}

void TfrmLogView::UpdateButtons(bool idle) {
  btnReload->setEnabled(idle);
  const bool mayReset = FLevel == alConfigurator || FLevel == alAdmin;
  btnReset->setEnabled(idle && mayReset);
  btnReset->setToolTip(mayReset ? QString()
                                : Q(Text(GlobalKey("textHINT_LogResetLevel"),
                                         "Only a configurator or an administrator may delete the controller's logs.")));
}

void TfrmLogView::StartReading() {
  // The presenter is asked last, so its state changes only when there is a thread and no reading
  // is under way. This also absorbs several queued starts.
  if (FThread == nullptr || FEventReadSub || FIOReadSub || !FPresenter->StartReading()) return;
  if (FEventFollowSub) FEventFollowSub.Record()->Enabled = false;
  if (FIOFollowSub) FIOFollowSub.Record()->Enabled = false;
  UpdateButtons(false);
  lblStatus_NoLang->hide();
  // A range of 0 to 0 makes Qt show a busy bar until the first notice brings real progress.
  pbStatus_NoLang->setRange(0, 0);
  pbStatus_NoLang->setValue(0);
  pbStatus_NoLang->show();
  // Just the event ring's reader is subscribed here; OnReadNotice swaps it for the IO reader.
  FEventReadSub = Subscribe(true);
  FWatch.start();
}

void TfrmLogView::WatchLink() {
  // while the link is down no notice comes: the reading ends with the lines it has
  if (FThread != nullptr && IsConnectedState(FThread->CommState())) return;
  FPresenter->StopReading();
  ShowStatus();
  EndReading();
}

// Common end of a completed reading and of one cut off by a lost link. The read handles are
// dropped before the followers are enabled, so the two kinds do not run together.
void TfrmLogView::EndReading() {
  FWatch.stop();
  FEventReadSub.Reset();
  FIOReadSub.Reset();
  pbStatus_NoLang->hide();
  UpdateButtons(FThread != nullptr);
  if (FEventFollowSub) FEventFollowSub.Record()->Enabled = true;
  if (FIOFollowSub) FIOFollowSub.Record()->Enabled = true;
}

// Splits a read into pieces that fit the uint8_t count: 300 bytes at address 1000 become 120 at
// 1000, 120 at 1120 and 60 at 1240. The first failure ends the read; bytes already placed in out
// remain, and the detail names the failed piece, for example "120 bytes of the log at 1120 were
// not read". A count of 0 succeeds without using the link. The raw thread pointer is captured, so
// the reader must not be kept past the thread's end.
TLogViewPresenter::TReader TfrmLogView::Reader() const {
  TPLCCommThread* thread = FThread;
  return [thread](uint32_t address, size_t count, uint8_t* out) -> TStatus {
    for (size_t done = 0; done < count;) {
      const size_t n = std::min(kReadChunk, count - done);
      const uint32_t at = address + static_cast<uint32_t>(done);
      if (TStatus read = thread->Link.ReadExtended(at, static_cast<uint8_t>(n), out + done); !read) {
        TFailure failed = read.Failure();
        const std::string what = std::to_string(n) + " bytes of the log at " + std::to_string(at) + " were not read";
        failed.Detail = failed.Detail.empty() ? what : what + ": " + failed.Detail;
        return failed;
      }
      done += n;
    }
    return TStatus::Success();
  };
}

intptr_t TfrmLogView::WndProc(const TMessage& message) {
  if (message.Msg != WM_COMM_NOTIFY || FThread == nullptr) return 0;
  const auto* record = reinterpret_cast<const TNotifyWindow*>(message.WParam);
  // Null is refused first so that it cannot match a handle without a record. The pointer is then
  // just compared with the current handles, not read, so a notice matching none of them is
  // ignored.
  if (record == nullptr) return 0;
  if (record == FEventReadSub.Record() || record == FIOReadSub.Record())
    OnReadNotice();
  else if (record == FEventFollowSub.Record())
    OnFollowNotice(TLogRing::Event);
  else if (record == FIOFollowSub.Record())
    OnFollowNotice(TLogRing::IO);
  return 0;
}

void TfrmLogView::OnReadNotice() {
  const bool ended = FPresenter->ReadStep(Reader());
  // The maximum is kept at 1 or more, since 0 would turn the bar back into the busy display.
  pbStatus_NoLang->setRange(0, std::max(1, FPresenter->ProgressMax()));
  pbStatus_NoLang->setValue(FPresenter->Progress());
  ShowEntries();
  ShowStatus();
  if (ended)
    EndReading();
  else if (FPresenter->ReadingRing() == TLogRing::IO && FEventReadSub) {
    // Happens once per reading: after the reset the condition above fails, and later notices come
    // through the IO handle.
    FEventReadSub.Reset();
    FIOReadSub = Subscribe(true);
  }
}

void TfrmLogView::OnFollowNotice(TLogRing ring) {
  if (FPresenter->FollowStep(ring, Reader(), Clock())) ShowEntries();
  // Queued rather than called here, so the new reading starts after this notice has been handled.
  if (FPresenter->RereadWanted()) QTimer::singleShot(0, this, [this] { StartReading(); });
}

void TfrmLogView::ShowEntries() {
  const std::size_t rows = FPresenter->Entries().size();
  // Outside a reading an unchanged row count means nothing to redraw, which spares the view a
  // reset and a jump to the bottom. A follow step that takes 500 rows to 501 passes.
  if (rows == FShownRows && !FPresenter->Reading()) return;
  FShownRows = rows;
  FModel->RowsReset();
  lstSeznamEventu->scrollToBottom();
}

void TfrmLogView::ShowStatus() {
  const std::vector<std::string> status = FPresenter->TakeStatus();
  if (status.empty()) return;
  // If several messages were collected, the last one is shown. With none, the label keeps its text
  // until StartReading hides it.
  lblStatus_NoLang->setText(Q(status.back()));
  lblStatus_NoLang->show();
}

void TfrmLogView::btnReloadClick() {
  // Disabled at once, so a second click cannot come in before the queued start runs.
  btnReload->setEnabled(false);
  btnReset->setEnabled(false);
  QTimer::singleShot(0, this, [this] { StartReading(); });
}

void TfrmLogView::btnResetClick() {
  // The level is tested here as well as in UpdateButtons, so the method holds even when called
  // without the button.
  if (FThread == nullptr || !(FLevel == alConfigurator || FLevel == alAdmin)) return;
  if (!FQuestions.Confirm(this, Text(GlobalKey("textMSG_ConfirmLogReset"),
                                     "Delete the event log and the IO log in the controller?")))
    return;
  bool opened = false;
  // On failure nothing has been written and FinishCommunicate is not called. Otherwise the opened
  // flag must be handed back to it after the writes.
  if (const TStatus access = FThread->StartCommunicate(opened); !access) {
    lblStatus_NoLang->setText(Q(Text(GlobalKey("textMSG_LogResetFailed"), "The logs in the controller could not be deleted.") +
                                " " + access.Failure().Message(Language())));
    lblStatus_NoLang->show();
    return;
  }
  UpdateButtons(false);
  // Just the ring headers are overwritten with zeros; the records behind them are not touched.
  const std::array<uint8_t, kLogRingHeaderSize> zeros{};
  TOrvanMap map;
  GetTOrvanMap(FThread, &map, false);
  const TStatus events = FThread->Link.WriteExtended(map.DWord(TOrvanMap::EventLogRing), zeros.size(), zeros.data());
  // Tried even if the first write failed. Both results are judged after the communication is
  // finished, and if both failed the event ring's detail is reported.
  const TStatus io = FThread->Link.WriteExtended(map.DWord(TOrvanMap::IOLogRing), zeros.size(), zeros.data());
  FThread->FinishCommunicate(opened);
  const bool eventsWritten = events.Ok();
  const bool ioWritten = io.Ok();
  if (!eventsWritten || !ioWritten) {
    const std::string detail = !eventsWritten ? events.Failure().Detail : io.Failure().Detail;
    lblStatus_NoLang->setText(Q(TFailure{GlobalKey("textMSG_LogResetFailed"), "The logs in the controller could not be deleted.",
                                         detail}
                                    .Message(Language())));
    lblStatus_NoLang->show();
  }
  // The reading is repeated after the pause whether or not the writes succeeded, so the list shows
  // what the controller then holds.
  QTimer::singleShot(ResetPauseMs, this, [this] { btnReloadClick(); });
}

std::vector<std::string> TfrmLogView::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(FPresenter->Entries().size());
  for (const TLogEntry& e : FPresenter->Entries()) lines.push_back(e.Line);
  return lines;
}

void TfrmLogView::btnExportClick() {
  // A copy taken before the file dialog, so records that arrive while it is open do not change the
  // export. It must outlive the exporter, which is given its address.
  const std::vector<std::string> lines = Lines();
  TExportLog exporter(Language(), &lines, AskOpen());
  const auto pick = FQuestions.PickFile(this, {TFilePickKind::Save, {}, ProposedExportFile(FProjectIni), exporter.GetFilter()});
  if (!pick) return;
  // A filter index of 0 or less falls back to 1, the first filter.
  if (!exporter.Export(pick->File(), pick->FilterIndex > 0 ? pick->FilterIndex : 1)) FQuestions.Tell(this, exporter.LastError(), true);
}

void TfrmLogView::btnXMLClick() {
  const std::vector<std::string> lines = Lines();
  TExportLog exporter(Language(), &lines, AskOpen());
  const auto pick = FQuestions.PickFile(this, {TFilePickKind::Save, {}, ProposedExportFile(FProjectIni), "CSV|*.csv"});
  if (!pick) return;
  // The separator is a comma when there is no global ini or it has no such entry.
  const std::string separator = GlobalIni ? GlobalIni->ReadString("CSV", "Separator", ",") : std::string(",");
  if (!exporter.ExportToCSV(pick->File(), separator)) FQuestions.Tell(this, exporter.LastError(), true);
}

// The returned function captures this window, so it must not outlive it; both exporters using it
// are local.
TExportAsker TfrmLogView::AskOpen() {
  return [this](const std::string& question) { return FQuestions.Confirm(this, question); };
}

void TfrmLogView::btnStayOnTop_NoLangClick(bool down) {
  // Qt hides a window whose flags change, so visibility is noted first and restored afterwards. A
  // hidden window stays hidden.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, down);
  if (shown) show();
}

void TfrmLogView::closeEvent(QCloseEvent* event) {
  TWindowForm::closeEvent(event);
  // A refused close keeps the subscriptions. After an accepted one FThread is null, so the next
  // Setup sees even the same thread as changed and subscribes again.
  if (event->isAccepted()) ThreadEnded();
}
