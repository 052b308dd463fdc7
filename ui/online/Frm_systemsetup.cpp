/*
 * Shows a controller's clock, cycle times and network settings and sends it changes of clock,
 * network, passwords and system software. Work with the controller runs through FSession, which
 * Setup creates and FormShow starts. A save button asks any questions it has, queues a request and
 * goes grey; the notice comes back to WndProc, which shows information at once and passes other
 * results to Finished through the event loop. Closing the dialog stops the session.
 */
#include "ui/online/Frm_systemsetup.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Globals.h"
#include "generator/image/ImageAcquisition.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

namespace {

QFrame* Bevel(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setFrameShape(QFrame::StyledPanel);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

// Four groups of three digits and three dots make 15 characters, the longest dotted IPv4 text. The
// text set here stays until the user or settings read from the controller replace it.
QLineEdit* AddressEdit(QLineEdit* edit) {
  edit->setMaxLength(15);
  edit->setText(QStringLiteral("192.168.134.100"));
  return edit;
}

}  // namespace

// Questions is dereferenced here and must not be null; the openers and the project may be, and are
// checked before they are called or written. The thread may be null as well: the handlers that
// need it then return early or skip that part. The constructor just builds the controls and queues
// nothing.
TfrmSystemSetup::TfrmSystemSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmSystemSetup", context.Language),
      FQuestions(*context.Questions),
      FOpeners(context.Openers),
      FThread(context.CommThread),
      FProject(context.ProjectIni),
      FLevel(context.AccessLevel),
      FDebug(context.Switches.Debug),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowTitle(QStringLiteral("System setup and information"));
  setWindowFlag(Qt::Tool, true);
  SetDesignedSize(800, 463);
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);

  // left: the listing behind the picture
  auto* left = new QWidget(this);
  // Both pages share one place; the picture is in front until Setup decides by the extended flag.
  auto* stack = new QStackedLayout(left);
  NEW_CONTROL(mmoInfo, left);
  QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // If the family is not installed, the style hint still asks for a fixed-pitch font, which keeps
  // the characters of the listing aligned.
  courier.setFamily(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  mmoInfo->setFont(courier);
  mmoInfo->setReadOnly(true);
  mmoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoInfo->setFocusPolicy(Qt::ClickFocus);
  mmoInfo->setMinimumWidth(240);
  NEW_CONTROL(pnlImage_NoLang, left);
  auto* imageLayout = new QVBoxLayout(pnlImage_NoLang);
  NEW_CONTROL(imgImage, pnlImage_NoLang);
  imgImage->setAlignment(Qt::AlignCenter);
  // the picture may be cut on a narrow window; it is no reason to widen it
  imgImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // A missing resource or one that cannot be decoded leaves the label empty; the dialog works
  // without it.
  if (auto jpg = GetResource("pictures/SYSTEMSETUP_JPG")) {
    QPixmap picture;
    if (picture.loadFromData(reinterpret_cast<const uchar*>(jpg->data()), static_cast<uint>(jpg->size()), "JPG"))
      imgImage->setPixmap(picture);
  }
  imageLayout->addWidget(imgImage);
  stack->addWidget(mmoInfo);
  stack->addWidget(pnlImage_NoLang);
  stack->setCurrentWidget(pnlImage_NoLang);
  body->addWidget(left, 1);

  auto* right = new QVBoxLayout;
  body->addLayout(right);
  auto valueRow = [](QGridLayout* g, int row, QLabel* caption, QLabel* value) {
    value->setText(QStringLiteral("-"));
    // the widest texts the labels get, so that the column does not jump with the clock
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("30.12.2000 00:00:00")));
    g->addWidget(caption, row, 0);
    g->addWidget(value, row, 1);
  };
  QFrame* clock = Bevel(this, "bvlClock");
  auto* clockGrid = new QGridLayout(clock);
  NEW_CONTROL(lbl_PLC_TIME, clock, "Time");
  NEW_CONTROL(lblTime_NoLang, clock);
  NEW_CONTROL(lbl_PLC_DATE, clock, "Date");
  NEW_CONTROL(lblDate_NoLang, clock);
  NEW_CONTROL(lbl_PLC_RUN, clock, "Time of run");
  NEW_CONTROL(lblRUN_NoLang, clock);
  valueRow(clockGrid, 0, lbl_PLC_TIME, lblTime_NoLang);
  valueRow(clockGrid, 1, lbl_PLC_DATE, lblDate_NoLang);
  valueRow(clockGrid, 2, lbl_PLC_RUN, lblRUN_NoLang);
  right->addWidget(clock);

  QFrame* cycles = Bevel(this, "bvlCycles");
  auto* cycleGrid = new QGridLayout(cycles);
  NEW_CONTROL(lbl_PLC_COMM_MIN, cycles, "Shortest prog. cycle");
  NEW_CONTROL(lblCommMIN_NoLang, cycles);
  NEW_CONTROL(lbl_PLC_COMM_MAX, cycles, "Longest prog. cycle");
  NEW_CONTROL(lblCommMAX_NoLang, cycles);
  NEW_CONTROL(lbl_PLC_COMM_LAST, cycles, "Last prog. cycle");
  NEW_CONTROL(lblCommLAST_NoLang, cycles);
  valueRow(cycleGrid, 0, lbl_PLC_COMM_MIN, lblCommMIN_NoLang);
  valueRow(cycleGrid, 1, lbl_PLC_COMM_MAX, lblCommMAX_NoLang);
  valueRow(cycleGrid, 2, lbl_PLC_COMM_LAST, lblCommLAST_NoLang);
  right->addWidget(cycles);

  bvlClockSetting = Bevel(this, "bvlClockSetting");
  auto* setGrid = new QGridLayout(bvlClockSetting);
  NEW_CONTROL(lblSetDate, bvlClockSetting, "Set date");
  NEW_CONTROL(dtpDatum, bvlClockSetting);
  NEW_CONTROL(lblSetTime, bvlClockSetting, "Set time");
  NEW_CONTROL(dtpTime, bvlClockSetting);
  NEW_CONTROL(btnSetDateTime, bvlClockSetting, "Set date and time");
  const QDateTime now = QDateTime::currentDateTime();
  dtpDatum->setCalendarPopup(true);
  dtpDatum->setDate(now.date());
  dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  dtpTime->setTime(now.time());
  setGrid->addWidget(lblSetDate, 0, 0);
  setGrid->addWidget(dtpDatum, 0, 1);
  setGrid->addWidget(lblSetTime, 1, 0);
  setGrid->addWidget(dtpTime, 1, 1);
  setGrid->addWidget(btnSetDateTime, 2, 0, 1, 2);
  right->addWidget(bvlClockSetting);

  bvlNetwork = Bevel(this, "bvlNetwork");
  auto* netGrid = new QGridLayout(bvlNetwork);
  NEW_CONTROL(lblIP, bvlNetwork, "IP address");
  NEW_CONTROL(edtIP, bvlNetwork);
  NEW_CONTROL(lblIPMask, bvlNetwork, "Subnet Mask");
  NEW_CONTROL(edtIPMask, bvlNetwork);
  NEW_CONTROL(lblProxy, bvlNetwork, "Default gateway");
  NEW_CONTROL(edtProxy, bvlNetwork);
  NEW_CONTROL(btnSaveIPConfig, bvlNetwork, "Save IP configuration");
  int row = 0;
  // The counter goes up with the second widget, so label and field share a row and the button
  // lands in row 3. AddressEdit sets the text before textChanged is connected, so the starting
  // text does not run the colour check.
  for (auto [label, edit] : {std::pair{lblIP, edtIP}, std::pair{lblIPMask, edtIPMask}, std::pair{lblProxy, edtProxy}}) {
    AddressEdit(edit);
    label->setBuddy(edit);
    netGrid->addWidget(label, row, 0);
    netGrid->addWidget(edit, row++, 1);
    connect(edit, &QLineEdit::textChanged, this, [this, e = edit] { edtIPChange(e); });
  }
  netGrid->addWidget(btnSaveIPConfig, row, 0, 1, 2);
  right->addWidget(bvlNetwork);

  QFrame* passwords = Bevel(this, "bvlPasswords");
  auto* pwGrid = new QGridLayout(passwords);
  NEW_CONTROL(lblPasswordAdmin, passwords, "Admin password");
  NEW_CONTROL(edtPasswordAdmin, passwords);
  NEW_CONTROL(lblPasswordPowerUser, passwords, "Configurator password");
  NEW_CONTROL(edtPasswordPowerUser, passwords);
  NEW_CONTROL(lblPasswordUser, passwords, "User password");
  NEW_CONTROL(edtPasswordUser, passwords);
  NEW_CONTROL(btnSavePassword, passwords, "Save password");
  // The order ties edit i to entry i of FPasswords, in Setup and PasswordEdits alike: 0 admin, 1
  // configurator, 2 user.
  FPasswordEdits = {edtPasswordAdmin, edtPasswordPowerUser, edtPasswordUser};
  row = 0;
  for (auto [label, edit] : {std::pair{lblPasswordAdmin, edtPasswordAdmin}, std::pair{lblPasswordPowerUser, edtPasswordPowerUser},
                             std::pair{lblPasswordUser, edtPasswordUser}}) {
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    pwGrid->addWidget(label, row, 0);
    pwGrid->addWidget(edit, row++, 1);
  }
  // textEdited comes from the user's typing and not from setText, so the texts that Setup fills in
  // do not count as typed.
  for (size_t i = 0; i < 3; ++i)
    connect(FPasswordEdits[i], &QLineEdit::textEdited, this, [this, i] { FPasswords[i].Typed = true; });
  pwGrid->addWidget(btnSavePassword, row, 0, 1, 2);
  right->addWidget(passwords);
  right->addStretch(1);

  NEW_CONTROL(pnlButtons, this);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(btnSaveNewVersionPRG, pnlButtons, "Save new version of SW");
  NEW_CONTROL(btnHelp_GlobalLang, pnlButtons, "Help");
  NEW_CONTROL(btnClose_GlobalLang, pnlButtons, "Close");
  btnHelp_GlobalLang->setEnabled(false);
  NEW_CONTROL(btnReadIPSetup_NoLang, pnlButtons);
  NEW_CONTROL(btnReboot_NoLang, pnlButtons);
  btnReadIPSetup_NoLang->hide();
  btnReboot_NoLang->hide();
  buttons->addWidget(btnSaveNewVersionPRG);
  buttons->addStretch(1);
  buttons->addWidget(btnHelp_GlobalLang);
  buttons->addWidget(btnClose_GlobalLang);
  top->addWidget(pnlButtons);

  // Nothing can be queued before FormShow has started the session.
  for (QPushButton* b : {btnSetDateTime, btnSaveIPConfig, btnSavePassword, btnSaveNewVersionPRG}) b->setEnabled(false);
  BindModalResult(btnClose_GlobalLang, mrCancel);
  connect(btnSetDateTime, &QPushButton::clicked, this, [this] { btnSetDateTimeClick(); });
  connect(btnSaveIPConfig, &QPushButton::clicked, this, [this] { btnSaveIPConfigClick(); });
  connect(btnSavePassword, &QPushButton::clicked, this, [this] { btnSavePasswordClick(); });
  connect(btnSaveNewVersionPRG, &QPushButton::clicked, this, [this] { btnSaveNewVersionPRGClick(); });
  connect(btnReadIPSetup_NoLang, &QToolButton::clicked, this, [this] { btnReadIPSetup_NoLangClick(); });
}

