/*
 * Runs the RF window of one master: a click becomes a TRfJob, Start hands it to the step runner as
 * a TRfBond operation, and Ended shows what came of it. FView is the shared state: the operation
 * receives it, the table model reads its Rows by reference, and the reports and the close question
 * read its outcome and channels. One job runs at a time, with the command buttons locked and the
 * Stop buttons enabled meanwhile. The first showing queues a reload; closing is refused during a
 * job and may ask about the channel and about RUN.
 */
#include "ui/devices/Frm_bond.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "common/FileOperations.h"
#include "lang/Fce_language.h"
#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "platform/FileIO.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kSection = "frmBond";

}  // namespace

// Keeps a reference to the caller's vector, not a copy, so the vector must stay alive while the
// model is used. After the rows have been changed from outside, RowsReset has to follow before the
// view reads them again.
TBondRowsModel::TBondRowsModel(QObject* parent, std::vector<TBondListRow>& rows)
    : TTableModel({QStringLiteral("ID"), QStringLiteral("Adresa"), QStringLiteral("Typ modulu"),
                   QStringLiteral("Popis modulu"), QStringLiteral("Uživatelský popis")},
                  parent),
      FRows(rows) {}

// The row is not checked here, so callers must pass one below RowCount(); a column without a text
// gives an empty string.
QString TBondRowsModel::CellText(int row, int column) const {
  const TBondListRow& r = FRows[static_cast<std::size_t>(row)];
  switch (column) {
    case 0: return Q(r.Caption);
    case 1: return Q(r.Address);
    case 2: return Q(r.Type);
    case 3: return Q(r.Description);
    case 4: return Q(r.UserDescription);
    default: return {};
  }
}

// Column 4, the user description, is the one that can be edited. The text goes straight into the
// referenced rows, so the window's Rows() hands it on without a separate saving step.
bool TBondRowsModel::SetCellText(int row, int column, const QString& text) {
  if (column != 4 || row < 0 || row >= RowCount()) return false;
  FRows[static_cast<std::size_t>(row)].UserDescription = text.toStdString();
  return true;
}

