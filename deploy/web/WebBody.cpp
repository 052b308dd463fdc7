/*
 * Builds the HTML body of a page as text appended to the maker's stylesheet, inside the template
 * that BeginPage opened. WritePageBody lays out one table and hands the main cell to the writer
 * for the page's kind. For a plan, WritePlanArea settles the background picture and the size of
 * the area before it opens the div, then adds the plan's objects. Everything goes to the same
 * string, so the order of the calls is the order of the markup.
 */
#include "deploy/web/WebBody.h"

#include <QImageReader>
#include <QString>

#include "common/FileNames.h"
#include "deploy/DeployFiles.h"
#include "deploy/web/WebColor.h"
#include "deploy/web/WebFixedPages.h"
#include "deploy/web/WebMaker.h"
#include "deploy/web/WebObjects.h"
#include "deploy/web/WebProject.h"
#include "deploy/web/WebText.h"
#include "plans/PlanPaths.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
std::string Str(int v) { return std::to_string(v); }

// Empty text counts as blank too, since the search then finds nothing; a tab does not.
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

void WriteMenu(TWebMaker& maker) {
  std::string& s = maker.Style();
  // In a page worker, Pages() returns the pages of the maker it was created from, so the menu is
  // the same whichever thread builds the page.
  for (const auto& p : maker.Pages()) {
    if (p->MenuMark() == wmSeparator) s += "      <hr size=\"1\" />\n";
    s += "      <A href=\"" + EscapeHtmlAttribute(p->FileName) + "\" title=\"" + EscapeHtmlAttribute(p->Title) +
         "\" target=\"" + EscapeHtmlAttribute(p->Target) + "\">" + EscapeHtml(p->MenuText) + "</A>\n";
  }
  if (maker.UserLinksInMenu) {
    for (const TWebLink& link : maker.Links) {
      const std::string href = WebLinkTarget(link.Href);
      // A link needs both a target and a visible text; with either missing there would be nothing
      // to follow or to click.
      if (href.empty() || IsBlank(link.Text)) continue;
      s += "      <A href=\"" + EscapeHtmlAttribute(href) + "\" title=\"" + EscapeHtmlAttribute(link.Text) +
           "\" target=\"_blank\">" + EscapeHtml(link.Text) + "</A>\n";
    }
  }
  if (maker.CompanyInMenu) {
    s += "      <hr size=\"1\" />\n    <BR/><BR/>\n";
    const std::string href = WebLinkTarget(maker.CompanyHref);
    if (!IsBlank(maker.CompanyName)) {
      if (href.empty())
        s += "    " + EscapeHtml(maker.CompanyName) + "\n";
      else
        s += "    <A href=\"" + EscapeHtmlAttribute(href) + "\" title=\"" + EscapeHtmlAttribute(maker.CompanyName) +
             "\">" + EscapeHtml(maker.CompanyName) + "</A>\n";
    }
    // The picture depends on CompanyInMenu as well, but not on the company name: a blank name
    // still leaves the picture in place.
    if (maker.CompanyImageInMenu && IsPlainFileName(maker.CompanyImage))
      s += "    <IMG src=\"images/" + EscapeHtmlAttribute(maker.CompanyImage) + "\" style=\"border: none;\" alt=\"\" />\n";
  }
}

