#pragma once
// The run's compile phase: the program built in memory goes into the controller image in the work
// folder. On-line runs only.
class GeneratorRun;

// True when the image was compiled and saved; false (the run's result cleared, the reason
// reported, the image file as it was) otherwise.
bool CompileProgramImage(GeneratorRun& run);
