/*
 * Shows one picture in a tool window sized to it and closes with mrOk when the mouse button is
 * released over it.
 */
#include "ui/common/Frm_imagepreview.h"

#include <QEvent>
#include <QVBoxLayout>

TfrmImagePreview::TfrmImagePreview(QWidget* owner, TLanguage* language)
    : TDialogForm(owner, "frmImagePreview", language) {
  setWindowFlags(windowFlags() | Qt::Tool);
  SetDesignedSize(426, 294);
  SetKeepPlacement(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(imgPreview, this);
  imgPreview->setScaledContents(true);
  imgPreview->setCursor(Qt::PointingHandCursor);
  // An explicit minimum replaces the label's own hint, which follows the pixmap and would stop the
  // window from shrinking below the picture.
  imgPreview->setMinimumSize(1, 1);
  imgPreview->installEventFilter(this);
  layout->addWidget(imgPreview);
}

void TfrmImagePreview::SetPicture(const QPixmap& picture) {
  imgPreview->setPixmap(picture);
  // A null picture has no size, so the window keeps its present one.
  if (!picture.isNull()) {
    SetDesignedSize(picture.width(), picture.height());
    resize(picture.size());
  }
}

bool TfrmImagePreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgPreview && event->type() == QEvent::MouseButtonRelease) {
    imgPreviewClick();
    return true;
  }
  return TDialogForm::eventFilter(watched, event);
}
