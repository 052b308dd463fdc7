#pragma once
// How the localisation service sees the Qt controls of a form (SetCaption and the
// language editor's collection walk every descendant of the form, as the form owns them all).
#include <QObject>

#include "lang/Fce_language.h"

enum class TLangKind {
  Opaque,     // a library dialog: neither it nor its inner controls are visited
  NoText,     // no text of its own (edits, combos, grids, panels, ...); its children are visited
  Caption,    // a caption, title or text is set from the language file
  BoundItem,  // a tool button or menu item bound to an action, or a separator: no text of its own
  ListView,   // TListView or TTableView: the column captions come from <name>0, <name>1, ...
};

TLangKind LangKindOf(const QObject* component);

// Translates a form and all its descendants (section empty: the form's name).
bool SetCaption(TLanguage& lang, QObject* component, std::string_view section = {});
// Refills the language editor's rows for a form.
void RefreshEditor(TLanguage& lang, QObject* component, std::string_view section);
bool CollectEditorRows(TLanguage& lang, std::string_view section, QObject* component);
