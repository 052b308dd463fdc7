/*
 * Sets up the archive slots on one page, and downloads, clears and exports the controller's
 * archive on the other. Slot edits go to FPresenter at once and wait there for CloseQuery. The
 * buttons do no archive reads or writes themselves: they subscribe to the communication thread,
 * WndProc tells the notices apart by their records, and the notice handlers use the link. A
 * download and a clear exclude each other, and both finish in EndTransfer, as do the stop button
 * and the watch for a lost link.
 */
#include "ui/online/Frm_iolog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <QVBoxLayout>

#include "common/Functions.h"
#include "common/Globals.h"
#include "deploy/exports/ExportIOLog.h"
#include "link/ControllerMapAccess.h"
#include "link/OrvanMap.h"
#include "link/Plccommthread.h"
#include "platform/IniFile.h"
#include "ui/common/Frm_selectio.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/online/ExportFileName.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// How often, in milliseconds, the link is checked while a download or a clear is pending.
constexpr int kWatchMs = 250;
}  // namespace

TArchiveRowsModel::TArchiveRowsModel(QObject* parent)
    : TTableModel({QStringLiteral("Date and time"), QStringLiteral("Caption"), QStringLiteral("Value")}, parent) {}

// There is no range check: the row must exist in the vector Rows points to. That is either FRows
// or the rows of a running download, so Rows has to be moved before either goes away.
QString TArchiveRowsModel::CellText(int row, int column) const {
  const TArchiveRow& r = (*Rows)[static_cast<std::size_t>(row)];
  return Q(column == 0 ? r.Time : column == 1 ? r.Caption : r.Value);
}

