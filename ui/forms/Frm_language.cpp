/*
 * Walks the Qt object tree of a form, either to put translated texts into its controls or to list
 * their keys for the language editor. LangKindOf decides for both jobs what a control can show,
 * and VisitDescendants carries both down the tree. SetCaption without a section is the outermost
 * call: the form's name becomes the section, and with an active file and an editor present the
 * editor's rows are refilled before the first text changes. An error while one control is handled
 * counts as a failure of that control, and the walk goes on.
 */
#include "ui/forms/Frm_language.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QColorDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <chrono>

#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {

// A page's parent is the tab widget's inner stack, and the stack's parent is the tab widget, hence
// two steps up. Null for a stacked widget used on its own and for a widget without a parent.
QTabWidget* TabWidgetOfPage(const QWidget* w) {
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// An object without a name gives an empty string, which the callers below take as "has no key".
std::string NameOf(const QObject* o) { return o->objectName().trimmed().toStdString(); }

// Qt's own inner controls carry names starting with "qt_"; they are not the form's controls.
bool IsInnerControl(const std::string& name) { return name.rfind("qt_", 0) == 0; }

// The order of the casts matters: a tool button is also a QAbstractButton and would lose its hint
// if tested later, and QWidget comes last because the menus, buttons, labels and group boxes above
// are widgets too. A tab page's text goes on its tab.
void ApplyText(QObject* c, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(c)) {
    a->setText(text);
    a->setToolTip(text);
  } else if (auto* m = qobject_cast<QMenu*>(c)) {
    m->setTitle(text);
  } else if (auto* t = qobject_cast<QToolButton*>(c)) {
    t->setText(text);
    t->setToolTip(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
    b->setText(text);
  } else if (auto* l = qobject_cast<QLabel*>(c)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
    g->setTitle(text);
  } else if (auto* w = qobject_cast<QWidget*>(c)) {
    if (QTabWidget* tabs = TabWidgetOfPage(w))
      tabs->setTabText(tabs->indexOf(w), text);
    else
      w->setWindowTitle(text);
  }
}

// Composite Qt controls build inner buttons and editors of their own (a tab bar's scroll
// buttons); those are not the form's controls.
bool HasFormControls(const QObject* o) {
  // Item views end the walk as well; the column captions of a list are handled at the view itself.
  return LangKindOf(o) != TLangKind::Opaque && !qobject_cast<const QTabBar*>(o) &&
         !qobject_cast<const QComboBox*>(o) && !qobject_cast<const QAbstractSpinBox*>(o) &&
         !qobject_cast<const QLineEdit*>(o) && !qobject_cast<const QAbstractItemView*>(o) &&
         !qobject_cast<const QTextEdit*>(o) && !qobject_cast<const QPlainTextEdit*>(o);
}

// Depth first, a parent before its children. The visitor must not add or remove children of the
// component being walked, because the loop runs over Qt's own child list.
template <class TVisit>
void VisitDescendants(QObject* component, const TVisit& visit) {
  for (QObject* child : component->children()) {
    // Qt's inner containers (a tab widget's page stack, a scroll area's viewport) hold the form's
    // controls: they are passed through, not translated.
    if (!IsInnerControl(NameOf(child))) visit(child);
    if (HasFormControls(child)) VisitDescendants(child, visit);
  }
}

// The columns of a list kind: a TListView's header item or a TTableView's model headers.
int ColumnCount(QObject* list) {
  if (auto* lv = qobject_cast<TListView*>(list)) return lv->columnCount();
  if (auto* tv = qobject_cast<TTableView*>(list)) return tv->model() ? tv->model()->columnCount() : 0;
  return 0;
}

// The column must be below ColumnCount. A table view without a model counts zero columns, and that
// keeps the model access here and in SetColumnCaption from meeting null.
QString ColumnCaption(QObject* list, int column) {
  if (auto* lv = qobject_cast<TListView*>(list)) return lv->headerItem()->text(column);
  if (auto* tv = qobject_cast<TTableView*>(list)) return tv->model()->headerData(column, Qt::Horizontal).toString();
  return {};
}

// The role is left at Qt's default for setHeaderData, Qt::EditRole, so a table model has to accept
// that role for the caption to change.
void SetColumnCaption(QObject* list, int column, const QString& text) {
  if (auto* lv = qobject_cast<TListView*>(list))
    lv->headerItem()->setText(column, text);
  else if (auto* tv = qobject_cast<TTableView*>(list))
    tv->model()->setHeaderData(column, Qt::Horizontal, text);
}

}  // namespace

// The first match wins. The library dialogs come first because they are windows and would
// otherwise reach the last test and count as Caption.
TLangKind LangKindOf(const QObject* c) {
  if (qobject_cast<const QFileDialog*>(c) || qobject_cast<const QMessageBox*>(c) ||
      qobject_cast<const QColorDialog*>(c) || qobject_cast<const QFontDialog*>(c))
    return TLangKind::Opaque;
  if (qobject_cast<const TListView*>(c) || qobject_cast<const TTableView*>(c)) return TLangKind::ListView;
  if (auto* a = qobject_cast<const QAction*>(c)) return a->isSeparator() ? TLangKind::BoundItem : TLangKind::Caption;
  // A button with a default action takes its text from that action, so the action is the one to
  // translate. Tested before QAbstractButton, which would match it as well.
  if (auto* t = qobject_cast<const QToolButton*>(c)) return t->defaultAction() ? TLangKind::BoundItem : TLangKind::Caption;
  // A label that shows a picture stands for an image, which has no text.
  if (auto* l = qobject_cast<const QLabel*>(c)) return l->pixmap().isNull() ? TLangKind::Caption : TLangKind::NoText;
  if (qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QGroupBox*>(c) ||
      qobject_cast<const QMenu*>(c) || qobject_cast<const QDockWidget*>(c))
    return TLangKind::Caption;
  // A plain widget has a caption only where there is a place to show it: a window's title or a
  // tab.
  if (auto* w = qobject_cast<const QWidget*>(c); w && (w->isWindow() || TabWidgetOfPage(w))) return TLangKind::Caption;
  return TLangKind::NoText;
}

