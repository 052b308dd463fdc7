/*
 * Builds one frameless window that serves as splash screen and as about box. The constructor lays
 * out the picture with the version text over it, prepares a hidden text panel and leaves the
 * window disabled. AboutPanel then enables it, halves the picture and fills the panel; it reads
 * ShowSystemInfo, so that has to be set first. FAbout lets the event filter tell the two uses
 * apart.
 */
#include "app/Frm_splashscreen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/SplashTexts.h"
#include "app/Startup.h"
#include "common/FileVersion.h"
#include "platform/Resources.h"

TfrmSplashScreen::TfrmSplashScreen(QWidget* owner, const std::vector<std::string>& args, TLanguage* language)
    : TDialogForm(owner, "frmSplashScreen", language), FArgs(args) {
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setStyleSheet("#frmSplashScreen { background: black; }");
  SetKeepPlacement(false);
  SetFixedFrame(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  auto* picture = new QWidget(this);
  auto* stack = new QGridLayout(picture);
  stack->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(Image1, picture);
  QPixmap pixmap;
  // A missing or damaged picture leaves an empty image: the window keeps its margins.
  if (auto jpg = GetResource("pictures/SPLASHSCREEN_JPG"))
    pixmap.loadFromData(reinterpret_cast<const uchar*>(jpg->data()), static_cast<uint>(jpg->size()), "JPG");
  Image1->setPixmap(pixmap);
  Image1->setAlignment(Qt::AlignCenter);
  // A QLabel has no clicked signal, so clicks on the picture are caught in eventFilter.
  Image1->installEventFilter(this);
  NEW_CONTROL(lblVer_NoLang, picture);
  lblVer_NoLang->setWordWrap(true);
  lblVer_NoLang->setStyleSheet("color: white; background: transparent;");
  lblVer_NoLang->setText(
      QString::fromStdString(SplashVersionText(GetFileVersionText(ProgramPath(), true, true), FArgs) + " "));
  // Both labels share one grid cell. The version label was created later and so lies on top, at
  // the bottom edge of the picture.
  stack->addWidget(Image1, 0, 0);
  stack->addWidget(lblVer_NoLang, 0, 0, Qt::AlignBottom);
  layout->addWidget(picture);

  NEW_CONTROL(pnlInfo_NoLang, this);
  auto* info = new QVBoxLayout(pnlInfo_NoLang);
  info->setContentsMargins(3, 0, 0, 0);
  NEW_CONTROL(mmoInfo_NoLang, pnlInfo_NoLang);
  mmoInfo_NoLang->setReadOnly(true);
  mmoInfo_NoLang->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoInfo_NoLang->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  NEW_CONTROL(btnClose_GlobalLang, pnlInfo_NoLang, "Close");
  BindModalResult(btnClose_GlobalLang, mrOk);
  info->addWidget(mmoInfo_NoLang, 1);
  info->addWidget(btnClose_GlobalLang);
  layout->addWidget(pnlInfo_NoLang, 1);
  pnlInfo_NoLang->hide();
  // The splash screen cannot be closed by a click; the about box enables it.
  setEnabled(false);
}

void TfrmSplashScreen::AboutPanel(const std::string& programPath) {
  FAbout = true;
  setEnabled(true);
  // Changing the flags hides a window that is already visible, so call this before showing it.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // The picture gives half its size to the text panel.
  const QPixmap full = Image1->pixmap();
  // The scaled picture replaces the one in Image1, so a second call would halve it again. full
  // keeps the original size for the window size below.
  if (!full.isNull()) Image1->setPixmap(full.scaled(full.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const TAboutFacts facts = ReadAboutFacts(programPath);
  mmoInfo_NoLang->clear();
  QStringList lines;
  for (const auto& l : AboutInfoLines(facts, ShowSystemInfo, FArgs)) lines << QString::fromStdString(l);
  mmoInfo_NoLang->setPlainText(lines.join('\n'));
  pnlInfo_NoLang->show();
  // A 600 x 400 picture with a button 24 high gives 756 x 239: the picture takes 300 of the width
  // and the text panel most of the rest. Without a picture the width is 156.
  SetDesignedSize(full.width() + 150 + 6, full.height() / 2 + btnClose_GlobalLang->sizeHint().height() + 9 + 6);
  SetDefaultButton(btnClose_GlobalLang);
}

bool TfrmSplashScreen::eventFilter(QObject* watched, QEvent* event) {
  // As a splash screen, with FAbout false, the release goes to the base class and closes nothing.
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease && FAbout) {
    SetModalResult(mrOk);
    return true;
  }
  return TDialogForm::eventFilter(watched, event);
}