// The context must carry Questions, which is dereferenced at once; Openers and CommThread may be
// null and are tested before use. The controls are built first and connected last, so filling them
// in starts no command.
TfrmBond::TfrmBond(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmBond", context.Language),
      FQuestions(*context.Questions),
      FOpeners(context.Openers),
      FThread(context.CommThread),
      FAccessLevel(context.AccessLevel) {
  setWindowTitle(QStringLiteral("RF moduly"));
  SetDesignedSize(720, 520);
  auto* layout = new QVBoxLayout(this);
  auto* middle = new QHBoxLayout;

  NEW_CONTROL(lvSeznamZarizeni, this);
  FModel = new TBondRowsModel(lvSeznamZarizeni, FView.Rows);
  lvSeznamZarizeni->setModel(FModel);
  lvSeznamZarizeni->SetColumnWidths({40, 80, 130, 160, 150});
  lvSeznamZarizeni->setMinimumWidth(380);
  lvSeznamZarizeni->horizontalHeader()->setStretchLastSection(true);
  lvSeznamZarizeni->setSelectionMode(QAbstractItemView::SingleSelection);
  middle->addWidget(lvSeznamZarizeni, 1);

  auto* tools = new QVBoxLayout;
  NEW_CONTROL(btnReload, this, QStringLiteral("Načíst RF moduly"));
  tools->addWidget(btnReload);

  NEW_CONTROL(grpBond, this, QStringLiteral("Párování"));
  auto* bond = new QGridLayout(grpBond);
  NEW_CONTROL(btnBOND_Single, grpBond, QStringLiteral("Přidat jednou"));
  NEW_CONTROL(btnBOND_Repeat, grpBond, QStringLiteral("Přidávat opakovaně"));
  NEW_CONTROL(btnBOND_Router, grpBond, QStringLiteral("Přidat jako router"));
  NEW_CONTROL(btnBOND_STOP, grpBond, QStringLiteral("Stop"));
  NEW_CONTROL(rbDirect, grpBond, QStringLiteral("Přímo"));
  NEW_CONTROL(rbOverRouter, grpBond, QStringLiteral("Přes router"));
  rbDirect->setChecked(true);
  NEW_CONTROL(btnBOND_ClearNET, grpBond, QStringLiteral("Uvolnit vybraný"));
  NEW_CONTROL(btnBOND_ClearAll, grpBond, QStringLiteral("Uvolnit vše"));
  bond->addWidget(btnBOND_Single, 0, 0);
  bond->addWidget(btnBOND_Repeat, 0, 1);
  bond->addWidget(btnBOND_Router, 1, 0);
  bond->addWidget(btnBOND_STOP, 1, 1);
  bond->addWidget(rbDirect, 2, 0);
  bond->addWidget(rbOverRouter, 2, 1);
  bond->addWidget(btnBOND_ClearNET, 3, 0);
  bond->addWidget(btnBOND_ClearAll, 3, 1);
  tools->addWidget(grpBond);

  // Bonding into a typed slot is kept for service work; the window does not offer it.
  NEW_CONTROL(grpBondNET, this, QStringLiteral("Přidat absolutně"));
  auto* net = new QHBoxLayout(grpBondNET);
  NEW_CONTROL(edtBondNetAdr, grpBondNET);
  NEW_CONTROL(btnBOND_NET, grpBondNET, QStringLiteral("Přidat"));
  net->addWidget(edtBondNetAdr);
  net->addWidget(btnBOND_NET);
  grpBondNET->hide();
  tools->addWidget(grpBondNET);

  NEW_CONTROL(grpChanel, this, QStringLiteral("RF kanál"));
  auto* channel = new QHBoxLayout(grpChanel);
  NEW_CONTROL(edtChanellNumber, grpChanel);
  // Ended tests for the same 49 to 56 before it writes into this box; the two places have to
  // change together.
  edtChanellNumber->setRange(49, 56);
  // Only the arrows change it: a typed number could leave the range.
  edtChanellNumber->findChild<QLineEdit*>()->setReadOnly(true);
  NEW_CONTROL(btnSetChanel, grpChanel, QStringLiteral("Nastavit RF kanál"));
  channel->addWidget(edtChanellNumber);
  channel->addWidget(btnSetChanel, 1);
  tools->addWidget(grpChanel);

  NEW_CONTROL(grpPing, this, QStringLiteral("PING"));
  auto* ping = new QGridLayout(grpPing);
  NEW_CONTROL(lblPINGRepeat, grpPing, QStringLiteral("Počet zpráv"));
  NEW_CONTROL(edtPINGRepeat, grpPing, QStringLiteral("10"));
  NEW_CONTROL(lblPINGLength, grpPing, QStringLiteral("Délka zprávy"));
  NEW_CONTROL(edtPINGLength, grpPing, QStringLiteral("10"));
  NEW_CONTROL(btnPING, grpPing, QStringLiteral("PING"));
  ping->addWidget(lblPINGRepeat, 0, 0);
  ping->addWidget(edtPINGRepeat, 0, 1);
  ping->addWidget(lblPINGLength, 1, 0);
  ping->addWidget(edtPINGLength, 1, 1);
  ping->addWidget(btnPING, 2, 0, 1, 2);
  tools->addWidget(grpPing);

  NEW_CONTROL(grpSCAN, this, QStringLiteral("Provoz na kanálu"));
  auto* scan = new QHBoxLayout(grpSCAN);
  NEW_CONTROL(btnSCAN_START, grpSCAN, QStringLiteral("Start"));
  NEW_CONTROL(btnSCAN_STOP, grpSCAN, QStringLiteral("Stop"));
  scan->addWidget(btnSCAN_START);
  scan->addWidget(btnSCAN_STOP);
  tools->addWidget(grpSCAN);

  NEW_CONTROL(btnCreateBackupFiles, this, QStringLiteral("Záloha RF"));
  NEW_CONTROL(btnSetPRGModeCoord, this, QStringLiteral("Programovací režim KOORDINÁTOR"));
  NEW_CONTROL(btnSetPRGModeNode, this, QStringLiteral("Programovací režim NODE"));
  // Shift and Ctrl must both be down while the window is built: Shift alone leaves one bit after
  // masking, which does not equal the pair. Pressing them later changes nothing, as the test is
  // made once.
  const bool service = (QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ==
                       (Qt::ShiftModifier | Qt::ControlModifier);
  btnSetPRGModeCoord->setVisible(service);
  btnSetPRGModeNode->setVisible(service);
  for (QWidget* w : std::initializer_list<QWidget*>{btnCreateBackupFiles, btnSetPRGModeCoord, btnSetPRGModeNode})
    tools->addWidget(w);
  tools->addStretch(1);
  middle->addLayout(tools);
  layout->addLayout(middle, 1);

  NEW_CONTROL(lblNeedsLevel, this, QStringLiteral(""));
  lblNeedsLevel->setWordWrap(true);
  lblNeedsLevel->hide();
  layout->addWidget(lblNeedsLevel);

  auto* buttons = new QHBoxLayout;
  NEW_CONTROL(pbBOND_State, this);
  pbBOND_State->setTextVisible(false);
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  NEW_CONTROL(btnHelp_GlobalLang, this, QStringLiteral("Help"));
  btnHelp_GlobalLang->setEnabled(false);
  buttons->addWidget(pbBOND_State, 1);
  buttons->addWidget(btnOK_GlobalLang);
  buttons->addWidget(btnCancel_GlobalLang);
  buttons->addWidget(btnHelp_GlobalLang);
  layout->addLayout(buttons);

  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
  // These buttons share one handler, which tells them apart by the pointer passed as sender. A
  // button added here needs a branch there, or its click ends without a command.
  for (QPushButton* b : {btnBOND_Single, btnBOND_Repeat, btnBOND_Router, btnBOND_NET, btnBOND_ClearNET,
                         btnBOND_ClearAll, btnSetChanel, btnSetPRGModeCoord, btnSetPRGModeNode})
    connect(b, &QPushButton::clicked, this, [this, b] { btnBOND_SingleClick(b); });
  connect(btnBOND_STOP, &QPushButton::clicked, this, [this] { btnBOND_STOPClick(); });
  // Bonding and the scan are stopped the same way, since either runs as the one operation in
  // FRunner.
  connect(btnSCAN_STOP, &QPushButton::clicked, this, [this] { btnBOND_STOPClick(); });
  connect(btnPING, &QPushButton::clicked, this, [this] { btnPINGClick(); });
  connect(btnSCAN_START, &QPushButton::clicked, this, [this] { btnSCAN_STARTClick(); });
  connect(btnCreateBackupFiles, &QPushButton::clicked, this, [this] { btnCreateBackupFilesClick(); });
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });

  EnableControls(true);
}