TfrmSystemSetup::~TfrmSystemSetup() {
  if (FSession) FSession->Stop();
}

// Can be called before the dialog is shown; otherwise FormShow calls it with FContext itself, and
// the first line then assigns the object to itself. An empty firmware directory is replaced by the
// generator's own, so the software button has a source.
void TfrmSystemSetup::Setup(const TSystemSetupContext& context) {
  FContext = context;
  FContext.Extended = FContext.Extended || FDebug;
  if (FContext.FirmwareDir.empty()) FContext.FirmwareDir = GeneratorFirmwareDir();
  // The parent of mmoInfo is the left widget, whose layout the constructor made a QStackedLayout,
  // so the cast holds.
  static_cast<QStackedLayout*>(mmoInfo->parentWidget()->layout())
      ->setCurrentWidget(FContext.Extended ? static_cast<QWidget*>(mmoInfo) : pnlImage_NoLang);
  pnlImage_NoLang->setVisible(!FContext.Extended);
  // The session gets FTarget's address, which leads its notices to WndProc. A session from an
  // earlier Setup is destroyed by this assignment.
  FSession = std::make_unique<TSystemSetupSession>(FThread, &FTarget, FContext.Extended, Language());
  FSession->SetComputerClock([] {
    const QDateTime now = QDateTime::currentDateTime();
    return std::pair<std::string, std::string>(QLocale().toString(now.date(), QLocale::ShortFormat).toStdString(),
                                               now.time().toString(QStringLiteral("HH:mm:ss")).toStdString());
  });
  // LoadPasswordEdits decides from project and access level what each field holds and whether it
  // can be edited.
  FPasswords = LoadPasswordEdits(FProject, FLevel);
  for (size_t i = 0; i < 3; ++i) {
    FPasswordEdits[i]->setText(QString::fromStdString(FPasswords[i].Text));
    FPasswordEdits[i]->setEnabled(FPasswords[i].Enabled);
  }
}

