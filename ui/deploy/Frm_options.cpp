/*
 * Builds a tree of page names beside a stack of panels and carries one TProjectOptions between the
 * settings objects and the controls. Setup loads the options into FLoaded and fills the controls;
 * Collected lays the control values over a copy of FLoaded; CloseQuery checks that result on OK
 * and hands it to StoreProjectOptions. The picture buttons are the exception: they write their
 * choice straight into FLoaded, from where Collected picks it up. Tree, stack and caption tables
 * are tied together by position alone, so a page has to be added at the same place in all of them.
 */
#include "ui/deploy/Frm_options.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QStandardPaths>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <QVBoxLayout>

#include "deploy/exports/ScadaFiles.h"
#include "lang/Fce_language.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/forms/Frm_Dialogs.h"

namespace {
// Q and S convert between the UTF-8 std::string of the options and the QString of the controls;
// text outside ASCII survives both ways.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// One caption of the tree: where it sits, its key in the language texts and the text shown without
// a language. Button is -1 for a category, which has no page of its own.
struct TPageKey {
  int Category, Button;
  const char* Key;
  const char* Default;
};
constexpr TPageKey kCategories[] = {{0, -1, "cbbtSelection_Project", "project"},
                                    {1, -1, "cbbtSelection_Export", "export"}};
// Within a category the rows must stand in Button order without gaps: the constructor appends the
// tree items in this order, while TranslateCategories and ShowPage find them again by Button as
// the child index.
constexpr TPageKey kButtons[] = {
    {0, 0, "cbbtSelection_Project_Project", "projekt"}, {0, 1, "cbbtSelection_Project_Version", "version"},
    {0, 2, "cbbtSelection_Project_Info", "info"},       {0, 3, "cbbtSelection_Company_Setup", "company"},
    {0, 4, "cbbtSelection_LINKS_Setup", "links"},       {1, 0, "cbbtSelection_Export_RELI", "RELI"},
    {1, 1, "cbbtSelection_Export_HTML", "HTML"},        {1, 2, "cbbtSelection_Export_CSV", "CSV"},
    {1, 3, "cbbtSelection_Export_ODS", "ODS"}};

// Turns a tree position into a stack index. The 5 is the number of pages in category 0, so {0, 4}
// gives 4, {1, 0} gives 5 and {1, 3} gives 8. A sixth project page would need this number raised,
// or the export pages would open one panel too early.
int PageIndex(int category, int button) { return category == 0 ? button : 5 + button; }

// Creates a page and appends it to the stack, so the order of the calls in BuildPages decides the
// page's index. The member is set before the return because the caller goes on to use it as parent
// of the page's controls.
QWidget* Panel(QWidget*& member, const char* name, QStackedWidget* stack) {
  member = NewControl<QWidget>(stack, name);
  stack->addWidget(member);
  return member;
}
}  // namespace

// The questions object is kept by reference, so context.Questions must not be null and has to
// outlive the dialog.
TfrmOptions::TfrmOptions(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmOptions", context.Language), FQuestions(*context.Questions) {
  setWindowTitle(QStringLiteral("Project options"));
  SetDesignedSize(600, 365);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  NEW_CONTROL(cbbtSelection_NoLang, this);
  cbbtSelection_NoLang->setHeaderHidden(true);
  cbbtSelection_NoLang->setMinimumWidth(170);
  for (const TPageKey& c : kCategories) {
    auto* top = new QTreeWidgetItem(cbbtSelection_NoLang, QStringList{QString::fromUtf8(c.Default)});
    // Enabled but not selectable, so a category acts as a heading. It also gets no page number,
    // which is what the selection handler tests for.
    top->setFlags(Qt::ItemIsEnabled);
    top->setExpanded(true);
  }
  for (const TPageKey& b : kButtons) {
    auto* item = new QTreeWidgetItem(cbbtSelection_NoLang->topLevelItem(b.Category), QStringList{QString::fromUtf8(b.Default)});
    // The page number travels with the item, so the handler needs no lookup by caption and keeps
    // working after the captions are translated.
    item->setData(0, Qt::UserRole, PageIndex(b.Category, b.Button));
  }
  cbbtSelection_NoLang->expandAll();
  body->addWidget(cbbtSelection_NoLang);
  NEW_CONTROL(pnlPages_NoLang, this);
  body->addWidget(pnlPages_NoLang, 1);
  // The stack has to be filled before ShowPage at the end of the constructor asks for its first
  // page.
  BuildPages();
  // Choosing an item by mouse, keyboard or ShowPage arrives here. The item can be null when
  // nothing is current, and a category carries no page number; in both cases the shown page stays.
  connect(cbbtSelection_NoLang, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, Qt::UserRole).isValid()) pnlPages_NoLang->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(100);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  // Lets CloseQuery hold the dialog open when OK is pressed with a refused value or the store
  // fails.
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
  ShowPage(0, 0);
}