// The context must bring Questions, which is dereferenced here. The project file, the hardware and
// the thread may be null; the window then does without the functions that need them.
TfrmIOLog::TfrmIOLog(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmIOLog", context.Language),
      FQuestions(*context.Questions),
      FProjectIni(context.ProjectIni),
      FHardware(context.Hardware),
      FThread(context.CommThread),
      FLevel(context.AccessLevel),
      FPresenter(context.ProjectIni ? context.ProjectIni->FileName() : std::string()),
      FPickerCurrent(0),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowTitle(QStringLiteral("Setup and reading archive state of input or outputs"));
  SetDesignedSize(700, 480);
  SetKeepPlacement(false);

  auto* layout = new QVBoxLayout(this);
  NEW_CONTROL(pgc_NoLang, this);
  layout->addWidget(pgc_NoLang, 1);

  NEW_CONTROL(tsIOLog_Setup, pgc_NoLang);
  pgc_NoLang->addTab(tsIOLog_Setup, QStringLiteral("Archive setup"));
  auto* setup = new QHBoxLayout(tsIOLog_Setup);
  NEW_CONTROL(lvIOList, tsIOLog_Setup);
  lvIOList->SetColumns({{QStringLiteral("Caption"), 200}, {QStringLiteral("Time delay"), 100}});
  lvIOList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvIOList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setup->addWidget(lvIOList, 1);
  NEW_CONTROL(grpSetup, tsIOLog_Setup, QStringLiteral("Setup input or outputs"));
  auto* grid = new QGridLayout(grpSetup);
  NEW_CONTROL(lblNazevIO, grpSetup, QStringLiteral("Caption"));
  NEW_CONTROL(edtNazevIO, grpSetup);
  edtNazevIO->setMaxLength(30);
  NEW_CONTROL(lblIO, grpSetup, QStringLiteral("Archive input or outputs"));
  NEW_CONTROL(edtIO, grpSetup);
  edtIO->setReadOnly(true);
  NEW_CONTROL(btnIO, grpSetup, QStringLiteral("*"));
  NEW_CONTROL(lblRefresh, grpSetup, QStringLiteral("Archive time delay"));
  NEW_CONTROL(medtRefresh, grpSetup);
  // The mask's blank character is 0, so an unfilled place shows as 0 and displayText has the full
  // hh:mm:ss. That is why displayText is read in this window: text() removes blanks, and 01:00:30
  // would come out as "1::3".
  medtRefresh->setInputMask(QStringLiteral("99:99:99;0"));
  NEW_CONTROL(lbl_NoLang, grpSetup, QStringLiteral("hh:mm:ss"));
  NEW_CONTROL(chkActive, grpSetup, QStringLiteral("Enabled"));
  grid->addWidget(lblNazevIO, 0, 0, 1, 2);
  grid->addWidget(edtNazevIO, 1, 0, 1, 2);
  grid->addWidget(lblIO, 2, 0, 1, 2);
  grid->addWidget(edtIO, 3, 0);
  grid->addWidget(btnIO, 3, 1);
  grid->addWidget(lblRefresh, 4, 0, 1, 2);
  auto* refresh = new QHBoxLayout;
  refresh->addWidget(medtRefresh);
  refresh->addWidget(lbl_NoLang);
  refresh->addStretch();
  grid->addLayout(refresh, 5, 0, 1, 2);
  grid->addWidget(chkActive, 6, 0, 1, 2);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(0, 1);
  setup->addWidget(grpSetup);

  NEW_CONTROL(tsIOLog_Data, pgc_NoLang);
  pgc_NoLang->addTab(tsIOLog_Data, QStringLiteral("Downloaded data"));
  auto* data = new QVBoxLayout(tsIOLog_Data);
  NEW_CONTROL(lblDateTimeInterval_NoLang, tsIOLog_Data);
  lblDateTimeInterval_NoLang->setWordWrap(true);
  data->addWidget(lblDateTimeInterval_NoLang);
  NEW_CONTROL(lvLog, tsIOLog_Data);
  FModel = new TArchiveRowsModel(lvLog);
  // The model keeps a pointer, not a copy, so each change of FRows has to be followed by
  // RowsReset.
  FModel->Rows = &FRows;
  lvLog->setModel(FModel);
  lvLog->SetColumnWidths({200, 300, 100});
  lvLog->verticalHeader()->hide();
  data->addWidget(lvLog, 1);
  NEW_CONTROL(lblStatus_NoLang, tsIOLog_Data);
  lblStatus_NoLang->setWordWrap(true);
  lblStatus_NoLang->hide();
  data->addWidget(lblStatus_NoLang);
  NEW_CONTROL(pbProgress_NoLang, tsIOLog_Data);
  pbProgress_NoLang->hide();
  data->addWidget(pbProgress_NoLang);
  auto* dataButtons = new QHBoxLayout;
  NEW_CONTROL(btnReadData, tsIOLog_Data, QStringLiteral("Download archived data"));
  NEW_CONTROL(btnStopRead, tsIOLog_Data, QStringLiteral("Stop"));
  NEW_CONTROL(btnClearDBX, tsIOLog_Data, QStringLiteral("Clear archive"));
  NEW_CONTROL(btnExport, tsIOLog_Data, QStringLiteral("Export"));
  btnStopRead->setEnabled(false);
  for (QPushButton* b : {btnReadData, btnStopRead, btnClearDBX}) dataButtons->addWidget(b);
  dataButtons->addStretch();
  dataButtons->addWidget(btnExport);
  data->addLayout(dataButtons);

  auto* bottom = new QHBoxLayout;
  NEW_CONTROL(btnHelp_GlobalLang, this, QStringLiteral("Help"));
  btnHelp_GlobalLang->setEnabled(false);
  bottom->addWidget(btnHelp_GlobalLang);
  bottom->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(100);
    bottom->addWidget(b);
  }
  layout->addLayout(bottom);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });

  FPresenter.UnusedCaption = Text(GlobalKey("txtNotUsed"), IOLogUnusedCaption);
  {
    FUpdating = true;
    for (int i = 0; i < static_cast<int>(FPresenter.Slots().size()); ++i) {
      const TIOLogPresenter::TFields f = FPresenter.Fields(i);
      auto* item = new QTreeWidgetItem(lvIOList, {Q(f.Caption), Q(f.IntervalText)});
      // The slot number travels with the item, and FocusedSlot reads it back from there.
      item->setData(0, Qt::UserRole, i);
    }
    FUpdating = false;
  }

  connect(lvIOList, &QTreeWidget::currentItemChanged, this, [this] { lvIOListChange(); });
  // textEdited, and clicked on the check box, come only from the user and not from setText or
  // setChecked, so showing a slot or putting the stored time back is not taken for an edit.
  connect(edtNazevIO, &QLineEdit::textEdited, this, [this] { OnDataChange(); });
  connect(medtRefresh, &QLineEdit::textEdited, this, [this] { OnDataChange(); });
  // a field past its limits (75 minutes) shows the time that was stored once it is left
  connect(medtRefresh, &QLineEdit::editingFinished, this, [this] {
    const int slot = FocusedSlot();
    const QString stored = slot < 0 ? QString() : Q(FPresenter.RowInterval(slot));
    if (slot >= 0 && medtRefresh->displayText() != stored) medtRefresh->setText(stored);
  });
  connect(chkActive, &QCheckBox::clicked, this, [this] { OnDataChange(); });
  connect(btnIO, &QPushButton::clicked, this, [this] { btnIOClick(); });
  connect(btnReadData, &QPushButton::clicked, this, [this] { btnReadDataClick(); });
  connect(btnStopRead, &QPushButton::clicked, this, [this] { btnStopReadClick(); });
  connect(btnClearDBX, &QPushButton::clicked, this, [this] { btnClearDBXClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  FWatch.setInterval(kWatchMs);
  connect(&FWatch, &QTimer::timeout, this, [this] { WatchLink(); });
}

// The subscription records point at FTarget, so they are dropped here, before any member is
// destroyed, whatever the order of the members.
TfrmIOLog::~TfrmIOLog() {
  FLabelSub.Reset();
  FReadSub.Reset();
  FClearSub.Reset();
}

std::string TfrmIOLog::Text(const char* key, const char* def) const { return GlobalTextOr(Language(), key, def); }

// Sets what the link, the access level and the hardware allow, then goes to the first slot. It
// enables the read and clear buttons without looking at pending transfers, so it must not run
// while one is under way; EndTransfer drops the subscriptions first.
void TfrmIOLog::RefreshControls() {
  const bool online = FThread != nullptr;
  pgc_NoLang->setTabVisible(pgc_NoLang->indexOf(tsIOLog_Data), online);
  const bool mayClear = FLevel == alConfigurator || FLevel == alAdmin;
  btnReadData->setEnabled(online);
  btnClearDBX->setEnabled(online && mayClear);
  btnClearDBX->setToolTip(mayClear ? QString()
                                   : Q(Text(GlobalKey("textHINT_ArchiveClearLevel"),
                                            "Only a configurator or an administrator may clear the archive.")));
  if (FHardware == nullptr) {
    btnIO->setEnabled(false);
    btnIO->setToolTip(Q(Text(GlobalKey("textHINT_NoModules"), "The project has no module list.")));
  }
  // The selection signal is muted and lvIOListChange called by hand afterwards. The slot is thus
  // shown once, and also when the first item was current already, in which case no signal would
  // come.
  FUpdating = true;
  if (lvIOList->topLevelItemCount() > 0) {
    lvIOList->setCurrentItem(lvIOList->topLevelItem(0));
    lvIOList->setFocus();
  }
  FUpdating = false;
  lvIOListChange();
}

void TfrmIOLog::FormShow() {
  // the designed widths were made for a character about 6 pixels wide; a larger font widens them
  const double scale = std::max(1.0, fontMetrics().averageCharWidth() / 6.0);
  // With an average character width of 9 the scale is 1.5 and the columns get 300 and 150 pixels;
  // under 6 it stays at 1.0, so the columns are not narrower than designed.
  int listWidth = 0;
  for (int c = 0; c < 2; ++c) {
    const int w = static_cast<int>((c == 0 ? 200 : 100) * scale);
    lvIOList->setColumnWidth(c, w);
    listWidth += w;
  }
  // Room for the scroll bar and both frame edges is added, so the two columns fit without
  // scrolling sideways.
  lvIOList->setMinimumWidth(listWidth + lvIOList->verticalScrollBar()->sizeHint().width() + 2 * lvIOList->frameWidth());
  lvLog->SetColumnWidths({static_cast<int>(175 * scale), static_cast<int>(175 * scale), static_cast<int>(80 * scale)});
  // The check for an existing subscription keeps a repeated show from subscribing a second time.
  if (FThread != nullptr && !FLabelSub) FLabelSub = Subscribe();
}

// Each call makes a record of its own for the same target. The address of that record is what lets
// WndProc tell a label, a read and a clear notice apart.
TSubscription TfrmIOLog::Subscribe() {
  auto record = std::make_unique<TNotifyWindow>();
  record->Wnd = &FTarget;
  record->Enabled = true;
  return FThread->Subscribe(std::move(record));
}

// Gives -1 when no row is focused; the callers treat a negative slot as nothing to do.
int TfrmIOLog::FocusedSlot() const {
  const QTreeWidgetItem* item = lvIOList->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TfrmIOLog::ShowSlot(int slot) {
  const TIOLogPresenter::TFields f = FPresenter.Fields(slot);
  FUpdating = true;
  edtNazevIO->setText(Q(f.Caption));
  edtIO->setText(Q(GetHardwarePopis(FHardware, &f.IO, "[MO] ~ [UN] ~ [IO]", "", Language())));
  medtRefresh->setText(Q(f.IntervalText));
  chkActive->setChecked(f.Enabled);
  FUpdating = false;
}

void TfrmIOLog::lvIOListChange() {
  if (FUpdating) return;
  const int slot = FocusedSlot();
  if (slot < 0) return;
  ShowSlot(slot);
}

// An edit of one field stores all three. The row's texts are read back from the presenter, so the
// list shows what was stored even while the time field still holds something else being typed.
void TfrmIOLog::OnDataChange() {
  const int slot = FocusedSlot();
  if (FUpdating || slot < 0) return;
  FPresenter.EditSlot(slot, S(edtNazevIO->text()), S(medtRefresh->displayText()), chkActive->isChecked());
  QTreeWidgetItem* item = lvIOList->currentItem();
  item->setText(0, Q(FPresenter.Fields(slot).Caption));
  item->setText(1, Q(FPresenter.RowInterval(slot)));
}

// OK takes the picked point and No empties the slot's point with a default address; any other
// answer leaves the slot alone.
void TfrmIOLog::btnIOClick() {
  const int slot = FocusedSlot();
  if (slot < 0) return;
  TfrmSelectIO picker(this, Language());
  if (!picker.Setup(FHardware, 0, &FPickerCurrent, false, true)) return;
  const TModalResult result = picker.ShowModal();
  if (result != mrOk && result != mrNo) return;
  // The choice is kept in the window and handed to the next picker opened, whichever slot that is
  // for.
  FPickerCurrent = result == mrOk ? picker.SelectedIO : TIOAddress();
  edtIO->setText(Q(GetHardwarePopis(FHardware, &FPickerCurrent, "[MO] ~ [UN] ~ [IO]", "", Language())));
  FPresenter.SetSlotPoint(slot, FPickerCurrent);
}

// The map is asked for on each call, so the address is not kept from an earlier one. The callers
// make sure beforehand that there is a thread.
uint32_t TfrmIOLog::ArchiveAddress() const {
  TOrvanMap map;
  GetTOrvanMap(FThread, &map, false);
  return map.DWord(TOrvanMap::IOArchiveRing);
}

// Only prepares the download; the reading is done in OnReadNotice, a step for each notice. A click
// is ignored while a download or a clear is pending.
void TfrmIOLog::btnReadDataClick() {
  if (FThread == nullptr || FReadSub || FClearSub) return;
  btnReadData->setEnabled(false);
  btnClearDBX->setEnabled(false);
  btnStopRead->setEnabled(true);
  lblStatus_NoLang->hide();
  // A range of 0 to 0 turns the bar into a busy indicator until the first step brings real
  // figures.
  pbProgress_NoLang->setRange(0, 0);
  pbProgress_NoLang->setValue(0);
  pbProgress_NoLang->show();
  // Created before subscribing, because OnReadNotice does nothing without it.
  FDownload = std::make_unique<TArchiveDownload>(ArchiveAddress());
  FReadSub = Subscribe();
  FWatch.start();
}

// Stopping is an ordinary end: EndTransfer takes over the rows read so far.
void TfrmIOLog::btnStopReadClick() {
  if (!FReadSub) return;
  EndTransfer(Text(GlobalKey("textMSG_ArchiveDownloadStopped"), "The download was stopped; the records read are listed."));
}

void TfrmIOLog::btnClearDBXClick() {
  // The access level is tested here as well as in RefreshControls, so the rule does not rest on
  // the button's state alone.
  if (FThread == nullptr || FReadSub || FClearSub || !(FLevel == alConfigurator || FLevel == alAdmin)) return;
  if (!FQuestions.Confirm(this, Text(GlobalKey("textMSG_ConfirmArchiveClear"),
                                     "Clear the archive in the controller? Its records are lost.")))
    return;
  btnReadData->setEnabled(false);
  btnClearDBX->setEnabled(false);
  // Nothing is written yet; the archive is cleared when OnClearNotice gets the first notice of
  // this subscription.
  FClearSub = Subscribe();
  FWatch.start();
}

// The common end of a download and a clear, whether finished, failed, stopped or cut off. The
// subscriptions go first, so that no further notice is asked for while the rest is put away.
void TfrmIOLog::EndTransfer(const std::string& message) {
  FReadSub.Reset();
  FClearSub.Reset();
  FWatch.stop();
  // what was read replaces the list: nothing of a damaged or unreadable archive
  if (FDownload) FRows = FDownload->TakeRows();
  // During a download the model points into FDownload, so it has to be turned back to FRows before
  // FDownload is destroyed, or the view would read freed rows. After a clear there is no download
  // and the listed rows stay.
  FModel->Rows = &FRows;
  FDownload.reset();
  FModel->RowsReset();
  lvLog->scrollToBottom();
  pbProgress_NoLang->hide();
  btnStopRead->setEnabled(false);
  // Comes after the subscriptions are dropped, since it enables the buttons again. It also moves
  // to the first slot of the setup list, so the data page is brought to the front afterwards.
  RefreshControls();
  pgc_NoLang->setCurrentWidget(tsIOLog_Data);
  lblStatus_NoLang->setText(Q(message));
  // An empty message means there is nothing to report, and the status line is hidden.
  lblStatus_NoLang->setVisible(!message.empty());
}

// Runs from the timer that a download or a clear starts and EndTransfer stops.
void TfrmIOLog::WatchLink() {
  // while the link is down no notice comes: the pending step is given up
  if (FThread != nullptr && IsConnectedState(FThread->CommState())) return;
  if (FReadSub || FClearSub)
    EndTransfer(Text(GlobalKey("textMSG_ArchiveLinkLost"),
                     "The connection to the controller was lost; the archive work stopped."));
}

intptr_t TfrmIOLog::WndProc(const TMessage& message) {
  if (message.Msg != WM_COMM_NOTIFY || FThread == nullptr) return 0;
  const auto* record = reinterpret_cast<const TNotifyWindow*>(message.WParam);
  // A null record is turned away before the comparisons, since the subscriptions compared with may
  // be empty. A record that matches none of them is ignored.
  if (record == nullptr) return 0;
  if (record == FLabelSub.Record())
    OnLabelNotice();
  else if (record == FReadSub.Record())
    OnReadNotice();
  else if (record == FClearSub.Record())
    OnClearNotice();
  return 0;
}

void TfrmIOLog::OnLabelNotice() {
  const auto span = ReadArchiveInterval(ArchiveAddress(), LinkReadsOf(FThread->Link));
  // When the interval cannot be read, the label keeps its last text and the next notice tries
  // again.
  if (!span) return;
  lblDateTimeInterval_NoLang->setText(
      Q((Language() ? Language()->GetText("frmIOLog", "lblDateTimeInterval", true, "") : std::string()) + " : " + span->first + " --> " + span->second));
}

void TfrmIOLog::OnReadNotice() {
  if (!FDownload) return;
  const std::size_t before = FDownload->Rows().size();
  const TArchiveDownload::TStatus status = FDownload->Step(LinkReadsOf(FThread->Link), DatagramsPerNotice);
  // The view is reset only when the step brought rows, so the list does not jump to its end
  // without need.
  if (FDownload->Rows().size() != before) {
    // the list shows the rows as they come; the earlier download's rows go with the first of them
    FModel->Rows = &FDownload->Rows();
    FModel->RowsReset();
    lvLog->scrollToBottom();
  }
  // The maximum is at least 1: with a ProgressMax of 0 the range would be 0 to 0 and the bar would
  // fall back to the busy indicator.
  pbProgress_NoLang->setRange(0, static_cast<int>(std::max<std::size_t>(1, FDownload->ProgressMax())));
  pbProgress_NoLang->setValue(static_cast<int>(FDownload->Progress()));
  if (status == TArchiveDownload::TStatus::Running) return;
  // Taken out before EndTransfer, which destroys FDownload.
  const TArchiveMessage why = FDownload->Message();
  EndTransfer(why ? Text(why.Key, why.Default) : std::string());
}

// Clears by writing a fresh header over the start of the archive. There is one attempt: success or
// failure, EndTransfer drops the subscription, so later notices do not write again.
void TfrmIOLog::OnClearNotice() {
  const auto header = ClearedArchiveHeader();
  // The length is passed as one byte, so the header must not be longer than 255 bytes.
  const TStatus written = FThread->Link.WriteExtended(ArchiveAddress(), static_cast<uint8_t>(header.size()), header.data());
  EndTransfer(written ? std::string()
                      : TFailure{GlobalKey("textMSG_ArchiveClearFailed"), "The archive in the controller could not be cleared.",
                                 written.Failure().Detail}
                            .Message(Language()));
}

// Exports FRows, which a download fills only at its end, so rows still coming in are not part of
// the file.
void TfrmIOLog::btnExportClick() {
  std::vector<TExportRow> rows;
  rows.reserve(FRows.size());
  for (const TArchiveRow& r : FRows) rows.push_back({r.Time, {r.Caption, r.Value}});
  // Stands in when there is no global settings file. The exporter gets its address, so it is
  // declared first and outlives the exporter.
  TMemIniFile noSettings;
  TExportIOLog exporter(Language(), &rows, GlobalIni ? GlobalIni.get() : &noSettings,
                       [this](const std::string& question) { return FQuestions.Confirm(this, question); });
  const auto pick = FQuestions.PickFile(this, {TFilePickKind::Save, {}, ProposedExportFile(FProjectIni), exporter.GetFilter()});
  if (!pick) return;
  // The filter index counts from 1; a pick that reports none uses the first filter.
  if (!exporter.Export(pick->File(), pick->FilterIndex > 0 ? pick->FilterIndex : 1)) FQuestions.Tell(this, exporter.LastError(), true);
}

// Any answer but Yes or No counts as Cancel.
TIOLogPresenter::TCloseAnswer TfrmIOLog::AskSave() {
  switch (FQuestions.Ask(this, "", mbYesNoCancel)) {
    case mrYes: return TIOLogPresenter::TCloseAnswer::Yes;
    case mrNo: return TIOLogPresenter::TCloseAnswer::No;
    default: return TIOLogPresenter::TCloseAnswer::Cancel;
  }
}

// The question is passed as a callback, so the presenter decides whether it has to be asked. On
// Stay nothing is torn down and a running download or clear goes on; a reason is told only if the
// presenter gave one.
bool TfrmIOLog::CloseQuery(TModalResult& result) {
  std::string error;
  const auto outcome = FPresenter.CloseQuery(result == mrOk, [this] { return AskSave(); }, &error);
  if (outcome == TIOLogPresenter::TCloseOutcome::Stay) {
    if (!error.empty()) FQuestions.Tell(this, error, true);
    return false;
  }
  // Dropped as soon as the window closes, not only in the destructor, since the form object may
  // live on after closing.
  FLabelSub.Reset();
  FReadSub.Reset();
  FClearSub.Reset();
  FWatch.stop();
  return true;
}
