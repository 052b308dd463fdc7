/*
 * Target of the include in Pass.cpp, with no includes itself.
 */
#pragma once
int Sequence();
