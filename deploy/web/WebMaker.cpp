/*
 * Builds each page as three texts in memory and then writes them to the folder. BeginPage opens
 * the script, data and stylesheet, the callbacks append to them, and EndPage closes what was
 * opened. WriteAll may spread the making of pages over several makers, but the files are written
 * afterwards by the calling one, in page order. Text buffers, input count and recorded failures
 * belong to a single maker and are used for one page at a time.
 */
#include "deploy/web/WebMaker.h"

#include <exception>

#include "deploy/DeployFiles.h"
#include "platform/ParallelFor.h"
#include "deploy/web/WebText.h"
#include "platform/FileIO.h"

TWebMaker::TWebMaker(std::string folder) : FFolder(std::move(folder)) {
  // Paths are formed by plain joining, so the slash is added here; an empty folder stays empty and
  // gives relative names.
  if (!FFolder.empty() && FFolder.back() != '/') FFolder += '/';
}

// The pages are not copied: Pages() reads them through FSet, so the original maker has to outlive
// the worker and must not gain pages meanwhile. The callbacks are copied, so anything they capture
// by reference is shared between the threads.
TWebMaker::TWebMaker(const TWebMaker& set, TPageWorker)
    : Title(set.Title),
      StyleSheet(set.StyleSheet),
      CompanyName(set.CompanyName),
      CompanyHref(set.CompanyHref),
      CompanyImage(set.CompanyImage),
      CompanyInMenu(set.CompanyInMenu),
      CompanyImageInMenu(set.CompanyImageInMenu),
      UserLinksInMenu(set.UserLinksInMenu),
      Links(set.Links),
      OnHead(set.OnHead),
      OnBody(set.OnBody),
      OnTemplates(set.OnTemplates),
      FFolder(set.FFolder),
      FSet(&set) {}

TWebPage& TWebMaker::AddPage(std::string_view name, std::string_view caption, std::string_view title,
                             std::string_view target) {
  auto page = std::make_unique<TWebPage>();
  page->FileName = std::string(name) + ".xml";
  page->PageName = std::string(name);
  page->MenuText = std::string(caption);
  page->Title = std::string(title);
  page->Target = std::string(target);
  // The mark sits in the second byte, so the value is 2 << 8 = 512. Code that later sets the kind
  // has to keep that byte, or the page loses its index mark and no index.xml is written.
  if (FPages.empty()) page->Kind = wmIndex << 8;
  FPages.push_back(std::move(page));
  // The reference stays valid when more pages are added, because the list holds pointers and only
  // those move.
  return *FPages.back();
}

int TWebMaker::AddInput(std::string_view name, std::string_view typeName, std::string_view format) {
  // Indexes run from 0 to 127. Callers have to check for -1 before they refer to the input.
  if (FInputCount >= kWebPageMaxInputs) return -1;
  FData += "<INPUT INDEX=\"" + std::to_string(FInputCount) + "\" NAME=\"" + std::string(name) + "_" +
           std::string(typeName) + "_" + std::string(format) + "\" VALUE=\"0\"/>\n";
  return FInputCount++;
}

void TWebMaker::BeginPage(const TWebPage& page) {
  FInputCount = 0;
  PageScript.clear();
  // The function and its two if blocks are left open, so what callbacks add to Script() runs after
  // each successful refresh, with xmldoc at hand.
  FScript =
      "function ScriptOnReadyStateChange() {\n"
      "  if (http_request_GET.readyState == 4) {\n"
      "    if (http_request_GET.status == 200) {\n"
      "      var xmldoc = http_request_GET.responseXML;\n";
  FData = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
          "<?xml-stylesheet type=\"text/xsl\" href=\"" + page.PageName + ".xsl\" version=\"1.0\"?>\n"
          "<PLC>\n"
          "  <ACCESS PAGE_LEVEL=\"0\" USER_LEVEL=\"0\" />\n";
  FStyle =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xsl:stylesheet\n"
      "\txmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
      "\txmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
      "\tversion=\"1.0\"\n"
      ">\n"
      "<xsl:template match='/'>\n"
      "<html>\n"
      "  <head>\n";
}

// A failure is only recorded, so the remaining files of the page are still tried.
void TWebMaker::WriteFile(const std::string& path, const std::string& text) {
  std::string error;
  if (!WriteFileUnflushed(path, WithCrLf(text), &error)) AddFailure(path, error.empty() ? "cannot be written" : error);
}

void TWebMaker::EndPage(const TWebPage& page) {
  FStyle += "</xsl:stylesheet>\n";
  // A successful answer asks for the next one after 1000 ms; any other status reloads the whole
  // page after 30 seconds. PageScript follows the closing brace, so its content stands at the top
  // level of the script and not inside the refresh function.
  FScript += "      window.setTimeout(\"makeRequest('" + page.FileName + "')\", 1000);\n"
             "    } else {\n"
             "      setTimeout(\"location.reload(true);\",30000);\n"
             "    }\n"
             "  }\n"
             "} // ScriptOnReadyStateChange\n"
             "function SetNewValueByID(OBJName) {\n"
             "  obj = document.getElementById(OBJName);\n"
             "  if (obj) {\n"
             "    parameters = obj.name+\"=\"+obj.value;\n"
             "    makePOSTRequest(\"" + page.FileName + "\",parameters);\n"
             "  } else {\n"
             "  }\n"
             "}\n" + PageScript + "\n";
  FData += "</PLC>";
}

