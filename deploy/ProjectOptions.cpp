/*
 * Moves the project options between their record and the places they are kept in: the project's
 * ini file, a second ini file for the HTML, CSV and ODS settings, a description file beside the
 * project, and the company picture in the project folder. LoadProjectOptions fills gaps with
 * defaults and limits numbers; StoreProjectOptions applies the same limits again, since the record
 * may have been edited in between. Values go into the ini objects first, and both files are saved
 * last.
 */
#include "deploy/ProjectOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "common/FileNames.h"
#include "common/MakerWebSite.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {

// Any number other than 0 counts as set.
bool Flag(const TMemIniFile& ini, const char* section, const char* key, int def) {
  return ini.ReadInteger(section, key, def) != 0;
}

// Limits a version part to 16 bits: 70000 becomes 65535 and -1 becomes 0.
int Clamp16(int v) { return std::clamp(v, 0, 65535); }

// Callers append a bare file name to this directly, so the result has to keep its closing
// separator.
std::string Folder(const TMemIniFile& project) { return ExtractFilePath(project.FileName()); }

}  // namespace

std::string ProjectInfoFileName(const std::string& projectFile) { return ChangeFileExt(projectFile, ".info"); }

// The whole text must be one number once outer blanks are gone: " 800 " gives 800, while "800px",
// "+800", an empty text and a number too big for int give def. The size itself is not limited, so
// "-5" gives -5.
int PlanSizeFromText(const std::string& text, int def) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  const auto [end, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && end == e && b != e ? v : def;
}

// A name of blanks and tabs alone counts as empty.
bool ProjectOptionsCanClose(const TProjectOptions& o) {
  return o.Name.find_first_not_of(" \t") != std::string::npos;
}

TProjectOptions LoadProjectOptions(const TMemIniFile& p, const TMemIniFile& g) {
  TProjectOptions o;
  o.Name = p.ReadString("SETUP", "NAME", "");
  o.FullUseUsedObject = Flag(p, "SETUP", "FullUseUsedObject", 1);
  // The sizes are kept as text, as an edit field would hold them, and become numbers again only in
  // StoreProjectOptions.
  o.PlanWidth = std::to_string(p.ReadInteger("SETUP", "PlanWidth", 800));
  o.PlanHeight = std::to_string(p.ReadInteger("SETUP", "PlanHeight", 600));
  o.Major = Clamp16(p.ReadInteger("SETUP", "Major", 0));
  o.Minor = Clamp16(p.ReadInteger("SETUP", "Minor", 0));
  o.Release = Clamp16(p.ReadInteger("SETUP", "Release", 0));
  o.AutoIncrement = Flag(p, "SETUP", "AutoIncrement", 0);
  o.ExportForVisualization = Flag(p, "SETUP", "ExportForVisualization", 1);
  o.VisualExportPath = p.ReadString("SETUP", "VisualExportPath", "");
  o.ExportSelected = Flag(p, "SETUP", "ExportSelected", 1);
  o.IMExtended = Flag(p, "SETUP", "IMExtended", 1);
  o.UseCRCForExportFiles = Flag(p, "SETUP", "UseCRCForExportFiles", 0);
  o.ExportEventsMap = Flag(p, "SETUP", "ExportEventsMap", 0);
  o.CompanyInMenu = Flag(p, "WWW", "CompanyInMenu", 1);
  o.CompanyIMGInMenu = Flag(p, "WWW", "CompanyIMGInMenu", 1);
  o.CompanyName = p.ReadString("WWW", "CompanyName", "");
  o.CompanyHREF = p.ReadString("WWW", "CompanyHREF", "");
  o.CompanyImageFile = p.ReadString("WWW", "CompanyImageFile", "");
  o.CreateHeating = Flag(p, "HRES", "CreateHeating", 1);
  o.CreateAlarm = Flag(p, "HRES", "CreateAlarm", 1);
  o.CreateEvents = Flag(p, "HRES", "CreateEvents", 1);
  o.CreateUser = Flag(p, "HRES", "CreateUser", 0);
  o.Links = {p.ReadString("HRES", "LINK1", kMakerWebSite), p.ReadString("HRES", "LINK2", ""),
             p.ReadString("HRES", "LINK3", "")};
  o.LinkCaptions = {p.ReadString("HRES", "LINK1C", "ORVAN"), p.ReadString("HRES", "LINK2C", ""),
                    p.ReadString("HRES", "LINK3C", "")};
  o.HtmlFont = g.ReadString("HTML", "Font", "Arial");
  o.HtmlSize = std::clamp(g.ReadInteger("HTML", "Size", 2), 1, 7);
  o.CsvSeparator = g.ReadString("CSV", "Separator", ",");
  o.OdsDefaultFormat = Flag(g, "ODS", "UseDefaultFormat", 1);
  std::string info;
  // A description file that is missing or cannot be read leaves the description empty and is not
  // reported.
  if (!p.FileName().empty() && ReadWholeFile(ProjectInfoFileName(p.FileName()), info) == TReadResult::Ok) {
    for (size_t at; (at = info.find("\r\n")) != std::string::npos;) info.replace(at, 2, "\n");
    // Takes off just the one line end that storing adds, so line ends the user put at the close of
    // the text survive: "a\nb" is stored as "a\r\nb\r\n" and read back as "a\nb".
    if (!info.empty() && info.back() == '\n') info.pop_back();
    o.Description = info;
  }
  return o;
}

