/*
 * Makes unit Alpha depend on Beta, one half of the circle.
 */
#pragma once
#include "generator/program/Beta.h"

int Alpha();
