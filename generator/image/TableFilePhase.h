#pragma once
// The run's table-file phase: the controller table file in the work folder rewritten with the
// entries the generated program owns, one dump file per owned entry. On-line runs only.
class GeneratorRun;

// True when the table file was rewritten and saved; false (the run's result cleared, the reason
// reported, the file as it was) otherwise.
bool WriteControllerTable(GeneratorRun& run);