// Builds the nine panels in stack order: five project pages, then the four export pages. Moving a
// block changes its index and breaks the match with PageIndex. The controls stay empty here; Setup
// gives them their values.
void TfrmOptions::BuildPages() {
  QStackedWidget* stack = pnlPages_NoLang;
  {  // project
    auto* l = new QVBoxLayout(Panel(pnlProjectName_NoLang, "pnlProjectName_NoLang", stack));
    NEW_CONTROL(lblProjectName, pnlProjectName_NoLang, QStringLiteral("Project name"));
    NEW_CONTROL(edtProjectName, pnlProjectName_NoLang);
    lblProjectName->setBuddy(edtProjectName);
    NEW_CONTROL(chkFullUseUsedObject, pnlProjectName_NoLang, QStringLiteral("Use full control for used objects."));
    NEW_CONTROL(grpPlanSize, pnlProjectName_NoLang, QStringLiteral("Plan resolution without image"));
    auto* g = new QFormLayout(grpPlanSize);
    NEW_CONTROL(lblPlanWidth, grpPlanSize, QStringLiteral("Width"));
    NEW_CONTROL(edtPlanWidth, grpPlanSize);
    NEW_CONTROL(lblPlanHeight, grpPlanSize, QStringLiteral("Height"));
    NEW_CONTROL(edtPlanHeight, grpPlanSize);
    g->addRow(lblPlanWidth, edtPlanWidth);
    g->addRow(lblPlanHeight, edtPlanHeight);
    for (QLineEdit* e : {edtPlanWidth, edtPlanHeight})
      connect(e, &QLineEdit::editingFinished, this, [this, e] {
        // The text is rewritten through PlanSizeFromText when editing ends, with 800 passed for
        // the width and 600 for the height. Setting the text from code does not emit
        // editingFinished, so Setup shows the stored values as they are.
        e->setText(QString::number(PlanSizeFromText(S(e->text()), e == edtPlanWidth ? 800 : 600)));
      });
    l->addWidget(lblProjectName);
    l->addWidget(edtProjectName);
    l->addWidget(chkFullUseUsedObject);
    l->addWidget(grpPlanSize);
    l->addStretch();
  }
  {  // version
    auto* l = new QFormLayout(Panel(pnlVersion_NoLang, "pnlVersion_NoLang", stack));
    NEW_CONTROL(lblMajor, pnlVersion_NoLang, QStringLiteral("Main version"));
    NEW_CONTROL(lblMinor, pnlVersion_NoLang, QStringLiteral("Subversion"));
    NEW_CONTROL(lblRelease, pnlVersion_NoLang, QStringLiteral("Release"));
    NEW_CONTROL(edtMajor_NoLang, pnlVersion_NoLang);
    NEW_CONTROL(edtMinor_NoLang, pnlVersion_NoLang);
    NEW_CONTROL(edtRelease_NoLang, pnlVersion_NoLang);
    // A spin box stops at 99 by default, and setValue clamps to the range. Without this line a
    // stored release of 250 would be shown as 99 and written back as 99 on OK.
    for (QSpinBox* s : {edtMajor_NoLang, edtMinor_NoLang, edtRelease_NoLang}) s->setRange(0, 65535);
    l->addRow(lblMajor, edtMajor_NoLang);
    l->addRow(lblMinor, edtMinor_NoLang);
    l->addRow(lblRelease, edtRelease_NoLang);
    NEW_CONTROL(chkAutoIncrementReleaseVersion, pnlVersion_NoLang, QStringLiteral("Increment version release automatically"));
    l->addRow(chkAutoIncrementReleaseVersion);
  }
  {  // description
    auto* l = new QVBoxLayout(Panel(pnlInfo_NoLang, "pnlInfo_NoLang", stack));
    NEW_CONTROL(mmoInfo, pnlInfo_NoLang);
    l->addWidget(mmoInfo, 1);
  }
  {  // vendor
    auto* l = new QFormLayout(Panel(pnlFirm_NoLang, "pnlFirm_NoLang", stack));
    NEW_CONTROL(chkUseInMenu, pnlFirm_NoLang, QStringLiteral("Use Vendor information in menu"));
    NEW_CONTROL(chkUseInMenuIMG, pnlFirm_NoLang, QStringLiteral("Use company image"));
    NEW_CONTROL(lblCompanyName, pnlFirm_NoLang, QStringLiteral("Vendor name"));
    NEW_CONTROL(edtCompanyName, pnlFirm_NoLang);
    NEW_CONTROL(lblCompanyHREF, pnlFirm_NoLang, QStringLiteral("Web page URL"));
    NEW_CONTROL(edtCompanyHREF, pnlFirm_NoLang);
    NEW_CONTROL(imgCompanyImage, pnlFirm_NoLang);
    imgCompanyImage->setMinimumSize(160, 80);
    imgCompanyImage->setAlignment(Qt::AlignCenter);
    imgCompanyImage->setFrameShape(QFrame::StyledPanel);
    NEW_CONTROL(btnLoadCompanyImage, pnlFirm_NoLang, QStringLiteral("Insert picture"));
    NEW_CONTROL(btnClearCompanyImage, pnlFirm_NoLang, QStringLiteral("Clear image"));
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(btnLoadCompanyImage);
    pictureButtons->addWidget(btnClearCompanyImage);
    pictureButtons->addStretch();
    l->addRow(chkUseInMenu);
    l->addRow(chkUseInMenuIMG);
    l->addRow(lblCompanyName, edtCompanyName);
    l->addRow(lblCompanyHREF, edtCompanyHREF);
    l->addRow(imgCompanyImage);
    l->addRow(pictureButtons);
    connect(btnLoadCompanyImage, &QPushButton::clicked, this, [this] { btnLoadCompanyImageClick(); });
    connect(btnClearCompanyImage, &QPushButton::clicked, this, [this] { btnClearCompanyImageClick(); });
  }
  {  // web pages and links
    auto* l = new QGridLayout(Panel(pnlLINKS_NoLang, "pnlLINKS_NoLang", stack));
    NEW_CONTROL(chkCreate_Heating, pnlLINKS_NoLang, QStringLiteral("Create heating page."));
    NEW_CONTROL(chkCreate_Alarm, pnlLINKS_NoLang, QStringLiteral("Create alarm page."));
    NEW_CONTROL(chkCreateEvents, pnlLINKS_NoLang, QStringLiteral("Create events page."));
    NEW_CONTROL(chkUseMyLinks, pnlLINKS_NoLang, QStringLiteral("Use my links"));
    // One counter runs through both loops: the check boxes take rows 0 to 3 across two columns,
    // the links rows 4 to 6 with the caption left and the link right. It ends at 7, the empty row
    // that gets the stretch and keeps the others at the top.
    int row = 0;
    for (QCheckBox* c : {chkCreate_Heating, chkCreate_Alarm, chkCreateEvents, chkUseMyLinks}) l->addWidget(c, row++, 0, 1, 2);
    static const char* kLink[3] = {"edtLINK1", "edtLINK2", "edtLINK3"};
    static const char* kCaption[3] = {"edtLINK1_Caption", "edtLINK2_Caption", "edtLINK3_Caption"};
    for (int i = 0; i < 3; ++i) {
      edtLINK_Caption[static_cast<size_t>(i)] = NewControl<QLineEdit>(pnlLINKS_NoLang, kCaption[i]);
      edtLINK[static_cast<size_t>(i)] = NewControl<QLineEdit>(pnlLINKS_NoLang, kLink[i]);
      l->addWidget(edtLINK_Caption[static_cast<size_t>(i)], row, 0);
      l->addWidget(edtLINK[static_cast<size_t>(i)], row++, 1);
    }
    l->setColumnStretch(1, 1);
    l->setRowStretch(row, 1);
  }
  {  // SCADA
    auto* l = new QVBoxLayout(Panel(pnlRELI_NoLang, "pnlRELI_NoLang", stack));
    NEW_CONTROL(chkExportForVisualization, pnlRELI_NoLang, QStringLiteral("Make export for scada sw"));
    NEW_CONTROL(chExportSEL, pnlRELI_NoLang, QStringLiteral("Export only selected IO"));
    NEW_CONTROL(chkIMExtended, pnlRELI_NoLang, QStringLiteral("Extended export binary inputs"));
    NEW_CONTROL(chkUseCRCForExportFiles, pnlRELI_NoLang, QStringLiteral("Announcement of change in export files"));
    NEW_CONTROL(chkExportEventsMap, pnlRELI_NoLang, QStringLiteral("Export map of event's"));
    for (QCheckBox* c : {chkExportForVisualization, chExportSEL, chkIMExtended, chkUseCRCForExportFiles, chkExportEventsMap})
      l->addWidget(c);
    NEW_CONTROL(lblPath, pnlRELI_NoLang, QStringLiteral("Export path"));
    auto* path = new QHBoxLayout;
    NEW_CONTROL(edtPath, pnlRELI_NoLang);
    NEW_CONTROL(btnPath_NoLang, pnlRELI_NoLang, QStringLiteral("..."));
    lblPath->setBuddy(edtPath);
    path->addWidget(edtPath, 1);
    path->addWidget(btnPath_NoLang);
    l->addWidget(lblPath);
    l->addLayout(path);
    l->addStretch();
    connect(btnPath_NoLang, &QPushButton::clicked, this, [this] { btnPathClick(); });
  }
  {  // HTML
    auto* l = new QFormLayout(Panel(pnlExport_NoLang, "pnlExport_NoLang", stack));
    NEW_CONTROL(lblFont, pnlExport_NoLang, QStringLiteral("Font"));
    NEW_CONTROL(cbbFontSelect_NoLang, pnlExport_NoLang);
    // Only fonts installed on this machine are offered, so the project's font may be absent from
    // the list; Setup and Collected both allow for that.
    cbbFontSelect_NoLang->addItems(QFontDatabase::families());
    NEW_CONTROL(lblSize, pnlExport_NoLang, QStringLiteral("Size"));
    NEW_CONTROL(cbbSize, pnlExport_NoLang);
    // The sizes start at 1 without gaps, so size and index differ by one. Setup subtracts it and
    // Collected adds it back: size 3 is index 2.
    for (int i = 1; i <= 7; ++i) cbbSize->addItem(QString::number(i));
    l->addRow(lblFont, cbbFontSelect_NoLang);
    l->addRow(lblSize, cbbSize);
  }
  {  // CSV
    auto* l = new QFormLayout(Panel(pnlCSV_NoLang, "pnlCSV_NoLang", stack));
    NEW_CONTROL(lblSeparator, pnlCSV_NoLang, QStringLiteral("Separator"));
    NEW_CONTROL(edtSeparator, pnlCSV_NoLang);
    l->addRow(lblSeparator, edtSeparator);
  }
  {  // spreadsheet
    auto* l = new QVBoxLayout(Panel(pnlODS_NoLang, "pnlODS_NoLang", stack));
    NEW_CONTROL(chkUseDefaultFormat, pnlODS_NoLang, QStringLiteral("Use interal format of a list"));
    l->addWidget(chkUseDefaultFormat);
    l->addStretch();
  }
}

