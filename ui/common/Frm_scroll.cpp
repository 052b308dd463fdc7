/*
 * Turns moves of a track bar into values written to the controller. Setup reads the scale, places
 * the bar and subscribes to the communication thread with a disabled record. A move or a release
 * goes through Compose, which prepares the value in FScale and enables the record; the thread's
 * next notice then reaches WndProc, which disables the record and sends. FScale and the record's
 * Enabled flag are the state these two steps share. Closing the window ends the subscription and
 * drops a value still waiting.
 */
#include "ui/common/Frm_scroll.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "model/AccessLevel.h"
#include "model/HardwareServices.h"
#include "model/ValueFormat.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

// The questions are kept by reference, so the context must supply them and they must outlive the
// form.
TfrmScroll::TfrmScroll(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmScroll", context.Language), FQuestions(*context.Questions), FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowFlags(windowFlags() | Qt::Tool);
  SetDesignedSize(143, 271);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(3, 3, 3, 3);
  NEW_CONTROL(pnlSoupak_NoLang, this);
  outer->addWidget(pnlSoupak_NoLang);
  auto* row = new QHBoxLayout(pnlSoupak_NoLang);
  NEW_CONTROL(trckbrSoupak_NoLang, pnlSoupak_NoLang, Qt::Vertical);
  // the bar's Min is at its top, as the mirrored positions expect
  trckbrSoupak_NoLang->setInvertedAppearance(true);
  // Page Up and the wheel then follow the picture: upward on the screen is towards the smaller
  // position.
  trckbrSoupak_NoLang->setInvertedControls(true);
  trckbrSoupak_NoLang->setTickPosition(QSlider::TicksBothSides);
  trckbrSoupak_NoLang->setRange(0, TScrollScale::DesignMax);
  trckbrSoupak_NoLang->setPageStep(10);
  trckbrSoupak_NoLang->setTickInterval(10);
  trckbrSoupak_NoLang->setValue(TScrollScale::DesignPosition);
  trckbrSoupak_NoLang->setMinimumHeight(249);
  row->addWidget(trckbrSoupak_NoLang);
  auto* labels = new QVBoxLayout;
  NEW_CONTROL(lblMax_NoLang, pnlSoupak_NoLang, QStringLiteral("lblMax"));
  NEW_CONTROL(lblActual_NoLang, pnlSoupak_NoLang, QStringLiteral("lblActual"));
  NEW_CONTROL(lblMin_NoLang, pnlSoupak_NoLang, QStringLiteral("lblMin"));
  labels->addWidget(lblMax_NoLang);
  labels->addStretch(1);
  labels->addWidget(lblActual_NoLang);
  labels->addStretch(1);
  labels->addWidget(lblMin_NoLang);
  row->addLayout(labels, 1);
  NEW_CONTROL(lblFailed_NoLang, this);
  lblFailed_NoLang->setWordWrap(true);
  lblFailed_NoLang->setStyleSheet(QStringLiteral("color: #b00000;"));
  lblFailed_NoLang->hide();
  outer->addWidget(lblFailed_NoLang);
  connect(trckbrSoupak_NoLang, &QSlider::sliderReleased, this, [this] { trckbrSoupak_NoLangOnMouseUp(); });
}

// Ends the subscription while the target its record points to still exists.
TfrmScroll::~TfrmScroll() { FSubscription.Reset(); }

bool TfrmScroll::Setup(TPLCCommThread* thread, const THardwareList* hardware, TZarizeni* group, TIOAddress address,
                       float value, int level) {
  lblMax_NoLang->clear();
  FThread = thread;
  if (thread == nullptr || thread->CommState() != csRun) return false;
  const THardware_Module* module = HW_FindModule(hardware, &address);
  if (module == nullptr || group == nullptr) return false;
  // The scale stays local until its readings succeed; if a first Setup fails, FScale remains null
  // and Compose does nothing.
  auto scale = std::make_unique<TScrollScale>(module, group, address.IO());
  if (!scale->ReadAndPlace(*thread, value)) {
    // Only an unusable range is explained to the user; other failed readings just return false.
    if (const auto& bad = scale->BadRange())
      FQuestions.Tell(parentWidget(),
                      Text(GlobalKey("textMSG_SliderNoRange"),
                           "The dimmer's limits give the slider no range; set them first. Minimum and maximum:") +
                          " " + FormatFloat("%0.1f", bad->Min) + " / " + FormatFloat("%0.1f", bad->Max),
                      true);
    return false;
  }
  FScale = std::move(scale);
  SetBar(FScale->Min(), FScale->Max(), FScale->Position());
  trckbrSoupak_NoLang->setTickInterval(FScale->Frequency());
  trckbrSoupak_NoLang->setPageStep(FScale->PageSize());
  ShowLabels();
  if (level == alUser) {
    trckbrSoupak_NoLang->setEnabled(false);
    const std::string why = Text(GlobalKey("textINFO_WriteNeedsLevel"), "Writing to the controller needs access level 1 or 2.");
    trckbrSoupak_NoLang->setToolTip(QString::fromStdString(why));
  }
  FAttached = true;
  // Connected only after the bar has been placed, so the starting position does not count as a
  // move.
  connect(trckbrSoupak_NoLang, &QSlider::valueChanged, this, [this] {
    if (FAttached) trckbrSoupak_NoLangChange();
  });
  auto record = std::make_unique<TNotifyWindow>();
  record->Wnd = &FTarget;
  // The record starts disabled so that notices are ignored until a value has been composed.
  // Ownership passes to Subscribe, and later code reaches the record through FSubscription.
  record->Enabled = false;
  FSubscription = thread->Subscribe(std::move(record));
  return true;
}

