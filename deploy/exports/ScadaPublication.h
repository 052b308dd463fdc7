#pragma once
// The SCADA publication file: one variable a line with its name, area, address form, byte address,
// optional bit, type and direction.
#include <string>
#include <vector>

#include "deploy/exports/ScadaFiles.h"
#include "deploy/exports/ScadaSources.h"

std::vector<std::string> MakeScadaPublicationLines(const TScadaSources& sources);
// Writes "oxr.pub" into the work folder and, with an export path, its ".pub" twin.
TScadaWriteResult ExportForReli_PUB(const TScadaSources& sources, const std::string& workFolder,
                                    const std::string& exportPath, const std::string& homeFolder);