// The result speaks for the component alone; failures among its descendants are not reported.
bool SetCaption(TLanguage& lang, QObject* component, std::string_view section) {
  if (!component) {
    DebugOut("{OXR} AControl==NULL");
    return false;
  }
  const std::string name = NameOf(component);
  if (name.empty()) return false;
  const bool topLevel = section.empty();
  const std::string sec = topLevel ? name : std::string(section);
  const auto start = std::chrono::steady_clock::now();
  // The refill has to come before the translation below: a column whose key the file lacks is
  // offered to the editor with the caption on show at that moment.
  if (topLevel && lang.ActiveFile() && lang.Editor()) {
    if (lang.EditorWindow()) lang.EditorWindow()->HideEditor();
    RefreshEditor(lang, component, sec);
  }

  // False for a control that has no name, is excluded by its name or threw; true also for the
  // kinds that have nothing to translate.
  auto translateOne = [&lang, &sec](QObject* c) -> bool {
    try {
      const std::string cname = NameOf(c);
      if (cname.empty() || IsNoLangName(cname)) return false;
      const TLangKind kind = LangKindOf(c);
      if (kind == TLangKind::ListView) {
        const std::string key = LangKeyOf(cname);
        // A list with the key "Points" and three columns asks for Points0, Points1 and Points2. An
        // empty stored text leaves that column's caption as it is.
        for (int i = 0; i < ColumnCount(c); ++i) {
          std::string t = lang.StoredText(sec, key + std::to_string(i));
          if (!t.empty()) SetColumnCaption(c, i, QString::fromStdString(t));
        }
        return true;
      }
      if (kind != TLangKind::Caption) return true;
      const std::string text = lang.CaptionText(sec, cname);
      if (!text.empty()) ApplyText(c, QString::fromStdString(text));
      // A tool button shows its caption as its hint, also the designed one.
      if (auto* t = qobject_cast<QToolButton*>(c); t && !t->text().isEmpty()) t->setToolTip(t->text());
      return true;
    } catch (...) {
      return false;
    }
  };

  const bool result = translateOne(component);
  // A form named "_NoLang" keeps all its texts: the form owns every control.
  if (!IsNoLangName(name)) VisitDescendants(component, translateOne);
  if (topLevel) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DebugOut("{OXR} [PROFILER] endtime   TLanguage::SetCaption   " + FormatFixed(seconds, 6));
  }
  return result;
}

// Does nothing without an editor. The sort stands outside the try block, so rows collected before
// an error are sorted as well.
void RefreshEditor(TLanguage& lang, QObject* component, std::string_view section) {
  TLangSetupPresenter* editor = lang.Editor();
  if (!editor) return;
  try {
    editor->BeginRefresh(lang.ActiveFile(), section);
    CollectEditorRows(lang, section, component);
  } catch (...) {
  }
  editor->SortRows();
}

// A key found in the active file becomes a Hotove row with the file's trimmed text, and one not
// found a Nove row; without an active file they are all Nove. Like SetCaption, it returns the
// result of the component itself.
bool CollectEditorRows(TLanguage& lang, std::string_view section, QObject* component) {
  TLangSetupPresenter* editor = lang.Editor();
  TMemIniFile* active = lang.ActiveFile();
  if (!editor || !component) return false;
  auto collectOne = [&lang, editor, active, section](QObject* c) -> bool {
    try {
      const std::string cname = NameOf(c);
      if (cname.empty()) return false;
      const std::string key = LangKeyOf(cname);
      // A name with a global base gets no row of its own here: the base goes to GetGlobalText as
      // both arguments. This comes before the exclusion test, so that test does not apply to such
      // names.
      if (std::string base = GlobalLangBase(key); !base.empty()) {
        lang.GetGlobalText(base, base);
        return true;
      }
      if (IsNoLangName(cname)) return true;
      const TLangKind kind = LangKindOf(c);
      if (kind == TLangKind::ListView) {
        for (int i = 0; i < ColumnCount(c); ++i) {
          const std::string colKey = key + std::to_string(i);
          if (active && active->ValueExists(section, colKey))
            editor->AddRow(TLangList::Hotove, colKey, Trim(active->ReadString(section, colKey, "")));
          else
            editor->AddRow(TLangList::Nove, colKey, ColumnCaption(c, i).toStdString());
        }
        return true;
      }
      if (kind != TLangKind::Caption) return true;
      // A missing caption starts as an empty row, unlike a missing column above, which starts with
      // its header text.
      if (active && active->ValueExists(section, key))
        editor->AddRow(TLangList::Hotove, key, Trim(active->ReadString(section, key, "")));
      else
        editor->AddRow(TLangList::Nove, key, "");
      return true;
    } catch (...) {
      return false;
    }
  };
  const bool result = collectOne(component);
  const std::string name = NameOf(component);
  // This test is made for the starting component only. Further down, an excluded or global control
  // skips just itself, and its children are still visited.
  if (!name.empty() && !IsNoLangName(name) && GlobalLangBase(LangKeyOf(name)).empty())
    VisitDescendants(component, collectOne);
  return result;
}
