#pragma once
// The common alarm timing of a project.
#include <cstdint>

class TAlarm_Setup {
 public:
  TAlarm_Setup() = default;

  int32_t Length = 1;             // seconds
  int32_t Delay1 = 1;             // seconds
  int32_t Delay2 = 1;             // seconds
  int32_t CountOfFalseLogin = 3;  // failed code entries allowed
  int32_t DelayDepart = 1;        // seconds
  uint16_t ToAlarm = 5;           // minutes
};
