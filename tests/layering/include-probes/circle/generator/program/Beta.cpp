/*
 * Closes the circle: Beta's source includes Alpha.h, which includes Beta.h.
 */
#include "generator/program/Beta.h"
#include "generator/program/Alpha.h"

int Beta() { return Alpha(); }
