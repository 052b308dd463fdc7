#pragma once
// The localisation service: language files (INI text, UTF-8), translated texts by section and key,
// shared texts of [GlobalLangItem], the built-in languages and the context help. The walk over a
// form (SetCaption and the editor's collection) is defined in Frm_language.cpp, with the forms.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/LangSetupPresenter.h"
#include "model/TextProvider.h"
#include "platform/IniFile.h"

class QObject;

// Three-letter abbreviation of a language ("CSY" for 1029, "ENU" for 1033); empty when unknown.
std::string GetLanguageName(int lcid);
// The language's own name ("Čeština", "English"); empty when unknown.
std::string GetLanguageDisplayName(int lcid);
// "1029_CSY.lng"
std::string LanguageFileName(int lcid);

// Opens the help file with the desktop's handler (platform/Shell.h); false when the file does not exist or nothing could be started.
bool ShowHtmlHelp(const std::string& helpFile, const std::string& topic);

class TLanguage : public TGlobalTextProvider {
 public:
  static constexpr std::string_view GlobalSection = "GlobalLangItem";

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

  // Translates a form and all its descendants (section empty: the form's name). Frm_language.cpp.
  bool SetCaption(QObject* component, std::string_view section = {});
  // Refills the editor's rows for a form. Frm_language.cpp.
  void RefreshEditor(QObject* component, std::string_view section);
  bool CollectEditorRows(std::string_view section, QObject* component);

  std::string GetText(std::string_view section, std::string_view key, bool addMissing, std::string_view def);
  std::string GetTextUtf8(std::string_view section, std::string_view key);
  std::string GetGlobalText(std::string_view key, std::string_view def) const override;

  // The caption of a component named name in section: the "_LangTrip" cut, "_GlobalLang" keys,
  // then the active file, then the fallback file; empty when none has a text.
  std::string CaptionText(std::string_view section, std::string_view name) const;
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