// Selects a page from code, in the tree and in the stack. A position outside the tree is ignored
// and leaves the current page, since topLevelItem gives null for an unknown category.
void TfrmOptions::ShowPage(int category, int button) {
  QTreeWidgetItem* top = cbbtSelection_NoLang->topLevelItem(category);
  if (!top || button < 0 || button >= top->childCount()) return;
  cbbtSelection_NoLang->setCurrentItem(top->child(button));
  // Set directly as well, because the tree sends no change signal when the item was already the
  // current one.
  pnlPages_NoLang->setCurrentIndex(PageIndex(category, button));
}

// Replaces the default captions with the language's, passing the default along to each lookup.
// Without a language the defaults from the constructor remain.
void TfrmOptions::TranslateCategories() {
  TLanguage* lang = Language();
  if (!lang) return;
  for (const TPageKey& c : kCategories)
    cbbtSelection_NoLang->topLevelItem(c.Category)->setText(0, Q(lang->GetText("frmOptions", c.Key, true, c.Default)));
  for (const TPageKey& b : kButtons)
    cbbtSelection_NoLang->topLevelItem(b.Category)->child(b.Button)->setText(0, Q(lang->GetText("frmOptions", b.Key, true, b.Default)));
}

void TfrmOptions::FormShow() {
  // Has to come before the measuring, since a translated caption may be longer than the default.
  TranslateCategories();
  // The category list is as wide as its longest caption, so that no page name is cut.
  const QFontMetrics fm(cbbtSelection_NoLang->font());
  int widest = 0;
  // A page name counts one indentation more than a category, as it sits one level deeper. With an
  // indentation of 20, a frame of 1 and a longest page name of 100 pixels, widest is 120 and the
  // minimum width becomes 120 + 20 + 2 + 12 = 154. That replaces the 170 set in the constructor.
  for (QTreeWidgetItemIterator it(cbbtSelection_NoLang); *it; ++it)
    widest = std::max(widest, fm.horizontalAdvance((*it)->text(0)) + ((*it)->parent() ? cbbtSelection_NoLang->indentation() : 0));
  cbbtSelection_NoLang->setMinimumWidth(widest + cbbtSelection_NoLang->indentation() + 2 * cbbtSelection_NoLang->frameWidth() + 12);
}

