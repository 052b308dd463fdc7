/*
 * Supplies the two ends of an HTML export, between which the caller puts its own content. The head
 * opens the body and font tags that the tail closes, so the two are used, and changed, together.
 */
#include "deploy/exports/ExportHtml.h"

#include "common/MakerWebSite.h"
#include "deploy/web/WebText.h"
#include "platform/IniFile.h"

std::string ExportHtmlHead(const TMemIniFile* ini, TExportCellAlign align, const std::string& title) {
  // Without settings the font is Arial in size 2, the same values that stand in for missing keys.
  const std::string font = ini ? ini->ReadString("HTML", "Font", "Arial") : "Arial";
  const int size = ini ? ini->ReadInteger("HTML", "Size", 2) : 2;
  std::string h;
  auto line = [&](const std::string& l) { h += l + "\r\n"; };
  line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  line("<html>");
  line("  <head>");
  line("  <meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">");
  line(std::string("  <meta name=\"generator\" content=\"OXR, ") + kMakerWebHost + "\">");
  line("  <title>" + EscapeHtmlText(title) + "</title>");
  line("  <style type=\"text/css\">");
  line("  <!--");
  line("  TD {");
  // Centred cells get a fixed width; left-aligned ones set none, so long captions can take the
  // room they need.
  if (align == TExportCellAlign::Centre) {
    line("    text-align:center;");
    line("    width:65px;");
  } else {
    line("    text-align:left;");
  }
  line("  };");
  line("  TABLE {");
  line("    page-break-after:always;");
  line("  };");
  line("  //-->");
  line("  </style>");
  line("  </head>");
  line("  <body> <font face='" + EscapeHtmlText(font) + "' size='" + std::to_string(size) + "'>");
  return h;
}

std::string ExportHtmlTail() { return "  </font></body>\r\n</html>\r\n"; }
