/*
 * Serves translated texts from two INI language files, an active one and a fallback. Captions try
 * the shared section first when the name asks for it, then the active file, then the fallback,
 * while GetText reads the active file alone. Look-ups that may add a missing key store it in the
 * active file and save it at once. Changing the language replaces the active file object, from the
 * program's "lang/" folder or from a copy of a built-in resource. The optional editor presenter
 * holds a plain pointer to that object, so each replacement must be passed on to it.
 */
#include "lang/Fce_language.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

#include "common/FileOperations.h"
#include "common/SpecialFolders.h"
#include "lang/LanguageFile.h"
#include "platform/FileIO.h"
#include "platform/Numbers.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "platform/TextUtils.h"


namespace {

struct TLanguageEntry {
  int Lcid;
  const char* Abbreviation;
  const char* Name;
};

// Our own table of locales; the platform has no list of abbreviated language names.
constexpr std::array<TLanguageEntry, 30> kLanguages{{
    {1026, "BGR", "Български"},   {1029, "CSY", "Čeština"},     {1030, "DAN", "Dansk"},
    {1031, "DEU", "Deutsch"},     {1032, "ELL", "Ελληνικά"},    {1033, "ENU", "English"},
    {1034, "ESP", "Español"},     {1035, "FIN", "Suomi"},       {1036, "FRA", "Français"},
    {1038, "HUN", "Magyar"},      {1040, "ITA", "Italiano"},    {1043, "NLD", "Nederlands"},
    {1044, "NOR", "Norsk"},       {1045, "PLK", "Polski"},      {1046, "PTB", "Português"},
    {1048, "ROM", "Română"},      {1049, "RUS", "Русский"},     {1050, "HRV", "Hrvatski"},
    {1051, "SKY", "Slovenčina"},  {1053, "SVE", "Svenska"},     {1055, "TRK", "Türkçe"},
    {1058, "UKR", "Українська"},  {1060, "SLV", "Slovenščina"}, {1061, "ETI", "Eesti"},
    {1062, "LVI", "Latviešu"},    {1063, "LTH", "Lietuvių"},    {2057, "ENG", "English (UK)"},
    {2070, "PTG", "Português"},   {3079, "DEA", "Deutsch (Österreich)"},
    {3082, "ESN", "Español"},
}};

// The pointer leads into the constant table, so it stays valid for the whole run; null means an
// unknown LCID.
const TLanguageEntry* FindLanguage(int lcid) {
  for (const TLanguageEntry& e : kLanguages)
    if (e.Lcid == lcid) return &e;
  return nullptr;
}

std::string ExecutableFolder() {
  std::array<char, 4096> buf{};
  // readlink adds no terminating zero, so the text is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // LanguagePath appends "lang/" directly, so this substitute ends in a slash too.
  if (n <= 0) return "./";
  return ExtractFilePath(std::string_view(buf.data(), static_cast<std::size_t>(n)));
}

// A file that does not load as text is not used, and so never written back over.
std::unique_ptr<TMemIniFile> OpenIfExists(const std::string& path) { return LoadLanguageFile(path).File; }

}  // namespace

std::string GetLanguageName(int lcid) {
  const TLanguageEntry* e = FindLanguage(lcid);
  return e ? e->Abbreviation : "";
}

std::string GetLanguageDisplayName(int lcid) {
  const TLanguageEntry* e = FindLanguage(lcid);
  return e ? e->Name : "";
}

// An LCID outside the table leaves the middle part empty: 9999 gives "9999_.lng".
std::string LanguageFileName(int lcid) { return std::to_string(lcid) + "_" + GetLanguageName(lcid) + ".lng"; }

