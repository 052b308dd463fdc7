/*
 * Makes a file under passes depend on one under run.
 */
#include "generator/run/Sequence.h"

int Pass() { return Sequence(); }
