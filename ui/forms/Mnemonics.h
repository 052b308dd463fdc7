#pragma once
// Menu mnemonics for texts of any language: each entry of a menu gets a letter of its own (Alt+letter
// on the menu bar, the letter inside an open menu), chosen after every translation.
#include <QString>
#include <vector>

class QMenu;
class QMenuBar;

// The texts with an "&" before a letter that no other text of the list has. A text that already
// has a mnemonic keeps it; letters a-z and digits come before others (they are on every keyboard),
// a word's first letter before the rest; a text without a free letter stays as it is.
std::vector<QString> WithMnemonics(const std::vector<QString>& texts);
// The bar's menu titles, and the entries of each menu and submenu under it.
void GiveMnemonics(QMenuBar* bar);
void GiveMnemonics(QMenu* menu);
