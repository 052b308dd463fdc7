#pragma once
// The language text editor's data: three key/text lists for the form translated last and the
// shared texts, and the save into the active language file. The window (Frm_langsetup) only shows
// and edits these rows.
#include <string>
#include <array>
#include <string_view>
#include <unordered_set>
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
  // Looks the key up in a set of the list's keys, so a refresh of many keys stays linear.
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
  std::unordered_set<std::string>& KeysOf(TLangList list);
  // The lower-case keys of each list; rebuilt when a list was changed other than by AddRow.
  std::array<std::unordered_set<std::string>, 3> FKeys;
  bool FUpdating = false;  // between BeginRefresh and SortRows the view is told once, at the end
};
