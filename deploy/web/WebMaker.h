#pragma once
// The writer of a web page set: per page a data document (".xml") listing the controller variables
// the page shows, a stylesheet (".xsl") that renders it, and a script (".js") that refreshes it
// once a second and posts values back. What a page shows comes from callbacks.
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/MakerWebSite.h"

inline constexpr int kWebPageMaxInputs = 128;

enum TWebPageKind : int32_t { wpPlan = 0, wpUserEvents = 1, wpAlarms = 2, wpHeating = 3 };
enum TWebMenuMark : int32_t { wmNone = 0, wmSeparator = 1, wmIndex = 2 };

struct TWebPage {
  std::string FileName;  // PageName + ".xml"
  std::string Title;
  std::string MenuText;
  std::string Target;    // empty or "_blank"
  std::string PageName;  // a plan key, "userevents", "alarms" or "heats"
  int32_t Kind = 0;      // low byte TWebPageKind, second byte TWebMenuMark
  bool UsesHeadingTemplate = false;
  bool WithoutMenuAndTitle = false;
  bool OpenInNewWindow = false;
  bool ImageFromPlan = false;
  std::string ImageFromPlanName;
  int32_t BkColor = 0xFFFFFF;  // 0x00BBGGRR
  bool OnlyColor = false;

  int32_t PageKind() const { return Kind & 0xFF; }
  int32_t MenuMark() const { return (Kind >> 8) & 0xFF; }
};

struct TWebLink {
  std::string Href;
  std::string Text;
};

class TWebMaker;
using TWebPageCallback = std::function<void(TWebMaker&, TWebPage&)>;

// One page file that could not be written: its path and why.
struct TWebFileFailure {
  std::string File;
  std::string Reason;
};

class TWebMaker {
 public:
  // The folder must exist; the writer does not create it.
  explicit TWebMaker(std::string folder);

  // The first page added is the index page (menu mark 2).
  TWebPage& AddPage(std::string_view name, std::string_view caption, std::string_view title, std::string_view target);
  // The variable's index, or -1 from the 129th variable of a page on (then nothing is listed).
  int AddInput(std::string_view name, std::string_view typeName, std::string_view format);
  // Writes every page in order, each file through a temporary file, "\n" as CR LF. A page whose
  // callback throws is still completed and written, then the exception goes on and later pages are
  // not written. A file that cannot be written is recorded in Failures and the run goes on.
  // The pages `beside` picks are made on other threads while this one makes the rest, each thread
  // with a maker of its own that has this one's settings and pages: their callbacks must be safe to
  // run side by side. Failures and notes are kept in page order whichever thread made the page.
  void WriteAll(const std::function<bool(const TWebPage&)>& beside = {});

  // The text of the current page's files while a callback runs.
  std::string& Style() { return FStyle; }
  std::string& Data() { return FData; }
  std::string& Script() { return FScript; }
  std::string PageScript;

  const std::vector<std::unique_ptr<TWebPage>>& Pages() const { return FSet ? FSet->FPages : FPages; }
  const std::string& Folder() const { return FFolder; }
  int InputCount() const { return FInputCount; }
  const std::vector<TWebFileFailure>& Failures() const { return FFailures; }
  void AddFailure(std::string file, std::string reason) { FFailures.push_back({std::move(file), std::move(reason)}); }
  // What a page leaves out without failing (a damaged plan picture).
  const std::vector<TWebFileFailure>& Notes() const { return FNotes; }
  void AddNote(std::string file, std::string reason) { FNotes.push_back({std::move(file), std::move(reason)}); }

  std::string Title = "PLC";
  std::string StyleSheet = "orvan.css";
  std::string CompanyName = "Vamo a.s.";
  std::string CompanyHref{kMakerWebHost};
  std::string CompanyImage;
  bool CompanyInMenu = false;
  bool CompanyImageInMenu = true;
  bool UserLinksInMenu = false;
  std::array<TWebLink, 3> Links;
  TWebPageCallback OnHead;
  TWebPageCallback OnBody;
  TWebPageCallback OnTemplates;

 private:
  // A page's texts as made, and what its callbacks recorded, until its files are written.
  struct TMadePage {
    std::string Style, Data, Script;
    std::vector<TWebFileFailure> Failures, Notes;
    std::exception_ptr Failure;
    bool Made = false;
  };
  // A maker for the pages made on another thread: set's settings, folder and pages.
  struct TPageWorker {};
  TWebMaker(const TWebMaker& set, TPageWorker);
  TMadePage MakePage(TWebPage& page);
  void WritePage(const TWebPage& page, TMadePage& made);
  void BeginPage(const TWebPage& page);
  void EndPage(const TWebPage& page);
  // Unflushed: the folder is a fresh one its caller flushes once before putting it in place.
  void WriteFile(const std::string& path, const std::string& text);

  std::string FFolder;
  const TWebMaker* FSet = nullptr;  // for a page worker, the maker whose pages it makes
  std::vector<std::unique_ptr<TWebPage>> FPages;
  int FInputCount = 0;
  std::string FData, FStyle, FScript;
  std::vector<TWebFileFailure> FFailures;
  std::vector<TWebFileFailure> FNotes;
};

// The head callback: meta lines, the shared scripts, the page's own script for plan and heating
// pages, the stylesheet link and the title.
void WritePageHead(TWebMaker& maker, TWebPage& page);
