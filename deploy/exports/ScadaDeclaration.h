#pragma once
// The SCADA declaration file: an IEC 61131-3 global variable declaration of every exported input,
// output, function block, time program, time action and event, with the addresses the generator
// assigned.
#include <string>
#include <vector>

#include "deploy/exports/ScadaFiles.h"
#include "deploy/exports/ScadaSources.h"

// The file's lines, top to bottom: the type blocks first needed, an empty line, "VAR_GLOBAL",
// "(*SCADA*)", the variables, "(*END_SCADA*)", "END_VAR".
std::vector<std::string> MakeScadaDeclarationLines(const TScadaSources& sources);
// Writes "oxr.exp" into the work folder and, with an export path, its ".exp" twin.
TScadaWriteResult ExportForReli_WAGO(const TScadaSources& sources, const std::string& workFolder,
                                     const std::string& exportPath, const std::string& homeFolder);
// "*)" would end the comment early.
std::string ScadaComment(std::string_view text);
