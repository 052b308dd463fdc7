#pragma once
// Chooses a file in a shown file dialog as a user typing its name would. The dialog leaves its name
// field as it is while that field has the keyboard focus, and whether it has it yet depends on when
// the window was activated: the focus is taken off it first.
#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QWidget>

inline void ChooseInFileDialog(QFileDialog& dialog, const QString& file) {
  if (QWidget* focused = dialog.focusWidget()) focused->clearFocus();
  dialog.selectFile(file);
}
