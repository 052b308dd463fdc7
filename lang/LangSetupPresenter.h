#pragma once
// The language text editor's data: three key/text lists for the form translated last and the
// shared texts, and the save into the active language file. The window (Frm_langsetup) only shows
// and edits these rows.
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

struct TLangRow {
  std::string Key;
  std::string Text;
};

enum class TLangList { Nove, Hotove, Global };

// What the localisation service needs of the editor window.
class TLangEditorView {
 public:
  virtual ~TLangEditorView() = default;
  virtual void HideEditor() = 0;
  virtual void ShowEditor() = 0;
  virtual void RowsChanged() = 0;  // the presenter's lists changed outside the window
};

class TLangSetupPresenter {
 public:
  static constexpr std::string_view GlobalSection = "GlobalLangItem";

  std::vector<TLangRow> vleNove;    // keys of the form that the file lacks
  std::vector<TLangRow> vleHotove;  // keys of the form that the file has
  std::vector<TLangRow> vleGlobal;  // [GlobalLangItem]
  TMemIniFile* ActiveFile = nullptr;  // not owned
  std::string Section;
  TLangEditorView* View = nullptr;    // not owned; told when rows change

  std::vector<TLangRow>& Rows(TLangList list);
  // Appends (key, text) unless the list has the key already (without case); true when appended.
  bool AddRow(TLangList list, std::string_view key, std::string_view text);
  // Clears the lists, points at the file and section, loads [GlobalLangItem].
  void BeginRefresh(TMemIniFile* activeFile, std::string_view section);
  void SortRows();
  bool IsCurrentSection(std::string_view section) const;
  // Rewrites the current section and [GlobalLangItem] from the rows with a text; writes the file.
  // False without a file or when writing fails.
  bool Save();

 private:
  void Changed();
  bool FUpdating = false;  // between BeginRefresh and SortRows the view is told once, at the end
};