// Shows the picture as a preview only; what gets stored is decided by FLoaded. A file that cannot
// be read as an image empties the preview instead of leaving the previous picture there.
void TfrmOptions::ShowPicture(const std::string& path) {
  QImageReader reader(Q(path));
  const QImage image = reader.read();
  if (image.isNull()) {
    imgCompanyImage->clear();
    return;
  }
  // The picture is fitted into twice the label's minimum size, 320 by 160, keeping its
  // proportions: 800 by 600 becomes 213 by 160. Smaller pictures are enlarged to the same box.
  imgCompanyImage->setPixmap(QPixmap::fromImage(image.scaled(imgCompanyImage->minimumSize() * 2, Qt::KeepAspectRatio)));
  imgCompanyImage->show();
}

// Keeps both pointers without owning them, so the settings objects must live until the dialog has
// closed. They are assigned before the null test on purpose: CloseQuery reads them to know whether
// there is anything to store.
bool TfrmOptions::Setup(TMemIniFile* globalIni, TMemIniFile* projectIni) {
  FGlobal = globalIni;
  FProject = projectIni;
  if (!globalIni || !projectIni) return false;
  // The reference is to FLoaded itself, which stays behind as the base that Collected copies.
  const TProjectOptions& o = FLoaded = LoadProjectOptions(*projectIni, *globalIni);
  edtProjectName->setText(Q(o.Name));
  chkFullUseUsedObject->setChecked(o.FullUseUsedObject);
  edtPlanWidth->setText(Q(o.PlanWidth));
  edtPlanHeight->setText(Q(o.PlanHeight));
  edtMajor_NoLang->setValue(o.Major);
  edtMinor_NoLang->setValue(o.Minor);
  edtRelease_NoLang->setValue(o.Release);
  chkAutoIncrementReleaseVersion->setChecked(o.AutoIncrement);
  chkExportForVisualization->setChecked(o.ExportForVisualization);
  edtPath->setText(Q(o.VisualExportPath));
  chExportSEL->setChecked(o.ExportSelected);
  chkIMExtended->setChecked(o.IMExtended);
  chkUseCRCForExportFiles->setChecked(o.UseCRCForExportFiles);
  chkExportEventsMap->setChecked(o.ExportEventsMap);
  chkUseInMenu->setChecked(o.CompanyInMenu);
  chkUseInMenuIMG->setChecked(o.CompanyIMGInMenu);
  edtCompanyName->setText(Q(o.CompanyName));
  edtCompanyHREF->setText(Q(o.CompanyHREF));
  chkCreate_Heating->setChecked(o.CreateHeating);
  chkCreate_Alarm->setChecked(o.CreateAlarm);
  chkCreateEvents->setChecked(o.CreateEvents);
  chkUseMyLinks->setChecked(o.CreateUser);
  for (size_t i = 0; i < 3; ++i) {
    edtLINK[i]->setText(Q(o.Links[i]));
    edtLINK_Caption[i]->setText(Q(o.LinkCaptions[i]));
  }
  // The options hold the picture's name relative to the project, so the folder of the project's
  // settings file is put in front.
  if (!o.CompanyImageFile.empty()) ShowPicture(ExtractFilePath(projectIni->FileName()) + o.CompanyImageFile);
  // A font missing from the list gives index -1, which leaves the box without a selection rather
  // than on some other font.
  cbbFontSelect_NoLang->setCurrentIndex(cbbFontSelect_NoLang->findText(Q(o.HtmlFont), Qt::MatchExactly));
  cbbSize->setCurrentIndex(o.HtmlSize - 1);
  edtSeparator->setText(Q(o.CsvSeparator));
  chkUseDefaultFormat->setChecked(o.OdsDefaultFormat);
  mmoInfo->setPlainText(Q(o.Description));
  ShowPage(0, 0);
  return true;
}

