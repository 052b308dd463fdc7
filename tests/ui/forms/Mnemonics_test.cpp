#include "ui/forms/Mnemonics.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

namespace {
std::vector<QString> Q(std::initializer_list<const char*> texts) {
  std::vector<QString> out;
  for (const char* t : texts) out.push_back(QString::fromUtf8(t));
  return out;
}
}  // namespace

TEST(Mnemonics, EachTextGetsALetterOfItsOwn) {
  struct Case {
    std::vector<QString> in, out;
  } cases[] = {
      // word starts first, then other plain letters
      {Q({"Projekt", "Nastavení", "Nápověda"}), Q({"&Projekt", "&Nastavení", "Náp&ověda"})},
      {Q({"Project", "Settings", "Save project"}), Q({"&Project", "&Settings", "S&ave project"})},
      // a plain word start comes before a word start with a diacritic
      {Q({"Časové akce", "Časové programy"}), Q({"Časové &akce", "Časové &programy"})},
      // a mnemonic already there stays and keeps its letter
      {Q({"Open", "&Options"}), Q({"O&pen", "&Options"})},
      // a lone "&" shows as it stands; a doubled one is no mnemonic
      {Q({"Tisk & export", "A&&B"}), Q({"&Tisk && export", "&A&&B"})},
      // no free letter: unchanged
      {Q({"ab", "ba", "a"}), Q({"&ab", "&ba", "a"})},
      {Q({"", "RUN", "HALT"}), Q({"", "&RUN", "&HALT"})},
  };
  for (const Case& c : cases) {
    const std::vector<QString> got = WithMnemonics(c.in);
    ASSERT_EQ(got.size(), c.out.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.out[i]) << c.in[i].toStdString();
  }
}

TEST(Mnemonics, TheBarItsMenusAndTheirSubmenusGetThem) {
  QMenuBar bar;
  QMenu* file = bar.addMenu("File");
  QMenu* view = bar.addMenu("Format");
  file->addAction("Find");
  file->addSeparator();
  file->addAction("Find next");
  QMenu* sub = file->addMenu("Language");
  sub->addAction("English");
  view->addAction("Zoom");
  GiveMnemonics(&bar);
  EXPECT_EQ(file->title(), "&File");
  EXPECT_EQ(view->title(), "F&ormat");
  EXPECT_EQ(file->actions()[0]->text(), "&Find");
  EXPECT_EQ(file->actions()[2]->text(), "Find &next");
  EXPECT_EQ(sub->title(), "&Language");
  EXPECT_EQ(sub->actions()[0]->text(), "&English");
  // Again after nothing changed: the same.
  GiveMnemonics(&bar);
  EXPECT_EQ(file->actions()[2]->text(), "Find &next");
}
