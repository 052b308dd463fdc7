#pragma once
// The on-line run's closing files: the compile into the controller image, then the controller
// table file.
class GeneratorRun;

// True when both files were written; a failure of either clears the run's result.
bool CloseProgram(GeneratorRun& run);