// A failure does not stop the work: every later step is still tried, so some parts can be stored
// while the result says false.
TOptionsStoreResult StoreProjectOptions(TMemIniFile& p, TMemIniFile& g, const TProjectOptions& o) {
  TOptionsStoreResult r;
  auto fail = [&](const std::string& file, const std::string& why) {
    // Keeps the first failure's text; later ones only leave Ok false.
    if (r.Ok) r.Failure = file + ": " + why;
    r.Ok = false;
  };
  auto flag = [](bool b) { return b ? 1 : 0; };
  p.WriteString("SETUP", "NAME", o.Name);
  p.WriteInteger("SETUP", "FullUseUsedObject", flag(o.FullUseUsedObject));
  p.WriteInteger("SETUP", "ExportForVisualization", flag(o.ExportForVisualization));
  p.WriteInteger("SETUP", "IMExtended", flag(o.IMExtended));
  p.WriteInteger("SETUP", "ExportSelected", flag(o.ExportSelected));
  p.WriteString("SETUP", "VisualExportPath", o.VisualExportPath);
  p.WriteInteger("SETUP", "UseCRCForExportFiles", flag(o.UseCRCForExportFiles));
  p.WriteInteger("SETUP", "ExportEventsMap", flag(o.ExportEventsMap));
  // The fallbacks have to match the defaults in LoadProjectOptions, so that an unreadable size and
  // a missing key mean the same.
  p.WriteInteger("SETUP", "PlanWidth", PlanSizeFromText(o.PlanWidth, 800));
  p.WriteInteger("SETUP", "PlanHeight", PlanSizeFromText(o.PlanHeight, 600));
  p.WriteInteger("SETUP", "Major", Clamp16(o.Major));
  p.WriteInteger("SETUP", "Minor", Clamp16(o.Minor));
  p.WriteInteger("SETUP", "Release", Clamp16(o.Release));
  p.WriteInteger("SETUP", "AutoIncrement", flag(o.AutoIncrement));
  p.WriteInteger("WWW", "CompanyInMenu", flag(o.CompanyInMenu));
  p.WriteInteger("WWW", "CompanyIMGInMenu", flag(o.CompanyIMGInMenu));
  p.WriteString("WWW", "CompanyName", o.CompanyName);
  p.WriteString("WWW", "CompanyHREF", o.CompanyHREF);
  p.WriteInteger("HRES", "CreateHeating", flag(o.CreateHeating));
  p.WriteInteger("HRES", "CreateAlarm", flag(o.CreateAlarm));
  p.WriteInteger("HRES", "CreateUser", flag(o.CreateUser));
  p.WriteInteger("HRES", "CreateEvents", flag(o.CreateEvents));
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    p.WriteString("HRES", "LINK" + n, o.Links[static_cast<size_t>(i)]);
    p.WriteString("HRES", "LINK" + n + "C", o.LinkCaptions[static_cast<size_t>(i)]);
  }

  // The CompanyImageFile key is written only in this block; without PictureChanged, a different
  // name in the record has no effect on the file.
  if (o.PictureChanged) {
    const std::string folder = Folder(p);
    // Read before the key is overwritten below, as it is the only trace of which file to remove.
    const std::string old = p.ReadString("WWW", "CompanyImageFile", "");
    std::string stored;
    // An empty source means the picture is taken away: stored stays empty, the old file is removed
    // and the key is cleared.
    if (!o.PictureSource.empty()) {
      const std::string name = ExtractFileName(o.PictureSource);
      const std::string target = folder + name;
      std::error_code ec;
      // True when the chosen picture already is the file in the project folder, which then needs
      // no copy. A target that does not exist yet gives false, so the picture is copied.
      const bool same = std::filesystem::equivalent(o.PictureSource, target, ec);
      std::string bytes, error;
      if (same) {
        stored = name;
      } else if (ReadWholeFile(o.PictureSource, bytes) != TReadResult::Ok) {
        fail(o.PictureSource, "the picture cannot be read");
      } else if (!WriteFileAtomic(target, bytes, &error)) {
        fail(target, error);
      } else {
        stored = name;
      }
    }
    // The old picture goes only once the new one is in place, and never the new one itself; a key
    // that names no plain file in the project folder is never deleted.
    const bool copied = o.PictureSource.empty() || !stored.empty();
    if (copied) {
      if (!old.empty() && old != stored && IsPlainFileName(old)) {
        std::error_code rc;
        std::filesystem::remove(folder + old, rc);
      }
      p.WriteString("WWW", "CompanyImageFile", stored);
    }
  }

  g.WriteString("CSV", "Separator", o.CsvSeparator);
  g.WriteString("HTML", "Font", o.HtmlFont);
  g.WriteInteger("HTML", "Size", std::clamp(o.HtmlSize, 1, 7));
  g.WriteInteger("ODS", "UseDefaultFormat", flag(o.OdsDefaultFormat));

  // Without a file name there is no place for the description, so it is not stored.
  if (!p.FileName().empty()) {
    std::string info = o.Description;
    std::string crlf;
    for (char c : info) {
      if (c == '\n') crlf += "\r\n";
      else crlf += c;
    }
    // An empty description gets no line end and is written as an empty file, which replaces an
    // earlier text.
    if (!crlf.empty()) crlf += "\r\n";
    std::string error;
    const std::string infoFile = ProjectInfoFileName(p.FileName());
    if (!WriteFileAtomic(infoFile, crlf, &error)) fail(infoFile, error);
  }
  // Both files are saved even if one fails. When both do and nothing failed before, Failure names
  // this one.
  if (!g.UpdateFile()) fail(g.FileName(), g.LastErrorText());
  if (!p.UpdateFile()) fail(p.FileName(), p.LastErrorText());
  return r;
}
