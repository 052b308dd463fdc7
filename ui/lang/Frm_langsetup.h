#pragma once
// The language text editor window of new-language mode: shows and edits the rows of the
// language's TLangSetupPresenter; "Save language" writes them into the active language file.
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "lang/Fce_language.h"
#include "ui/forms/Frm_Form.h"

class TfrmLangSetup : public TForm, public TLangEditorView {
  Q_OBJECT

 public:
  explicit TfrmLangSetup(TLangSetupPresenter& presenter, QWidget* owner = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QWidget* tsNove = nullptr;
  QWidget* tsHotove = nullptr;
  QWidget* tsGlobalni = nullptr;
  QTableWidget* vleNove = nullptr;
  QTableWidget* vleHotove = nullptr;
  QTableWidget* vleGlobal = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnExport = nullptr;

  void btnSaveClick();
  void btnExportClick() {}

  void HideEditor() override { hide(); }
  void ShowEditor() override { show(); }
  void RowsChanged() override;

 private:
  QTableWidget* NewList(QWidget* page, const char* name);
  void Fill(QTableWidget* table, const std::vector<TLangRow>& rows);
  void TakeEdit(QTableWidget* table, TLangList list, int row, int column);

  TLangSetupPresenter& FPresenter;
  bool FFilling = false;
};

// Creates the editor window of the language when it keeps editor rows (new-language mode), once;
// the language owns it. Null without editor rows.
TfrmLangSetup* LangEditorWindow(TLanguage& language);