// Only the number before the first "_" decides: "1029_x.lng" is listed as "Čeština" too. Two files
// with the same LCID give two entries.
std::vector<TAvailableLanguage> ScanLanguageFiles(const std::string& langFolder, std::string_view extension) {
  std::vector<std::string> files;
  FindFilesRecursive(langFolder, "*" + std::string(extension), &files, "");
  std::vector<TAvailableLanguage> languages;
  for (const auto& path : files) {
    const std::string name = ExtractFileName(path);
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) continue;
    const auto lcid = ParseInt(name.substr(0, underscore));
    // The range is checked on the parsed value before it is narrowed to int.
    if (!lcid || *lcid <= 0 || *lcid > 0xFFFF) continue;
    const std::string display = GetLanguageDisplayName(int(*lcid));
    if (display.empty()) continue;
    languages.push_back({display, int(*lcid)});
  }
  return languages;
}

bool ShowHtmlHelp(const std::string& helpFile, const std::string& topic) {
  // The help viewer opens the file at its first page; topics are keywords of the old help format.
  (void)topic;
  if (helpFile.empty() || !FileExists(helpFile)) return false;
  return ShellOpen(helpFile);
}

// Whatever follows the marker goes as well: "lblSwitch_LangTrip2" gives "lblSwitch". A name
// without the marker comes back whole.
std::string LangKeyOf(std::string_view name) {
  std::size_t p = name.find("_LangTrip");
  return std::string(p == std::string_view::npos ? name : name.substr(0, p));
}

// The marker counts anywhere in the name, not just at its end.
bool IsNoLangName(std::string_view name) { return name.find("_NoLang") != std::string_view::npos; }

std::string GlobalLangBase(std::string_view key) {
  constexpr std::string_view suffix = "_GlobalLang";
  // The length test comes first so that the subtraction cannot wrap. It also refuses a key that is
  // nothing but the suffix, which would leave an empty base.
  if (key.size() <= suffix.size() || key.substr(key.size() - suffix.size()) != suffix) return "";
  return std::string(key.substr(0, key.size() - suffix.size()));
}

TLanguage::TLanguage(const std::string& fallbackPath, const std::string& activePath, bool withEditor)
    : FProgramFolder(ExecutableFolder()),
      FFallbackFile(OpenIfExists(fallbackPath)),
      FActiveFile(OpenIfExists(activePath)) {
  if (withEditor) {
    FEditor = std::make_unique<TLangSetupPresenter>();
    FEditor->ActiveFile = FActiveFile.get();
  }
}

TLanguage::~TLanguage() {
  // The window refers to the presenter; it goes first.
  FEditorWindow.reset();
}

void TLanguage::AttachEditorWindow(std::unique_ptr<TLangEditorView> window) {
  FEditorWindow = std::move(window);
  if (FEditor) FEditor->View = FEditorWindow.get();
}

// An empty folder stays empty, which makes the language paths relative to the current directory.
void TLanguage::SetProgramFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  FProgramFolder = std::move(folder);
}

std::string TLanguage::LanguagePath(int lcid) const { return FProgramFolder + "lang/" + LanguageFileName(lcid); }

void TLanguage::WriteBackActive() const {
  if (FActiveFile) FActiveFile->UpdateFile();
}

// Without a file for the LCID nothing changes. The language id and name are shared with
// SetLanguage, so the later of the two calls determines them.
void TLanguage::LoadFallbackLanguage(int lcid) {
  std::string path = LanguagePath(lcid);
  if (!FileExists(path)) return;
  if (FFallbackFile) FFallbackFile->UpdateFile();
  FFallbackFile = OpenIfExists(path);
  FLanguageId = lcid;
  FLanguageName = GetLanguageName(lcid);
}

