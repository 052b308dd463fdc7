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

bool TLangSetupPresenter::AddRow(TLangList list, std::string_view key, std::string_view text) {
  std::vector<TLangRow>& rows = Rows(list);
  for (const TLangRow& r : rows)
    if (SameText(r.Key, key)) return false;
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
  if (!ActiveFile) return;
  for (const std::string& key : ActiveFile->ReadSection(GlobalSection))
    AddRow(TLangList::Global, key, Trim(ActiveFile->ReadString(GlobalSection, key, "")));
}

void TLangSetupPresenter::SortRows() {
  auto byWholeRow = [](const TLangRow& a, const TLangRow& b) {
    return LowerAscii(a.Key + "=" + a.Text) < LowerAscii(b.Key + "=" + b.Text);
  };
  auto byText = [](const TLangRow& a, const TLangRow& b) { return LowerAscii(a.Text) < LowerAscii(b.Text); };
  std::stable_sort(vleNove.begin(), vleNove.end(), byWholeRow);
  std::stable_sort(vleHotove.begin(), vleHotove.end(), byText);
  std::stable_sort(vleGlobal.begin(), vleGlobal.end(), byText);
  FUpdating = false;
  Changed();
}

bool TLangSetupPresenter::IsCurrentSection(std::string_view section) const { return SameText(Section, section); }

bool TLangSetupPresenter::Save() {
  if (!ActiveFile) return false;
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
