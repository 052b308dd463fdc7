/*
 * Maps a Windows language id to a locale and keeps at most one of Qt's own translators installed
 * for it.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

std::string QtLocaleOfLcid(int lcid) {
  static const struct {
    int Lcid;
    const char* Locale;
  } table[] = {{1029, "cs"}, {1031, "de"}, {1033, "en"}, {1034, "es"}, {1036, "fr"}, {1038, "hu"},
               {1040, "it"}, {1045, "pl"}, {1049, "ru"}, {1051, "sk"}, {1058, "uk"}, {2057, "en"}};
  for (const auto& row : table)
    if (row.Lcid == lcid) return row.Locale;
  return {};
}

TQtTranslations::~TQtTranslations() {
  if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
}

bool TQtTranslations::Apply(int lcid) {
  // A failed call leaves FLcid at 0 and no translator, so the same language is tried again next
  // time.
  if (lcid == FLcid && FTranslator) return true;
  // The old translation goes first: after a false return below, Qt shows its built-in English.
  if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
  FTranslator.reset();
  FLcid = 0;
  const std::string locale = QtLocaleOfLcid(lcid);
  if (locale.empty() || locale == "en") return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromStdString("qtbase_" + locale), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  // Qt does not take ownership; FTranslator keeps the translator alive while it is installed.
  QCoreApplication::installTranslator(translator.get());
  FTranslator = std::move(translator);
  FLcid = lcid;
  return true;
}
