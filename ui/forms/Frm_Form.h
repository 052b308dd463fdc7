#pragma once
// The base of every form: a form's objectName is its name ("frmSystemSetup"), each control's
// objectName the control's name ("btnOK"). ShowModal returns a TModalResult; Escape and the close
// box give mrCancel, as a form's Cancel button does. Listen to finished(int) for the result:
// accepted()/rejected() only fire for the QDialog values 1 and 0.
#include <QAbstractButton>
#include <QDialog>
#include <QTreeWidget>
#include <utility>

#include "ui/forms/FormTypes.h"

// A form restores its placement when first shown and stores it when it closes or is destroyed
// (Frm_saveposition); forms that the platform places (centred message boxes) turn that off.
class TForm : public QDialog {
  Q_OBJECT

 public:
  TForm(QWidget* owner, const char* name) : QDialog(owner) { setObjectName(QString::fromUtf8(name)); }
  ~TForm() override;
  int ShowModal() { return exec(); }
  int ModalResult() const { return result(); }
  void SetModalResult(int modalResult) { done(modalResult); }
  // The button closes the form with modalResult when clicked.
  void BindModalResult(QAbstractButton* button, int modalResult) {
    connect(button, &QAbstractButton::clicked, this, [this, modalResult] { SetModalResult(modalResult); });
  }
  void accept() override { done(mrOk); }
  void reject() override { done(mrCancel); }
  void done(int modalResult) override;
  void SetKeepPlacement(bool keep) { FKeepPlacement = keep; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StorePlacement();
  bool FKeepPlacement = true;
  bool FPlaced = false;  // the placement was restored; only then is it stored again
};

// Creates a control of kind T with its name; the parent owns it.
template <class T, class... TArgs>
T* NewControl(QWidget* parent, const char* name, TArgs&&... args) {
  T* control = new T(std::forward<TArgs>(args)..., parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

// A list view in report style: rows of columns. The localisation service translates its columns
// from the keys <name>0, <name>1, ...
class TListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TListView(QWidget* parent = nullptr) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
  }
  void SetColumns(std::initializer_list<std::pair<QString, int>> columns) {
    setColumnCount(static_cast<int>(columns.size()));
    int i = 0;
    for (const auto& [caption, width] : columns) {
      headerItem()->setText(i, caption);
      setColumnWidth(i++, width);
    }
  }
};