void TfrmSystemSetup::FormShow() {
  // The date as the window's language writes it, not Qt's English default.
  dtpDatum->setDisplayFormat(
      QString::fromStdString(GlobalTextOr(Language(), GlobalKey("txtDateEditFormat"), "d MMM yyyy")));
  // Start needs a session, and the buttons are switched on after it, since their controller
  // requests go through it.
  if (!FSession) Setup(FContext);
  FSession->Start();
  for (QPushButton* b : {btnSetDateTime, btnSaveIPConfig, btnSavePassword, btnSaveNewVersionPRG}) b->setEnabled(true);
}

void TfrmSystemSetup::done(int modalResult) {
  // Stopped before the base class closes the dialog, so that the session does not go on for a
  // window on its way out.
  if (FSession) FSession->Stop();
  TDialogForm::done(modalResult);
}

bool TfrmSystemSetup::AddressValid(const QLineEdit* edit) const {
  return IsValidIPText(edit->text().toStdString(), edit == edtIP);
}

// An empty style sheet restores the normal look. This also clears the red that
// btnSaveIPConfigClick put on a field, once its text is edited into a valid one.
void TfrmSystemSetup::edtIPChange(QLineEdit* edit) {
  edit->setStyleSheet(AddressValid(edit) ? QString() : QStringLiteral("QLineEdit { background-color: #ff8080; }"));
}

