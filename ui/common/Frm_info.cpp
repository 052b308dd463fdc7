/*
 * Shows a line of progress text and a spinner while a long operation runs. Messages sent to the
 * popup's target reach WndProc, which changes the text or turns the spinner. Labels are repainted
 * at once rather than through the event loop, which a busy GUI thread may not reach. The wait
 * cursor is taken at show and given back at hide or destruction.
 */
#include "ui/common/Frm_info.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>

#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "link/Synplccom.h"

namespace {
// The background must be filled, since a label is otherwise transparent and the black of the form
// would show through.
void InfoColours(QLabel* label) {
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(p);
}
}  // namespace

TfrmInfo::TfrmInfo(TLanguage* language, TInfoSpinner::TClock clock)
    : TDialogForm(nullptr, "frmInfo", language),
      FSpinner(std::move(clock)),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
  if (NoSplashScreen == 0) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  SetKeepPlacement(false);
  SetDesignedSize(466, 41);
  // the black form colour shows as a one-pixel frame around the labels
  setAutoFillBackground(true);
  QPalette frame = palette();
  frame.setColor(QPalette::Window, Qt::black);
  setPalette(frame);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  NEW_CONTROL(lInfo, this, QString::fromUtf8("Aktualizace stromu proměnných"));
  lInfo->setAlignment(Qt::AlignCenter);
  lInfo->setWordWrap(true);
  InfoColours(lInfo);
  QFont infoFont = lInfo->font();
  infoFont.setPixelSize(16);
  lInfo->setFont(infoFont);
  NEW_CONTROL(lblTimer, this, QStringLiteral("-"));
  lblTimer->setAlignment(Qt::AlignCenter);
  lblTimer->setMinimumWidth(26);
  InfoColours(lblTimer);
  QFont timerFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  timerFont.setPixelSize(16);
  lblTimer->setFont(timerFont);
  layout->addWidget(lInfo, 1);
  layout->addWidget(lblTimer);
  // FText holds the text that FormShow puts back, so whatever changes the label for good has to
  // change FText too.
  FText = lInfo->text();
}

// The base destructors no longer reach this class's hideEvent, so a popup destroyed while visible
// gives its cursor back here.
TfrmInfo::~TfrmInfo() { RestoreCursor(); }

void TfrmInfo::ShowText(const std::string& key) {
  if (Language() != nullptr) {
    FText = QString::fromStdString(Language()->GetGlobalText(key, key));
    lInfo->setText(FText);
  }
  lInfo->repaint();
  show();
  FitToLayout();
}

void TfrmInfo::FormShow() {
  // the translation of the form must not replace the operation's text
  lInfo->setText(FText);
}

intptr_t TfrmInfo::WndProc(const TMessage& message) {
  if (message.Msg == WM_PASSWORDS_CHANGED) {
    if (message.LParam == 1 && Language() != nullptr) {
      FText = QString::fromStdString(Language()->GetText(TLanguage::GlobalSection, "textINFO_PasswordSaved", true, ""));
      lInfo->setText(FText);
    }
    repaint();
  }
  // The spinner is told of each message, but only WM_TIMECHANGE can turn it, and only when Tick
  // agrees.
  FSpinner.Message();
  if (message.Msg == WM_TIMECHANGE && FSpinner.Tick()) {
    lblTimer->setText(QString(QChar(FSpinner.Shown())));
    lblTimer->repaint();
  }
  return 0;
}

void TfrmInfo::showEvent(QShowEvent* event) {
  // Qt stacks override cursors, so a second show event without a hide must not push another one.
  if (!FCursorSet) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FCursorSet = true;
  }
  FSpinner.Restart();
  TDialogForm::showEvent(event);
}

void TfrmInfo::hideEvent(QHideEvent* event) {
  RestoreCursor();
  TDialogForm::hideEvent(event);
}

void TfrmInfo::RestoreCursor() {
  if (!FCursorSet) return;
  FCursorSet = false;
  QApplication::restoreOverrideCursor();
}