TWebMaker::TMadePage TWebMaker::MakePage(TWebPage& page) {
  TMadePage made;
  // What the callbacks record goes with the page, so that it keeps its place among the pages.
  std::swap(made.Failures, FFailures);
  // Both lists start empty for the page, while made holds the maker's earlier records; the second
  // pair of swaps below gives them back and leaves the page's own in made.
  std::swap(made.Notes, FNotes);
  BeginPage(page);
  try {
    if (OnHead) OnHead(*this, page);
    FStyle += "  </head>\n";
    if (OnBody)
      OnBody(*this, page);
    else
      FStyle += "  <body>\n  </body>\n";
    FStyle += "</html>\n</xsl:template>\n";
    // Templates cannot be nested in XSLT, so this callback comes after the main template has been
    // closed.
    if (OnTemplates) OnTemplates(*this, page);
  } catch (...) {
    // The exception is kept rather than passed on, so that EndPage still runs and the swapped
    // lists are put back. WriteAll throws it again once the page is written.
    made.Failure = std::current_exception();
  }
  EndPage(page);
  std::swap(made.Failures, FFailures);
  std::swap(made.Notes, FNotes);
  made.Style = std::move(FStyle);
  made.Data = std::move(FData);
  made.Script = std::move(FScript);
  // A moved-from string has no guaranteed content, so the buffers are cleared explicitly.
  FStyle.clear();
  FData.clear();
  FScript.clear();
  made.Made = true;
  return made;
}

void TWebMaker::WritePage(const TWebPage& page, TMadePage& made) {
  // WriteFile records into the maker's list, so the page's list takes its place during the
  // writing; write failures then follow those from the callbacks.
  std::swap(made.Failures, FFailures);
  const std::string base = FFolder + page.PageName;
  WriteFile(base + ".xsl", made.Style);
  WriteFile(base + ".xml", made.Data);
  WriteFile(base + ".js", made.Script);
  // The copy names the page's own stylesheet, so the index needs no .xsl of its own.
  if (page.MenuMark() == wmIndex) WriteFile(FFolder + "index.xml", made.Data);
  std::swap(made.Failures, FFailures);
}

void TWebMaker::WriteAll(const std::function<bool(const TWebPage&)>& beside) {
  const std::size_t count = FPages.size();
  // The list has its full size before any thread starts, and each page index belongs to one task,
  // so the results need no lock.
  std::vector<TMadePage> made(count);
  std::vector<std::size_t> elsewhere, here;
  for (std::size_t i = 0; i < count; ++i) (beside && beside(*FPages[i]) ? elsewhere : here).push_back(i);
  const std::size_t threads = ParallelThreads(elsewhere.size(), 2, 4);
  std::vector<std::unique_ptr<TWebMaker>> workers;
  // The constructor is private, which rules out std::make_unique.
  for (std::size_t w = 0; w < threads; ++w) workers.push_back(std::unique_ptr<TWebMaker>(new TWebMaker(*this, TPageWorker{})));
  auto makeElsewhere = [&] {
    ParallelFor(elsewhere.size(), threads, [&](std::size_t i, std::size_t worker) {
      made[elsewhere[i]] = workers[worker]->MakePage(*FPages[elsewhere[i]]);
    });
  };
  auto makeHere = [&] {
    // Pages after a failed one would not be written, so this thread stops making them; their Made
    // stays false.
    for (std::size_t i : here)
      if ((made[i] = MakePage(*FPages[i])).Failure) break;
  };
  if (elsewhere.empty())
    makeHere();
  else
    RunBeside(makeElsewhere, makeHere);
  // Pages up to the first that failed are written, in order.
  for (std::size_t i = 0; i < count && made[i].Made; ++i) {
    WritePage(*FPages[i], made[i]);
    for (TWebFileFailure& f : made[i].Failures) FFailures.push_back(std::move(f));
    for (TWebFileFailure& n : made[i].Notes) FNotes.push_back(std::move(n));
    if (made[i].Failure) std::rethrow_exception(made[i].Failure);
  }
}

void WritePageHead(TWebMaker& maker, TWebPage& page) {
  std::string& s = maker.Style();
  s += "  <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
       "  <meta name=\"generator\" content=\"Halvex\"/>\n"
       "  <META name=\"author\" content=\"OXR\"/>\n"
       "  <META name=\"robots\" content=\"noindex, nofollow\"/>\n"
       "  <meta http-equiv=\"pragma\" content=\"no-cache\"/>\n"
       "  <meta http-equiv=\"cache-control\" content=\"no-cache, must-revalidate, max-age=1\"/>\n"
       "  <meta http-equiv=\"expires\" content=\"0\"/>\n";
  for (int i = 0; i < 3; ++i) s += "  <meta http-equiv=\"last-modified\" content=\"Tue, 10 April 2007 00:00:00 GMT\"/>\n";
  // The shared function GetTP4Value comes from orvanfce.js, and the refresh code of the heating
  // page calls it.
  s += "  <script language=\"javascript\" type=\"text/javascript\" src=\"orvanfce.js\"/>\n"
       "  <script src=\"webscripts.js\" type=\"text/javascript\" language=\"JavaScript\" charset=\"utf-8\"/>\n";
  // Each page gets a .js file, but it is linked just for the kinds whose body starts the refresh.
  if (page.PageKind() == wpPlan || page.PageKind() == wpHeating)
    s += "  <script src=\"" + EscapeHtmlAttribute(page.PageName) +
         ".js\" type=\"text/javascript\" language=\"JavaScript\" charset=\"utf-8\"/>\n";
  if (!maker.StyleSheet.empty())
    s += "  <LINK href=\"" + EscapeHtmlAttribute(maker.StyleSheet) + "\" rel=\"stylesheet\" type=\"text/css\" />\n";
  s += "  <title>" + EscapeHtml(page.Title) + "</title>\n";
}