// Starts from FPasswords to keep its flags, such as Typed, and takes over the texts now in the
// fields. FPasswords itself stays unchanged.
TPasswordEdits TfrmSystemSetup::PasswordEdits() const {
  TPasswordEdits edits = FPasswords;
  for (size_t i = 0; i < 3; ++i) edits[i].Text = FPasswordEdits[i]->text().toStdString();
  return edits;
}

void TfrmSystemSetup::btnReadIPSetup_NoLangClick() {
  if (!FSession) return;
  // No result leaves the fields as they are. With one, each setText that changes a field runs
  // edtIPChange and recolours it.
  if (const auto settings = FSession->ReadNetworkNow()) {
    edtIP->setText(QString::fromStdString(settings->IP));
    edtIPMask->setText(QString::fromStdString(settings->Mask));
    edtProxy->setText(QString::fromStdString(settings->Gateway));
  }
}

void TfrmSystemSetup::btnSetDateTimeClick() {
  if (!FSession || FSession->Thread() == nullptr) return;
  const QDate d = dtpDatum->date();
  const QTime t = dtpTime->time();
  // Once the request is queued the button goes off, so that a second click cannot queue it again
  // while it waits. A refused request leaves the button on. The other save buttons work the same
  // way.
  if (FSession->QueueClock({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}))
    btnSetDateTime->setEnabled(false);
}

// Goes from the remote question over the check of the texts to the confirmation, so the user
// confirms values that passed. A refusal or a failed check ends before anything is queued.
void TfrmSystemSetup::btnSaveIPConfigClick() {
  if (!FSession || FSession->Thread() == nullptr) return;
  if (!ConfirmRemote()) return;
  const TNetworkCheck check = CheckNetworkSettings(edtIP->text().toStdString(), edtIPMask->text().toStdString(),
                                                   edtProxy->text().toStdString());
  if (!check.Ok()) {
    // Whatever is neither the address nor the mask falls to the gateway field. The red is set
    // directly, since edtIPChange runs just when a text changes.
    QLineEdit* field = check.Field == TNetworkField::Address ? edtIP : check.Field == TNetworkField::Mask ? edtIPMask : edtProxy;
    field->setStyleSheet(QStringLiteral("QLineEdit { background-color: #ff8080; }"));
    Message(check.Key, check.Default, true);
    field->setFocus();
    return;
  }
  if (!ConfirmChange(GlobalKey("textMSG_ConfirmIPSetup"),
                     "Write the new network settings into the controller? It restarts with them."))
    return;
  // True here means queued, not written; the outcome comes later through WndProc and Finished.
  if (FSession->QueueNetwork({edtIP->text().toStdString(), edtIPMask->text().toStdString(), edtProxy->text().toStdString()}))
    btnSaveIPConfig->setEnabled(false);
}