void TfrmScroll::SetBar(int min, int max, int position) {
  // Signals are blocked so that moving the bar from code does not come back as a move by the user.
  const QSignalBlocker block(trckbrSoupak_NoLang);
  trckbrSoupak_NoLang->setRange(min, max);
  trckbrSoupak_NoLang->setValue(position);
}

void TfrmScroll::ShowLabels() {
  lblMax_NoLang->setText(QString::fromStdString(FScale->Labels().Max));
  lblMin_NoLang->setText(QString::fromStdString(FScale->Labels().Min));
  lblActual_NoLang->setText(QString::fromStdString(FScale->Labels().Actual));
}

std::string TfrmScroll::Text(const char* key, const char* english) {
  return Language() != nullptr ? Language()->GetGlobalText(key, english) : english;
}

bool TfrmScroll::MayWrite() {
  // Only a Yes is remembered; after a No the next move asks again.
  if (FConfirmed) return true;
  const std::string question =
      Language() != nullptr ? Language()->GetGlobalText(GlobalKey("textMSG_SliderWriteConfirm"),
                                                        "Write the slider's values to the controller?")
                            : "Write the slider's values to the controller?";
  FConfirmed = FQuestions.Confirm(this, question);
  return FConfirmed;
}

// Prepares the bar's position for sending but writes nothing itself. It does nothing without a
// scale, outside RUN or on a disabled bar, which is how the view-only level is kept from writing.
void TfrmScroll::Compose(bool mouseUp) {
  if (!FScale || FThread == nullptr || FThread->CommState() != csRun || !trckbrSoupak_NoLang->isEnabled()) return;
  const int position = trckbrSoupak_NoLang->value();
  // The tag is the position that needs no new value; it is also where the bar returns when the
  // user declines to write.
  if (position == FScale->Tag()) return;
  if (!MayWrite()) {
    SetBar(FScale->Min(), FScale->Max(), FScale->Tag());
    return;
  }
  // The scale may decline the position; the label and the record then stay as they were.
  const bool composed = mouseUp ? FScale->MouseUp(position) : FScale->Change(position);
  if (!composed) return;
  lblActual_NoLang->setText(QString::fromStdString(FScale->Labels().Actual));
  // Arms WndProc for one send. If positions 40, 41 and 42 are all composed before a notice
  // arrives, Enabled is simply true, and that notice makes a single Send.
  if (TNotifyWindow* r = FSubscription.Record()) r->Enabled = true;
}

void TfrmScroll::trckbrSoupak_NoLangChange() { Compose(false); }

void TfrmScroll::trckbrSoupak_NoLangOnMouseUp() { Compose(true); }

intptr_t TfrmScroll::WndProc(const TMessage& message) {
  TNotifyWindow* record = FSubscription.Record();
  // WParam carries the address of the record the notice is for, so a notice for another record is
  // ignored, as is one that arrives while nothing is waiting.
  if (message.Msg != WM_COMM_NOTIFY || record == nullptr || message.WParam != reinterpret_cast<uintptr_t>(record) ||
      !record->Enabled)
    return 0;
  // Cleared before sending, so one composed value is not sent again at the following notice.
  record->Enabled = false;
  if (!FScale || FThread == nullptr) return 0;
  // a value composed in RUN is not written once the controller has left it
  if (FThread->CommState() != csRun) {
    FScale->Drop();
    return 0;
  }
  // Copied before Send so that a failure names the value as it stood then, whatever Send does to
  // the labels.
  const std::string sentLabel = FScale->Labels().Actual;
  switch (FScale->Send(FThread->Link)) {
    case TScrollSent::Written: lblFailed_NoLang->hide(); break;
    case TScrollSent::Failed:
      lblFailed_NoLang->setText(QString::fromStdString(
          Text(GlobalKey("textMSG_SliderWriteFailed"), "The controller did not take the slider's value:") + " " + sentLabel));
      lblFailed_NoLang->show();
      break;
    // With nothing sent, an earlier failure message stays as it is.
    case TScrollSent::Nothing: break;
  }
  return 0;
}

void TfrmScroll::done(int modalResult) {
  TDialogForm::done(modalResult);
  // The base may leave the window open; the subscription and the waiting value are given up only
  // once it is really hidden.
  if (!isVisible()) {
    FSubscription.Reset();
    if (FScale) FScale->Drop();
  }
}
