#pragma once
// The module type picker: the unit types that fit the line being edited, the current one marked.
// The unit exchange fills it with rows of its own (AddRow), whose data is what it reads back.
#include <QPushButton>
#include <QVariant>
#include <optional>

#include "ui/forms/Frm_Form.h"
#include "ui/forms/WindowContext.h"

class TfrmSelectModule : public TDialogForm {
  Q_OBJECT

 public:
  TfrmSelectModule(QWidget* owner, const TWindowContext& context);

  TListView* lvModules = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  // The offered types, sorted by name, the current type's row focused and in view.
  void Setup(int32_t currentType, bool wired, bool rf);
  // A row of another kind of use: its texts and the data the caller gets back.
  void AddRow(const QString& name, const QString& description, const QVariant& data);
  // The focused row's data, when there is a focused row.
  std::optional<QVariant> FocusedData() const;
  // OK, and the focused row's data: what the caller chose.
  std::optional<QVariant> Choose();

  void lvModulesDblClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