TfrmBond::~TfrmBond() = default;

bool TfrmBond::Ask(const std::string& text) { return FQuestions.Confirm(this, text); }

void TfrmBond::Tell(const std::string& text, bool error) { FQuestions.Tell(this, text, error); }

// Looks the key up in the frmBond section and falls back on the built-in text when the window has
// no language table.
std::string TfrmBond::Text(const char* key, const char* def) const {
  return Language() ? Language()->GetText(kSection, key, true, def) : std::string(def);
}

void TfrmBond::FormShow() {
  // The text must be set before EnableControls, which copies it from the label into the tool tips.
  lblNeedsLevel->setText(Q(Text("msgBONDNeedsLevel", "Práce s RF moduly vyžaduje úroveň konfigurátor nebo administrátor.")));
  EnableControls(!FRunner.Running());
}

// A window can be shown again after it was hidden; FActivated limits the automatic reload to the
// first time.
void TfrmBond::showEvent(QShowEvent* event) {
  TDialogForm::showEvent(event);
  if (FActivated) return;
  FActivated = true;
  // The table is read once the window is up, from its own event loop.
  QTimer::singleShot(0, this, [this] { btnReloadClick(); });
}

// Here "on" means that no job runs; the link and the level are tested on top of it. Off line with
// on = true the commands stay disabled, yet OK is enabled so the window can be closed. With on =
// false OK is locked too and the two Stop buttons are enabled instead.
void TfrmBond::EnableControls(bool on) {
  const bool allowed = FThread != nullptr && FAccessLevel != 0;
  const bool enable = on && allowed;
  for (QWidget* w : std::initializer_list<QWidget*>{
           btnBOND_Single, btnBOND_Router, btnBOND_NET, btnBOND_ClearAll, btnBOND_ClearNET, btnPING, btnReload,
           btnSetChanel, btnSCAN_START, btnCreateBackupFiles, edtBondNetAdr, edtPINGRepeat, edtPINGLength,
           rbDirect, rbOverRouter, lblPINGRepeat, lblPINGLength, edtChanellNumber, btnSetPRGModeCoord,
           btnSetPRGModeNode, btnOK_GlobalLang})
    w->setEnabled(enable || (w == btnOK_GlobalLang && on));
  btnBOND_Repeat->setEnabled(enable);
  btnBOND_STOP->setEnabled(!on);
  btnSCAN_STOP->setEnabled(!on);
  const QString why = allowed ? QString() : lblNeedsLevel->text();
  // The notice is for a connected user of level 0; off line it stays hidden.
  lblNeedsLevel->setVisible(FThread != nullptr && FAccessLevel == 0);
  for (QWidget* w : std::initializer_list<QWidget*>{grpBond, grpChanel, grpPing, grpSCAN, btnReload,
                                                   btnCreateBackupFiles})
    w->setToolTip(why);
  lvSeznamZarizeni->setEnabled(on);
  if (on) pbBOND_State->setValue(0);
}

