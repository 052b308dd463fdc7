/*
 * Includes nothing itself; Beta's dependency on Alpha sits in its source.
 */
#pragma once
int Beta();
