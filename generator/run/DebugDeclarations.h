#pragma once
// "deklar_debug.st": structured-text declarations that reproduce the generated program for a
// debugger: the two data spaces with their contents, the block code and pointer tables, the data
// structures of the main block types and one located variable per block of those types.
#include <string>
#include <string_view>

class GeneratorRun;

// The structure declarations, from "type" to "end_type", "\n" line ends.
std::string_view DebugDeclarationTypes();

// The whole text, "\n" line ends.
std::string DebugDeclarationsText(const GeneratorRun& run);

// Writes the file into the work folder; the caller decides whether the run writes it.
void WriteDebugDeclarations(GeneratorRun& run);
