#pragma once
// Qt's own texts (the file dialog's "Look in", the standard buttons) in the program's language:
// Qt's translation files for the language's locale, installed while the object lives.
#include <QTranslator>
#include <memory>
#include <string>

// The locale name Qt's translation files use for a Windows language id ("cs" for 1029), empty
// for an id not in the table.
std::string QtLocaleOfLcid(int lcid);

class TQtTranslations {
 public:
  TQtTranslations() = default;
  TQtTranslations(const TQtTranslations&) = delete;
  TQtTranslations& operator=(const TQtTranslations&) = delete;
  ~TQtTranslations();
  // Replaces the installed translation with the language's; false when Qt has none for it (English,
  // or the translations are not installed): Qt's texts are then its own English ones.
  bool Apply(int lcid);

 private:
  std::unique_ptr<QTranslator> FTranslator;
  int FLcid = 0;
};