// Common entry of the commands. It answers false, with nothing started, if there is no link, the
// level is 0, a job is running or the remote question is not confirmed. How the job went comes
// through the first callback, not through the return value.
bool TfrmBond::Start(TRfJob job) {
  if (!FThread || FAccessLevel == 0 || FRunner.Running()) return false;
  // Without the program's remote question nothing is confirmed.
  if (AskRemote && !(FOpeners && FOpeners->ConfirmRemotePLC && FOpeners->ConfirmRemotePLC(""))) return false;
  // Taken before job is moved away, because the callback needs the kind to pick the report.
  const TRfJobKind kind = job.Kind;
  auto op = std::make_unique<TRfBond>(*FThread, MasterLine, MasterAddress, std::move(job), FView, Clock);
  // Ownership passes to the runner below; this plain pointer is what lets Stop reach the
  // operation.
  TRfBond* running = op.get();
  // Locked before the runner starts: should the job finish inside FRunner.Start, Ended has already
  // unlocked the controls, and locking them afterwards would leave the window stuck.
  EnableControls(false);
  const bool started = FRunner.Start(
      std::move(op),
      [this, kind](const TStepResult& result) {
        // Cleared before Ended, which may open a message box: a Stop click must not find a pointer
        // to a finished operation.
        FRunning = nullptr;
        Ended(kind, result);
      },
      [this](const TStepOperation& o) {
        // A Qt progress bar whose minimum and maximum are both 0 shows a busy animation, hence a
        // maximum of at least 1. The position is held to the same limit: 7 with a maximum of 5 is
        // shown as 5.
        pbBOND_State->setRange(0, std::max(1, o.ProgressMax()));
        pbBOND_State->setValue(std::min(o.ProgressPosition(), std::max(1, o.ProgressMax())));
      });
  // The job may be over by the time Start returns. Setting the pointer then would undo the
  // clearing in the callback and leave it dangling.
  if (started && FRunner.Running()) FRunning = running;
  FHalted = true;
  return started;
}

// Runs when a job is over, well or not. The table, the channel and the controls are brought up to
// date before any message, so the window behind the box shows FView as the job left it. Ping, scan
// and backup report a success; the other kinds end silently.
void TfrmBond::Ended(TRfJobKind kind, const TStepResult& result) {
  // The row number is noted before the reset, because a model reset makes the view lose its
  // current index. If the table has become shorter, the focus is not restored: row 5 no longer
  // exists among 4 rows.
  const int focused = lvSeznamZarizeni->currentIndex().row();
  FModel->RowsReset();
  if (focused >= 0 && focused < FModel->RowCount()) lvSeznamZarizeni->setCurrentIndex(FModel->index(focused, 0));
  // The spin box forces a value to its nearest bound, so a channel of 0 would be shown as 49.
  // Outside the range the old figure is left standing instead.
  if (FView.CurrentChannel >= 49 && FView.CurrentChannel <= 56) edtChanellNumber->setValue(FView.CurrentChannel);
  EnableControls(true);
  if (!result.Succeeded()) {
    // Failure() is read just when the outcome holds a failure. Otherwise the key is empty, and an
    // empty or unlisted key ends here without a message.
    const std::string key = result.Outcome ? std::string() : result.Outcome.Failure().Key;
    if (key == "msgBONDerror") {
      Tell(Text("msgBONDerror", "Bonded closed with an error or has been interrupted by the user.") + "\n" +
               FView.Outcome.Break,
           true);
    } else if (key == "msgNonSuported") {
      Tell(Text("msgNonSuported", "This module does not PING"), true);
    } else if (key == "msgRFBackupError") {
      Tell(Text("msgRFBackupError", "Zálohu RF se nepodařilo zapsat."), true);
    } else if (key == "msgRFNoAnswer") {
      Tell(Text("msgRFNoAnswer", "RF master neodpověděl, seznam RF modulů nebyl načten znovu."), true);
    }
    return;
  }
  switch (kind) {
    case TRfJobKind::Ping: Tell(PingReport(), false); break;
    case TRfJobKind::Scan: Tell(ScanReport(), false); break;
    case TRfJobKind::Backup: Tell(FView.Outcome.BackupPath, false); break;
    default: break;
  }
}

