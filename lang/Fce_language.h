#pragma once
// The localisation service: language files (INI text, UTF-8 or UTF-16, see LanguageFile), translated
// texts by section and key, shared texts of [GlobalLangItem], the built-in languages, the languages
// on offer in a folder and the context help. The walk over a form's controls (SetCaption and the
// editor's collection) belongs to the form layer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/LangSetupPresenter.h"
#include "common/TextProvider.h"
#include "platform/IniFile.h"

// Three-letter abbreviation of a language ("CSY" for 1029, "ENU" for 1033); empty when unknown.
std::string GetLanguageName(int lcid);
// The language's own name ("Čeština", "English"); empty when unknown.
std::string GetLanguageDisplayName(int lcid);
// "1029_CSY.lng"
std::string LanguageFileName(int lcid);

// Opens the help file with the desktop's handler (platform/Shell.h); false when the file does not exist or nothing could be started.
bool ShowHtmlHelp(const std::string& helpFile, const std::string& topic);

// A language on offer: its display name and its LCID.
struct TAvailableLanguage {
  std::string Name;
  int Lcid = 0;
};

// The languages on offer from the files of the extension (".lng" user-interface texts, ".keyb_lng"
// keypad texts) in the folder and its subfolders, in the order found: "<LCID>_<abbreviation><ext>"
// with an LCID the program knows. Files without "_", with LCID 0 or an unknown one are skipped and
// left where they are.
std::vector<TAvailableLanguage> ScanLanguageFiles(const std::string& langFolder, std::string_view extension = ".lng");

class TLanguage : public TGlobalTextProvider {
 public:
  static constexpr std::string_view GlobalSection = "GlobalLangItem";

  // Empty at first; the main window fills it from the "lang/" folder, the connection dialog's
  // language box reads it.
  std::vector<TAvailableLanguage> AvailableLanguages;

  // Opens each of the two files that exists; withEditor keeps the language text editor's rows.
  TLanguage(const std::string& fallbackPath, const std::string& activePath, bool withEditor);
  ~TLanguage() override;
  TLanguage(const TLanguage&) = delete;
  TLanguage& operator=(const TLanguage&) = delete;

  int LanguageId() const { return FLanguageId; }
  const std::string& LanguageName() const { return FLanguageName; }
  TMemIniFile* ActiveFile() const { return FActiveFile.get(); }
  TMemIniFile* FallbackFile() const { return FFallbackFile.get(); }
  TLangSetupPresenter* Editor() const { return FEditor.get(); }
  // The editor window, created by the forms (Frm_langsetup) and destroyed with this object.
  void AttachEditorWindow(std::unique_ptr<TLangEditorView> window);
  TLangEditorView* EditorWindow() const { return FEditorWindow.get(); }

  // The folder beside the program that holds "lang/" (default: the executable's folder).
  const std::string& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(std::string folder);

  void LoadFallbackLanguage(int lcid);
  bool SetLanguage(int lcid);

  std::string GetText(std::string_view section, std::string_view key, bool addMissing, std::string_view def);
  std::string GetTextUtf8(std::string_view section, std::string_view key);
  // The shared text of key; a key the active file lacks is added to it with def, and the file is
  // written at once, so that translators find every text the program asked for.
  std::string GetGlobalText(std::string_view key, std::string_view def) override;
  // The same look-up without adding: empty optional when the active file lacks the key (an empty
  // text without an active file).
  std::optional<std::string> FindGlobalText(std::string_view key, std::string_view def) const;

  // The caption of a component named name in section: the "_LangTrip" cut, "_GlobalLang" keys,
  // then the active file, then the fallback file; empty when none has a text.
  // A "_GlobalLang" key the active file lacks is added, as GetGlobalText does.
  std::string CaptionText(std::string_view section, std::string_view name);
  // The trimmed value of key in section of the active file, else of the fallback file.
  std::string StoredText(std::string_view section, std::string_view key) const;

 private:
  std::string LanguagePath(int lcid) const;
  void WriteBackActive() const;

  int FLanguageId = 0;
  std::string FLanguageName;
  std::string FProgramFolder;
  std::unique_ptr<TMemIniFile> FFallbackFile;
  std::unique_ptr<TMemIniFile> FActiveFile;
  std::unique_ptr<TLangSetupPresenter> FEditor;
  std::unique_ptr<TLangEditorView> FEditorWindow;
};

// The key of a component name: the part before its first "_LangTrip".
std::string LangKeyOf(std::string_view name);
bool IsNoLangName(std::string_view name);
// "lblSwitch_GlobalLang" -> "lblSwitch"; empty when the key has no such suffix.
std::string GlobalLangBase(std::string_view key);
