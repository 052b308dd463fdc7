#pragma once
// The language text editor window of new-language mode: shows and edits the rows of the
// language's TLangSetupPresenter; "Save language" writes them into the active language file.
// A form may have tens of thousands of keys, so the lists are model/view lists over the
// presenter's rows.
#include <QPushButton>
#include <QTabWidget>

#include "lang/Fce_language.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"

// One of the presenter's three lists: the key, read-only, and the text, edited in place.
class TLangRowsModel : public TTableModel {
  Q_OBJECT

 public:
  TLangRowsModel(TLangSetupPresenter& presenter, TLangList list, QObject* parent);
  int RowCount() const override;
  QString CellText(int row, int column) const override;
  bool CellEditable(int row, int column) const override;
  bool SetCellText(int row, int column, const QString& text) override;

 private:
  TLangSetupPresenter& FPresenter;
  TLangList FList;
};

class TfrmLangSetup : public TWindowForm, public TLangEditorView {
  Q_OBJECT

 public:
  explicit TfrmLangSetup(TLangSetupPresenter& presenter, QWidget* owner = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QWidget* tsNove = nullptr;
  QWidget* tsHotove = nullptr;
  QWidget* tsGlobalni = nullptr;
  TTableView* vleNove = nullptr;
  TTableView* vleHotove = nullptr;
  TTableView* vleGlobal = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnExport = nullptr;

  void btnSaveClick();
  void btnExportClick() {}

  void HideEditor() override { hide(); }
  void ShowEditor() override { show(); }
  void RowsChanged() override;

 private:
  void NewList(TTableView*& list, const char* name, QWidget* page, TLangList rows);

  TLangSetupPresenter& FPresenter;
};

// Creates the editor window of the language when it keeps editor rows (new-language mode), once;
// the language owns it. Null without editor rows.
TfrmLangSetup* LangEditorWindow(TLanguage& language);