void TfrmBond::btnReloadClick() { Start({TRfJobKind::Reload}); }

// Builds the job for the pressed button and hands it to Start. A refused input, a declined
// question or an unknown sender returns before that, so nothing is sent.
void TfrmBond::btnBOND_SingleClick(QPushButton* sender) {
  const int focused = lvSeznamZarizeni->currentIndex().row();
  // The slot comes from the focused row's record, because the row number is a position in the
  // table and need not equal the slot.
  const int slot = focused >= 0 && focused < FModel->RowCount() ? FView.Rows[static_cast<std::size_t>(focused)].Record.Slot : 0;
  // Going over a router adds the top bit to the parameter. A typed slot is at most 63, so the two
  // do not collide: slot 5 gives 5 + 128 = 133, or 0x85.
  const uint8_t router = rbOverRouter->isChecked() ? 0x80 : 0x00;
  TRfJob job{TRfJobKind::Command};
  if (sender == btnBOND_Single || sender == btnBOND_Repeat) {
    job.Command = 1;
    job.Parameter = router;
    // Both buttons send the same command and parameter; this flag is the whole difference between
    // them.
    job.Repeat = sender == btnBOND_Repeat;
  } else if (sender == btnBOND_NET) {
    const auto typed = ParseTypedSlot(edtBondNetAdr->text().toStdString());
    if (!typed) {
      Tell(Text("msgBONDSlotRange", "Číslo slotu musí být 0 až 63."), true);
      return;
    }
    job.Command = 2;
    job.Parameter = static_cast<uint8_t>(*typed + router);
  } else if (sender == btnBOND_Router) {
    // The search works on the rows in the window, so its answer is as fresh as the last read of
    // the table.
    const auto free = FreeRouterSlot(FView.Rows);
    if (!free) {
      Tell(Text("msgBONDRoutererror", "Can't free slot for router."), true);
      return;
    }
    job.Command = 2;
    job.Parameter = static_cast<uint8_t>(*free + router);
  } else if (sender == btnBOND_ClearNET) {
    if (!Ask(Text("msgBONDClearNETAsk", "Uvolnit vybraný RF modul?"))) return;
    job.Command = 3;
    job.Parameter = static_cast<uint8_t>(slot);
  } else if (sender == btnBOND_ClearAll) {
    if (!Ask(Text("msgBONDClearAllAsk", "Uvolnit všechny RF moduly?"))) return;
    job.Command = 4;
  } else if (sender == btnSetChanel) {
    // The warning concerns modules left behind on the old channel, so with an empty table nothing
    // is asked.
    if (!FView.Rows.empty() &&
        !Ask(Text("msgRFChanelChange1", "Změna komunikačního RF kanálu způsobí nedostupnost jednotek na původním "
                                        "RF kanálu. Pokračovat?")))
      return;
    job.Command = 7;
    job.Parameter = static_cast<uint8_t>(edtChanellNumber->value());
  } else if (sender == btnSetPRGModeCoord) {
    job.Command = 9;
  } else if (sender == btnSetPRGModeNode) {
    job.Command = 10;
  } else {
    return;
  }
  Start(std::move(job));
}

// Asks the operation to stop and returns; the controls are unlocked later, when the job has ended
// and Ended runs. With nothing running the pointer is null and the click has no effect.
void TfrmBond::btnBOND_STOPClick() {
  if (FRunning) FRunning->Stop();
}

// Both fields must parse before anything is sent; one bad field gives the message and no job. The
// target is put together as for bonding: slot 3 over a router is 3 + 128 = 131.
void TfrmBond::btnPINGClick() {
  const auto repeats = ParsePingField(edtPINGRepeat->text().toStdString(), 20);
  const auto length = ParsePingField(edtPINGLength->text().toStdString(), 33);
  if (!repeats || !length) {
    Tell(Text("msgPINGRange", "Počet a délka zpráv musí být 1 až 255."), true);
    return;
  }
  const int focused = lvSeznamZarizeni->currentIndex().row();
  const int slot = focused >= 0 && focused < FModel->RowCount() ? FView.Rows[static_cast<std::size_t>(focused)].Record.Slot : 0;
  TRfJob job{TRfJobKind::Ping};
  job.PingTarget = static_cast<uint8_t>(slot + (rbOverRouter->isChecked() ? 0x80 : 0));
  job.PingRepeats = static_cast<uint8_t>(*repeats);
  job.PingLength = static_cast<uint8_t>(*length);
  Start(std::move(job));
}