// Starts from the loaded options so that the values without a control, such as the picture's file
// name and the picture buttons' choice, are carried along. Nothing is checked or written here, so
// it can be called at any time after Setup.
TProjectOptions TfrmOptions::Collected() const {
  TProjectOptions o = FLoaded;
  o.Name = S(edtProjectName->text());
  o.FullUseUsedObject = chkFullUseUsedObject->isChecked();
  o.PlanWidth = S(edtPlanWidth->text());
  o.PlanHeight = S(edtPlanHeight->text());
  o.Major = edtMajor_NoLang->value();
  o.Minor = edtMinor_NoLang->value();
  o.Release = edtRelease_NoLang->value();
  o.AutoIncrement = chkAutoIncrementReleaseVersion->isChecked();
  o.ExportForVisualization = chkExportForVisualization->isChecked();
  o.VisualExportPath = S(edtPath->text());
  o.ExportSelected = chExportSEL->isChecked();
  o.IMExtended = chkIMExtended->isChecked();
  o.UseCRCForExportFiles = chkUseCRCForExportFiles->isChecked();
  o.ExportEventsMap = chkExportEventsMap->isChecked();
  o.CompanyInMenu = chkUseInMenu->isChecked();
  o.CompanyIMGInMenu = chkUseInMenuIMG->isChecked();
  o.CompanyName = S(edtCompanyName->text());
  o.CompanyHREF = S(edtCompanyHREF->text());
  o.CreateHeating = chkCreate_Heating->isChecked();
  o.CreateAlarm = chkCreate_Alarm->isChecked();
  o.CreateEvents = chkCreateEvents->isChecked();
  o.CreateUser = chkUseMyLinks->isChecked();
  for (size_t i = 0; i < 3; ++i) {
    o.Links[i] = S(edtLINK[i]->text());
    o.LinkCaptions[i] = S(edtLINK_Caption[i]->text());
  }
  o.HtmlFont = S(cbbFontSelect_NoLang->currentText());
  if (o.HtmlFont.empty()) o.HtmlFont = FLoaded.HtmlFont;  // a font not installed here stays as it was
  o.HtmlSize = cbbSize->currentIndex() + 1;
  o.CsvSeparator = S(edtSeparator->text());
  o.OdsDefaultFormat = chkUseDefaultFormat->isChecked();
  o.Description = S(mmoInfo->toPlainText());
  return o;
}