void WritePlanArea(TWebMaker& maker, TWebPage& page, const TWebProject& project) {
  const std::string& key = page.PageName;
  std::string pictureName = key;
  std::string target = maker.Folder() + "plans/" + key + ".jpg";
  // A borrowed picture is not copied here. It must already lie in plans/ when this page is built,
  // or the FileExists test below fails and the page falls back to the plain colour. An unusable
  // name empties both strings, with the same result.
  if (page.ImageFromPlan) {
    pictureName = IsPlainFileName(page.ImageFromPlanName + ".jpg") ? page.ImageFromPlanName : std::string();
    target = pictureName.empty() ? std::string() : maker.Folder() + "plans/" + pictureName + ".jpg";
  } else {
    const std::string source = FindPlanFile(project.ProjectDir, key, kPlanPictureExtension);
    if (!source.empty() && FileExists(source)) {
      std::string error;
      // A failed copy is recorded and the page goes on; without a file at the target it gets no
      // background.
      if (!CopyFileUnflushed(source, target, &error)) maker.AddFailure(target, error);
    }
  }
  // Clearing the target also skips the measuring below, so the size comes from the project
  // settings. The plan's own picture has been copied by now all the same, so another plan can
  // still borrow it.
  if (page.OnlyColor) {
    target.clear();
    pictureName.clear();
  }
  // These sizes hold when there is no usable picture; a readable one replaces them with its own
  // pixel size, so that the area matches the background.
  int width = project.ProjectIni ? project.ProjectIni->ReadInteger("SETUP", "PlanWidth", 800) : 800;
  int height = project.ProjectIni ? project.ProjectIni->ReadInteger("SETUP", "PlanHeight", 600) : 600;
  if (!target.empty() && FileExists(target)) {
    // The header alone gives the size; decoding a large plan picture only to measure it was most
    // of the web pages' time.
    QImageReader reader(QString::fromStdString(target), "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
      maker.AddNote(target, "not a readable JPEG picture (" + reader.errorString().toStdString() +
                                   "); the plan is shown without background");
      // Only the name is cleared, so the area keeps the size from the settings and its background
      // colour.
      pictureName.clear();
    } else {
      width = size.width();
      height = size.height();
    }
  } else {
    pictureName.clear();
  }
  const std::string background =
      pictureName.empty() ? std::string() : "background-image: url(plans/" + EscapeHtmlAttribute(pictureName) + ".jpg);";
  std::string& s = maker.Style();
  s += "      <div class=\"plan_style\" style=\"width: " + Str(width) + "px; height: " + Str(height) +
       "px; background-color: #" + HtmlColorHex(ColorToHtml(page.BkColor)) + "; " + background + "\">\n";
  TMemIniFile plan(PlanFilePath(project.ProjectDir, key, kPlanFileExtension));
  // Objects are written into the script as they are built, so build before the for-each opens.
  const TWebPlanObjects objects = WritePlanObjects(maker, page, project, plan);
  // Templated is repeated by the browser for each INPUT of the data document, while Plain stands
  // after the loop and appears once.
  s += "        <xsl:for-each select='PLC/INPUT'>\n          " + objects.Templated + "        </xsl:for-each>\n        " +
       objects.Plain + "      </div>\n";
}
}  // namespace

void WritePageBody(TWebMaker& maker, TWebPage& page, const TWebProject& project) {
  std::string& s = maker.Style();
  const int kind = page.PageKind();
  // Without menu and title the table and its middle row get a height of 0 and take their size from
  // the content.
  const int H = page.WithoutMenuAndTitle ? 0 : 600;
  // These are the kinds for which WritePageHead links the page's own script, so the two conditions
  // have to change together. The request made on load starts the refresh, which then renews itself
  // from the script's timer.
  if (kind == wpPlan || kind == wpHeating)
    s += "<body style=\"margin: 0px\" onload=\"makeRequest('" + EscapeHtmlAttribute(page.FileName) + "')\" >\n";
  else
    s += "<body style=\"margin: 0px\" >\n";
  s += "<table cellpadding=\"0px\" cellspacing=\"0px\" width=\"100%\" style=\"height:" + Str(H) + "px\" >\n";
  if (!page.WithoutMenuAndTitle) {
    const std::string host(kMakerWebHost);
    s += "  <!-- top -->\n  <tr style=\"height: 40px;\">\n    <td class=\"top_style_TD1\">\n";
    s += "       <A href=\"https://" + host + "\" title=\"" + host + "\"><IMG src=\"images/logo.png\" alt=\"" + host +
         "\" border=\"0\"/></A>\n";
    s += "    </td>\n    <td class=\"top_style_TD2\">\n";
    s += "       <font class=\"title_style\">" + EscapeHtml(maker.Title) + "</font>\n       <br/>\n";
    s += "       <b>" + EscapeHtml(page.Title) + "</b>\n    </td>\n  </tr>\n";
  }
  s += "  <!-- menu and plan -->\n  <tr style=\"height: " + Str(H) + "px;\">\n";
  // The same flag guards the top row, this cell and the bottom row. That keeps the columns in
  // step: two cells with the menu, one without, and the bottom row spans both.
  if (!page.WithoutMenuAndTitle) {
    s += "    <!-- menu -->\n    <td class=\"menu_style_td\">\n    <div class=\"menu_style\">\n";
    WriteMenu(maker);
    s += "    </div>\n    </td>\n";
  }
  s += "    <!-- plan -->\n    <td style=\"vertical-align: top;\">\n";
  // The writers append directly to the stylesheet, so they have to run between the opening and
  // closing tags of the cell. An unknown kind leaves the cell empty.
  switch (kind) {
    case wpPlan: WritePlanArea(maker, page, project); break;
    case wpUserEvents: WriteUserEventsContent(maker, project); break;
    case wpAlarms: WriteAlarmsContent(maker, project); break;
    case wpHeating: WriteHeatingContent(maker, page, project); break;
    default: break;
  }
  s += "    </td>\n  </tr>\n";
  if (!page.WithoutMenuAndTitle)
    s += "  <!-- bottom -->\n  <tr style=\"height: 10px;\">\n    <td colspan=\"2\" style=\"TEXT-ALIGN: center\">\n"
         "    </td>\n  </tr>\n";
  s += "</table></body>\n";
}