void TfrmBond::btnSCAN_STARTClick() { Start({TRfJobKind::Scan}); }

void TfrmBond::btnCreateBackupFilesClick() {
  TRfJob job{TRfJobKind::Backup};
  job.ProjectFolder = ExtractFilePath(ProjectFile);
  if (job.ProjectFolder.empty()) return;
  Start(std::move(job));
}

namespace {

// Labels padded with blanks to the pixel width of the widest, so that the colons line up.
std::vector<std::string> Padded(const QFontMetrics& metrics, std::vector<std::string> labels) {
  int widest = 0;
  for (const auto& l : labels) widest = std::max(widest, metrics.horizontalAdvance(Q(l)));
  // Blanks are added until a label is at least as wide as the widest, so it may overshoot by less
  // than one blank. With a widest label of 100 pixels, a label of 90 and a blank of 4, three are
  // added: 94, 98, 102.
  for (auto& l : labels)
    while (metrics.horizontalAdvance(Q(l)) < widest) l += ' ';
  return labels;
}

}  // namespace

// The requested count is read from the field again, while the sent and received counts come from
// FView.Outcome, which the job filled.
std::string TfrmBond::PingReport() const {
  const auto labels = Padded(fontMetrics(), {Text("msgPingRepeat", "Required number of messages"),
                                             Text("msgPINGcount", "The actual number of messages"),
                                             Text("msgPINGback", "Number of responses received")});
  char text[512];
  // snprintf keeps the text within the buffer: longer labels would be cut at 511 bytes and still
  // end with a terminator.
  std::snprintf(text, sizeof text, "%30s : %i\n%30s : %i\n%30s : %i\n", labels[0].c_str(),
                edtPINGRepeat->text().toInt(), labels[1].c_str(), FView.Outcome.Ping.Sent, labels[2].c_str(),
                FView.Outcome.Ping.Received);
  return text;
}

std::string TfrmBond::ScanReport() const {
  const auto labels = Padded(fontMetrics(), {Text("msgRFStat_time", "Délka vyhodnocování (sec)"),
                                             Text("msgRFStat_numRX", "Počet vyhodnocených příjmů"),
                                             Text("msgRFStat_maxL", "Maximální úroveň signálu"),
                                             Text("msgRFStat_minL", "Minimální úroveň signálu")});
  const auto& s = FView.Outcome.Scan;
  return labels[0] + " : " + std::to_string(FView.Outcome.ScanSeconds) + "\n" + labels[1] + " : " +
         std::to_string(s.Receptions) + "\n" + labels[2] + " : " + std::to_string(s.MaxLevel) + "\n" + labels[3] +
         " : " + std::to_string(s.MinLevel) + "\n";
}

// Answering false keeps the window open. A running job refuses without a question, since the
// operation works with this window's FView. The channel question comes before the one about RUN,
// so a user who decides to stay has not yet switched the controller.
bool TfrmBond::CloseQuery(TModalResult&) {
  if (FRunner.Running()) return false;
  if (FView.CurrentChannel != FView.InitialChannel &&
      !Ask(ChannelChangeText(Text("msgRFChanelChange", kChannelChangeDefault), FView.InitialChannel,
                             FView.CurrentChannel)))
    return false;
  // Every command switched the controller to HALT; it is not left there unasked.
  if (FHalted && FThread &&
      Ask(Text("msgBONDRunAgain", "Přepnout řídicí systém zpět do režimu RUN?"))) {
    // The access object lives until the end of this block and so covers the mode change. If access
    // is not granted, ChangePLCMode is skipped, and either failure gives the same message.
    TCommAccess access(*FThread);
    if (!access.Granted() || !FThread->ChangePLCMode(true, false, false))
      Tell(GlobalTextOr(Language(), GlobalKey("textMSG_PLCModeFailed"), "The controller did not take the command.") +
               " RUN",
           true);
  }
  return true;
}