// Changes the path field only after a file was picked and accepted; on cancel or refusal the
// earlier text stays.
void TfrmOptions::btnPathClick() {
  std::string start = S(edtPath->text());
  // With no path yet, the file dialog starts in the user's documents folder with the project name
  // as it stands in the field, saved or not, as the suggested file.
  if (start.empty())
    start = S(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + "/" + S(edtProjectName->text());
  // The exports are written there: a file that does not exist yet is the usual choice.
  const auto pick = FQuestions.PickFile(this, {TFilePickKind::Save, {}, start, "*.pub|*.pub|*.exp|*.exp", true});
  if (!pick) return;
  const std::string chosen = pick->File();
  // An empty string means no objection; otherwise the text is the message for the user. CloseQuery
  // repeats the check because a path can also be typed into the field by hand.
  if (const std::string problem = ScadaExportPathProblem(chosen, ScadaHomeFolder(), Language()); !problem.empty()) {
    FQuestions.Tell(this, problem, true);
    return;
  }
  edtPath->setText(Q(chosen));
}

void TfrmOptions::btnLoadCompanyImageClick() {
  const auto pick = FQuestions.PickFile(
      this, {TFilePickKind::Open, {}, {},
             "All|*.jpg *.jpeg *.bmp *.png *.gif|JPEG|*.jpg *.jpeg|Bitmaps|*.bmp|PNG|*.png|GIF|*.gif"});
  if (!pick) return;
  const std::string chosen = pick->File();
  // Only the choice is noted here. The source path goes to StoreProjectOptions on OK, so Cancel
  // leaves the stored picture as it was.
  FLoaded.PictureChanged = true;
  FLoaded.PictureSource = chosen;
  ShowPicture(chosen);
}

// A change with an empty source stands for no picture, as opposed to PictureChanged left unset,
// where the buttons were not used.
void TfrmOptions::btnClearCompanyImageClick() {
  FLoaded.PictureChanged = true;
  FLoaded.PictureSource.clear();
  imgCompanyImage->clear();
}

// Returns true to let the dialog close. Cancel passes at once, and so does OK without both
// settings objects. Otherwise the checks run first and the store last, so a refused value leaves
// both settings objects untouched.
bool TfrmOptions::CloseQuery(TModalResult& result) {
  if (result != mrOk || !FGlobal || !FProject) return true;
  const TProjectOptions o = Collected();
  if (!ProjectOptionsCanClose(o)) {
    // The page is brought up before the focus is set, because a field on a hidden page could not
    // show the user where the problem is.
    ShowPage(0, 0);
    edtProjectName->setFocus();
    return false;
  }
  // A build would stop at this path after the controller had its new program.
  if (const std::string problem = ScadaExportPathProblem(o.VisualExportPath, ScadaHomeFolder(), Language()); !problem.empty()) {
    ShowPage(1, 0);
    edtPath->setFocus();
    FQuestions.Tell(this, problem, true);
    return false;
  }
  // The result is kept for LastStore, which the caller can read after the dialog has closed. On
  // failure the dialog stays open with all entries in place, so the user can press OK again once
  // the cause is gone.
  FLastStore = StoreProjectOptions(*FProject, *FGlobal, o);
  if (FLastStore.Ok) return true;
  FQuestions.Tell(this, FLastStore.Failure, true);
  return false;
}