void TfrmSystemSetup::btnSaveNewVersionPRGClick() {
  if (!FSession || FSession->Thread() == nullptr) return;
  if (!ConfirmRemote()) return;
  if (!ConfirmChange(GlobalKey("textMSG_ConfirmNewSW"), "Write the new system software into the controller?")) return;
  if (FSession->QueueSoftware(FContext.FirmwareDir)) btnSaveNewVersionPRG->setEnabled(false);
}

void TfrmSystemSetup::btnSavePasswordClick() {
  // Without a thread the passwords go to the project alone and no question is asked.
  TPLCCommThread* thread = FSession ? FSession->Thread() : nullptr;
  if (thread != nullptr) {
    if (!ConfirmRemote()) return;
    // Storing the digests ends with the controller in RUN; from HALT that question is the one asked.
    const bool agreed = thread->CommState() == csHalt
                            ? ConfirmChange(GlobalKey("textMSG_PasswordSetupRunQuestion"),
                                            "The controller is in HALT and will be switched to RUN. Continue?")
                            : ConfirmChange(GlobalKey("textMSG_ConfirmPasswordSetup"),
                                            "Store the passwords in the controller?");
    // Refusing also leaves the project file unchanged.
    if (!agreed) return;
  }
  const TPasswordEdits edits = PasswordEdits();
  if (thread != nullptr && FSession->QueuePasswords(edits)) btnSavePassword->setEnabled(false);
  // The project is written at once, without waiting for the controller's answer, which Finished
  // reports later. Both get the texts taken once into edits.
  if (FProject != nullptr) {
    StorePasswordsInProject(*FProject, edits);
    if (!FProject->UpdateFile())
      FQuestions.Tell(this, GlobalTextOr(Language(), GlobalKey("textMSG_ProjectNotSaved"), "The project file could not be written."),
                      true);
  }
}

// Called with each info notice, which may arrive while other requests still wait. A button comes
// on when its own request is no longer pending, so such a notice does not free the button of a
// waiting one. FSession must exist.
void TfrmSystemSetup::EnableIdleButtons() {
  btnSetDateTime->setEnabled(!FSession->Pending(TSetupRequest::Clock));
  btnSaveIPConfig->setEnabled(!FSession->Pending(TSetupRequest::Network));
  btnSaveNewVersionPRG->setEnabled(!FSession->Pending(TSetupRequest::Software));
  btnSavePassword->setEnabled(!FSession->Pending(TSetupRequest::Password));
}

