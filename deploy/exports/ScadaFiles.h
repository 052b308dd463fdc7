#pragma once
// Writing an export's lines: in the system code page, each line ended by CR LF, through a
// temporary file; into the generator's work folder (without a flush: remade by every export) and,
// when the project names one, beside the export path with the file's own extension (flushed).
#include <string>
#include <vector>

class TGlobalTextProvider;

struct TScadaWriteResult {
  bool Ok = true;
  std::vector<std::string> Written;   // the files written
  std::vector<std::string> Failures;  // "file: reason"
};

// The lines as the file holds them.
std::string ScadaFileText(const std::vector<std::string>& lines);
// workFolder + fileName, then, when exportPath is not empty, exportPath with its extension replaced
// by extension. An export path outside homeFolder (after resolving ".." and links) is not written
// and reported; an empty homeFolder allows any path. The reasons are the texts' (English without).
TScadaWriteResult WriteScadaFiles(const std::vector<std::string>& lines, const std::string& workFolder,
                                  const std::string& fileName, const std::string& exportPath,
                                  const std::string& extension, const std::string& homeFolder,
                                  TGlobalTextProvider* texts = nullptr);
// Why the two copies beside exportPath could not be written, empty when they can (or when there is
// no export path): outside homeFolder, a folder of that name, or no folder there that takes them.
// Nothing is created.
std::string ScadaExportPathProblem(const std::string& exportPath, const std::string& homeFolder,
                                   TGlobalTextProvider* texts = nullptr);
// The user's home folder ($HOME), the only place an export path may point into.
std::string ScadaHomeFolder();