// False means only that the built-in text could not be put on disk. True also covers an LCID with
// neither file nor resource, where the current language stays, and any exception.
bool TLanguage::SetLanguage(int lcid) {
  try {
    std::string path = LanguagePath(lcid);
    if (!FileExists(path)) {
      std::optional<std::string_view> builtIn = GetResource("lang/LANG_" + std::to_string(lcid));
      if (!builtIn) return true;
      path = JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\") + LanguageFileName(lcid);
      // The old file goes back to disk first: it may be the copy that is about to be replaced.
      WriteBackActive();
      ForceDirectories(ExtractFilePath(path));
      // Each start asks for it again: a copy that holds the built-in text already stays as it is.
      if (!FileHoldsExactly(path, *builtIn)) WriteFileAtomic(path, *builtIn);
      // The file's existence decides, not the result of the write: an earlier copy that could not
      // be replaced is still used.
      if (!FileExists(path)) return false;
    } else {
      // The path may be the very file that is open, so its changes must be on disk before it is
      // read again.
      WriteBackActive();
    }
    FActiveFile = OpenIfExists(path);
    FLanguageId = lcid;
    // The assignment above destroyed the previous file object, so the presenter's pointer must be
    // renewed, to null if the new file did not load.
    if (FEditor) FEditor->ActiveFile = FActiveFile.get();
    FLanguageName = GetLanguageName(lcid);
  } catch (...) {
  }
  return true;
}

// Without an active file the result is empty, not def. A key that exists with an empty value
// yields def but is not rewritten, whatever addMissing says.
std::string TLanguage::GetText(std::string_view section, std::string_view key, bool addMissing, std::string_view def) {
  if (!FActiveFile) return "";
  const bool forEditor = FEditor && FEditor->IsCurrentSection(section);
  if (!FActiveFile->ValueExists(section, key)) {
    if (addMissing) {
      if (forEditor) FEditor->AddRow(TLangList::Nove, key, def);
      FActiveFile->WriteString(section, key, def);
      FActiveFile->UpdateFile();
    }
    return std::string(def);
  }
  std::string text = FActiveFile->ReadString(section, key, "");
  if (text.empty()) text = def;
  if (forEditor) FEditor->AddRow(TLangList::Hotove, key, text);
  return text;
}

std::string TLanguage::GetTextUtf8(std::string_view section, std::string_view key) {
  // Texts are UTF-8 in memory already.
  return GetText(section, key, false, "");
}

// An empty stored value falls back to def, then to the key itself, so with an active file a found,
// non-empty key never yields an empty text.
std::optional<std::string> TLanguage::FindGlobalText(std::string_view key, std::string_view def) const {
  if (!FActiveFile) return std::string();
  const std::string_view* value = FActiveFile->Section(GlobalSection).Value(key);
  if (!value) return std::nullopt;
  std::string text(*value);
  if (text.empty()) text = def;
  if (text.empty()) text = key;
  return text;
}

std::string TLanguage::GetGlobalText(std::string_view key, std::string_view def) {
  if (std::optional<std::string> text = FindGlobalText(key, def)) return *text;
  if (FEditor) FEditor->AddRow(TLangList::Global, key, def);
  // FActiveFile needs no test here: FindGlobalText returns an empty optional only when there is an
  // active file.
  FActiveFile->WriteString(GlobalSection, key, def);
  FActiveFile->UpdateFile();
  return std::string(def);
}

std::string TLanguage::StoredText(std::string_view section, std::string_view key) const {
  std::string text;
  if (FActiveFile) text = Trim(FActiveFile->ReadString(section, key, ""));
  // A value of blanks alone counts as missing because it is trimmed before the test.
  if (text.empty() && FFallbackFile) text = Trim(FFallbackFile->ReadString(section, key, ""));
  return text;
}

std::string TLanguage::CaptionText(std::string_view section, std::string_view name) {
  std::string key = LangKeyOf(name);
  std::string text;
  // "lblSwitch_GlobalLang_LangTrip3" is first cut to "lblSwitch_GlobalLang", then to the base
  // "lblSwitch", which is both key and default. As the base is not empty, such a name reaches
  // StoredText only without an active file, and is then sought with its suffix.
  if (std::string base = GlobalLangBase(key); !base.empty()) text = GetGlobalText(base, base);
  if (text.empty()) text = StoredText(section, key);
  return text;
}
