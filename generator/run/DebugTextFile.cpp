/*
 * Converts a finished text to the form the work folder's files have and writes it, and flattens
 * names and comments so that they cannot break a row.
 */
#include "generator/run/DebugTextFile.h"

#include "generator/run/GeneratorRunState.h"
#include "generator/program/WorkFolderFile.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"

bool WriteDebugTextFile(GeneratorRun& run, const std::string& fileName, std::string_view text) {
  std::string crlf;
  // Room for one added CR per 16 characters; a text with shorter rows just makes the string grow.
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string error;
  if (WriteWorkFolderFile(run.WorkDir + "/" + fileName, Utf8ToAnsi(crlf).Text, &error, TFileAccess::OwnerOnly))
    return true;
  // The log line is converted to the ANSI code page as well.
  run.ConfigLogLine(Utf8ToAnsi(fileName + " cannot be written: " + error).Text + "\n");
  return false;
}

std::string OneRowText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}
