#pragma once
// The picture preview: a resizable tool window that shows one picture, stretched, until it is
// clicked.
#include <QLabel>
#include <QPixmap>

#include "ui/forms/Frm_Form.h"

class TfrmImagePreview : public TDialogForm {
  Q_OBJECT

 public:
  explicit TfrmImagePreview(QWidget* owner = nullptr, TLanguage* language = nullptr);

  QLabel* imgPreview = nullptr;

  // Shows the picture; the window takes the picture's size as its client size.
  void SetPicture(const QPixmap& picture);
  void imgPreviewClick() { SetModalResult(mrOk); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
