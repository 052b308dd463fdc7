#include "ui/forms/Frm_Form.h"

#include <QShowEvent>

#include "ui/forms/Frm_saveposition.h"

TForm::~TForm() { StorePlacement(); }

void TForm::showEvent(QShowEvent* event) {
  if (FKeepPlacement && !FPlaced && !event->spontaneous()) {
    LoadFormPosition(this);
    FPlaced = true;
  }
  QDialog::showEvent(event);
}

void TForm::done(int modalResult) {
  StorePlacement();
  QDialog::done(modalResult);
}

void TForm::StorePlacement() {
  if (FKeepPlacement && FPlaced && isVisible()) SaveFormPosition(this);
}