intptr_t TfrmSystemSetup::WndProc(const TMessage& message) {
  if (!FSession || message.Msg != WM_COMM_NOTIFY) return 0;
  // the dialog stays off while new software goes in
  const bool software = FSession->IsNoticeFor(TSetupRequest::Software, message);
  // The test comes before Handle, so the dialog is off and the wait cursor up while Handle runs.
  // Override cursors stack, so each set needs its restore, and nothing may return in between.
  if (software) {
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  const TSetupNotice notice = FSession->Handle(message);
  if (software) {
    QApplication::restoreOverrideCursor();
    setEnabled(true);
  }
  if (!notice.Ours) return 0;
  // Information opens no message box and is shown directly. The lambda below copies the notice,
  // because the local one is gone when the timer fires; with the dialog as context, the call is
  // dropped if the dialog is destroyed first.
  if (notice.Request == TSetupRequest::Info) {
    ShowInfo(notice);
  } else {
    // Messages and what follows them wait until the thread has its notice back.
    QTimer::singleShot(0, this, [this, notice] { Finished(notice); });
  }
  return 0;
}

void TfrmSystemSetup::ShowInfo(const TSetupNotice& n) {
  // For a software controller the clock and network settings are not offered, so both frames go
  // along with their controls.
  if (n.SoftwareController)
    for (QWidget* w : std::initializer_list<QWidget*>{lblIP, edtIP, lblIPMask, edtIPMask, lblProxy, edtProxy, btnSaveIPConfig,
                                                      btnSetDateTime, dtpTime, lblSetTime, lblSetDate, dtpDatum,
                                                      bvlClockSetting, bvlNetwork})
      w->hide();
  if (n.Network) {
    edtIP->setText(QString::fromStdString(n.Network->IP));
    edtIPMask->setText(QString::fromStdString(n.Network->Mask));
    edtProxy->setText(QString::fromStdString(n.Network->Gateway));
  }
  // The lines are added below those of earlier notices, while the labels are replaced.
  for (const std::string& line : n.Lines) mmoInfo->appendPlainText(QString::fromStdString(line));
  lblTime_NoLang->setText(QString::fromStdString(n.Labels.Time));
  lblDate_NoLang->setText(QString::fromStdString(n.Labels.Date));
  lblRUN_NoLang->setText(QString::fromStdString(n.Labels.Run));
  lblCommMIN_NoLang->setText(QString::fromStdString(n.Labels.CommMin));
  lblCommMAX_NoLang->setText(QString::fromStdString(n.Labels.CommMax));
  lblCommLAST_NoLang->setText(QString::fromStdString(n.Labels.CommLast));
  EnableIdleButtons();
}

void TfrmSystemSetup::Message(const char* key, const char* english, bool error) {
  FQuestions.Tell(this, GlobalTextOr(Language(), key, english), error);
}

bool TfrmSystemSetup::ConfirmChange(const char* key, const char* english) {
  return FQuestions.Confirm(this, GlobalTextOr(Language(), key, english));
}

// No openers or no callback counts as consent; an existing callback is what can refuse.
bool TfrmSystemSetup::ConfirmRemote() {
  return FOpeners == nullptr || !FOpeners->ConfirmRemotePLC || FOpeners->ConfirmRemotePLC("");
}

// Receives the outcome of a queued request. Clock, software and password switch their button on
// before the message opens; network does so after a failure alone, since success sets mrRetry as
// the dialog's result.
void TfrmSystemSetup::Finished(const TSetupNotice& n) {
  switch (n.Request) {
    case TSetupRequest::Clock:
      btnSetDateTime->setEnabled(true);
      if (n.Ok)
        Message(GlobalKey("textMSG_ClockSetupOK"), "The controller's date and time were set.", false);
      else
        Message(GlobalKey("textMSG_ClockSetupFalse"), "The controller's date and time could not be set.", true);
      break;
    case TSetupRequest::Network:
      if (!n.Ok) {
        Message(GlobalKey("textMSG_IPSetupFalse"), "New IP address setting failed.", true);
        btnSaveIPConfig->setEnabled(true);
        break;
      }
      // The controller takes the new addresses at its reset; the opener then connects anew.
      FSession->ResetController();
      Message(GlobalKey("textMSG_IPSetupOK"), "New IP address setting was OK.", false);
      // Without a GlobalIni the address is not stored, and the result is still mrRetry.
      if (GlobalIni) {
        GlobalIni->WriteString("connect", "IP", edtIP->text().toStdString());
        GlobalIni->UpdateFile();
      }
      SetModalResult(mrRetry);
      break;
    case TSetupRequest::Software:
      btnSaveNewVersionPRG->setEnabled(true);
      if (!n.Ok) {
        Message(GlobalKey("textMSG_NewSWWriteFalse"), "The new system software could not be written.", true);
        break;
      }
      // The callback is tested first, so the question is asked only when there is something to run
      // on a yes.
      if (FContext.Rebuild &&
          FQuestions.Confirm(this, GlobalTextOr(Language(), GlobalKey("textMSG_NewSWWrite"),
                                                "Save finished. Save actual config to controler?")))
        FContext.Rebuild(this);
      break;
    case TSetupRequest::Password:
      btnSavePassword->setEnabled(true);
      if (n.Ok)
        Message(GlobalKey("textMSG_PasswordSetupOK"), "Passwords was succesfully stored to system.", false);
      else
        Message(GlobalKey("textMSG_PasswordSetupFalse"), "Saving password to system failed.", true);
      break;
    // WndProc gives information to ShowInfo and does not send it here; the empty case completes
    // the switch.
    case TSetupRequest::Info:
      break;
  }
}
