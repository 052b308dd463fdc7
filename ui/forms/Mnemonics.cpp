/*
 * Gives the entries of a menu distinct "&" letters as far as free ones are left. Each menu is
 * handled as a list of its own by WithMnemonics and its submenus follow by recursion, so the same
 * letter may occur again in another menu.
 */
#include "ui/forms/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <set>

namespace {
// The letter after a single "&", or a null char.
QChar ExistingMnemonic(const QString& text) {
  // "&&" shows a plain ampersand and is stepped over as a pair: "Save && E&xit" gives x.
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (text[i + 1].isLetterOrNumber()) return text[i + 1].toLower();
  }
  return {};
}

// A text without a mnemonic with its lone "&"s doubled, so that they show as they stand.
QString Escaped(const QString& text) {
  // "A & B" becomes "A && B", while an existing "&&" stays a pair, so escaping twice changes
  // nothing more.
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += "&&";
      ++i;
    } else if (text[i] == '&') {
      out += "&&";
    } else {
      out += text[i];
    }
  }
  return out;
}

bool Plain(QChar c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// With o taken, "Open File" gives 5, the F, in the first pass. -1 when no letter or digit is free.
int ChooseIndex(const QString& text, const std::set<QChar>& taken) {
  // Passes: plain word starts, plain letters, any word start, any letter.
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 0; i < text.size(); ++i) {
      const QChar c = text[i].toLower();
      if (!c.isLetterOrNumber() || taken.count(c)) continue;
      const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
      if ((pass == 0 || pass == 2) && !wordStart) continue;
      if (pass < 2 && !Plain(c)) continue;
      return i;
    }
  }
  return -1;
}
}  // namespace

std::vector<QString> WithMnemonics(const std::vector<QString>& texts) {
  std::vector<QString> result = texts;
  std::set<QChar> taken;
  // Existing mnemonics are all collected first, so that an earlier text cannot take the letter of
  // a later one.
  for (const QString& t : texts)
    if (const QChar m = ExistingMnemonic(t); !m.isNull()) taken.insert(m);
  for (QString& t : result) {
    if (t.isEmpty() || !ExistingMnemonic(t).isNull()) continue;
    // Escaped before the choice, because the index must fit the text that receives the "&".
    t = Escaped(t);
    const int at = ChooseIndex(t, taken);
    if (at < 0) continue;
    taken.insert(t[at].toLower());
    t.insert(at, '&');
  }
  return result;
}

namespace {
void GiveToActions(const QList<QAction*>& actions) {
  std::vector<QAction*> named;
  std::vector<QString> texts;
  for (QAction* a : actions) {
    if (a->isSeparator() || a->text().isEmpty()) continue;
    named.push_back(a);
    texts.push_back(a->text());
  }
  const std::vector<QString> given = WithMnemonics(texts);
  // given runs parallel to named. Entries that came back unchanged are not set again.
  for (std::size_t i = 0; i < named.size(); ++i)
    if (given[i] != texts[i]) named[i]->setText(given[i]);
}
}  // namespace

void GiveMnemonics(QMenu* menu) {
  GiveToActions(menu->actions());
  for (QAction* a : menu->actions())
    if (a->menu()) GiveMnemonics(a->menu());
}

void GiveMnemonics(QMenuBar* bar) {
  GiveToActions(bar->actions());
  for (QAction* a : bar->actions())
    if (a->menu()) GiveMnemonics(a->menu());
}
