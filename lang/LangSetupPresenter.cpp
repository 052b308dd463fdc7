/*
 * Keeps the rows of the language editor and carries them between the active language file and the
 * view. A refresh starts with BeginRefresh, which empties the lists and loads the shared texts,
 * leaves room for AddRow calls and ends with SortRows; the view hears of the changes only then.
 * Save writes the lists back to the file that BeginRefresh was given. Each list has a set of
 * lower-case keys beside it, by which AddRow turns duplicates away.
 */
#include "lang/LangSetupPresenter.h"

#include <algorithm>

#include "platform/IniFile.h"
#include "platform/TextUtils.h"

std::vector<TLangRow>& TLangSetupPresenter::Rows(TLangList list) {
  switch (list) {
    case TLangList::Nove: return vleNove;
    case TLangList::Hotove: return vleHotove;
    case TLangList::Global: break;
  }
  return vleGlobal;
}

// A set whose size differs from the row count is refilled from the rows, so clearing a list also
// empties its set at the next call.
std::unordered_set<std::string>& TLangSetupPresenter::KeysOf(TLangList list) {
  std::unordered_set<std::string>& keys = FKeys[static_cast<std::size_t>(list)];
  const std::vector<TLangRow>& rows = Rows(list);
  if (keys.size() != rows.size()) {
    keys.clear();
    for (const TLangRow& r : rows) keys.insert(LowerAscii(r.Key));
  }
  return keys;
}

bool TLangSetupPresenter::AddRow(TLangList list, std::string_view key, std::string_view text) {
  std::vector<TLangRow>& rows = Rows(list);
  // The key enters the set before the row is appended. With the row already in the list, KeysOf
  // would find the sizes unequal, refill the set with the new key and make it look like a
  // duplicate.
  if (!KeysOf(list).insert(LowerAscii(key)).second) return false;
  rows.push_back(TLangRow{std::string(key), std::string(text)});
  Changed();
  return true;
}

void TLangSetupPresenter::BeginRefresh(TMemIniFile* activeFile, std::string_view section) {
  FUpdating = true;
  vleNove.clear();
  vleHotove.clear();
  vleGlobal.clear();
  ActiveFile = activeFile;
  Section = std::string(section);
  // Without a file the lists stay empty, and the view stays uninformed until SortRows.
  if (!ActiveFile) return;
  const std::vector<std::string> keys = ActiveFile->ReadSection(GlobalSection);
  const TMemIniFile::TSectionView global = ActiveFile->Section(GlobalSection);
  vleGlobal.reserve(keys.size());
  KeysOf(TLangList::Global).reserve(keys.size());
  for (const std::string& key : keys) {
    const std::string_view* value = global.Value(key);
    AddRow(TLangList::Global, key, value ? Trim(*value) : std::string());
  }
}

namespace {

// Sorts by a lower-case text made once per row, not twice per comparison.
template <class TSortText>
void SortBy(std::vector<TLangRow>& rows, const TSortText& sortText) {
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) order.emplace_back(LowerAscii(sortText(rows[i])), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TLangRow> sorted;
  sorted.reserve(rows.size());
  // The indexes refer to the old order, so each row is moved out exactly once; rows with equal
  // texts keep their order.
  for (const auto& [text, i] : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

}  // namespace

void TLangSetupPresenter::SortRows() {
  SortBy(vleNove, [](const TLangRow& r) { return r.Key + "=" + r.Text; });
  SortBy(vleHotove, [](const TLangRow& r) { return r.Text; });
  SortBy(vleGlobal, [](const TLangRow& r) { return r.Text; });
  // The flag must fall before Changed, which would otherwise tell the view nothing.
  FUpdating = false;
  Changed();
}

bool TLangSetupPresenter::IsCurrentSection(std::string_view section) const { return SameText(Section, section); }

bool TLangSetupPresenter::Save() {
  if (!ActiveFile) return false;
  // Erasing first makes a row whose text was blanked vanish from the file, since only rows with a
  // text are written again.
  ActiveFile->EraseSection(Section);
  for (const std::vector<TLangRow>* rows : {&vleHotove, &vleNove})
    for (const TLangRow& r : *rows) {
      std::string text = Trim(r.Text);
      if (!text.empty()) ActiveFile->WriteString(Section, r.Key, text);
    }
  ActiveFile->EraseSection(GlobalSection);
  for (const TLangRow& r : vleGlobal) {
    std::string text = Trim(r.Text);
    if (!text.empty()) ActiveFile->WriteString(GlobalSection, r.Key, text);
  }
  return ActiveFile->UpdateFile();
}

void TLangSetupPresenter::Changed() {
  if (View && !FUpdating) View->RowsChanged();
}
