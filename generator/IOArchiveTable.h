#pragma once
// The IO archive table of the controller image, from the project's archive set-up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GeneratorRun;

// The 977 bytes: the header with its state 1, then the 24 slots.
std::vector<uint8_t> MakeIOArchiveTable(GeneratorRun& run, const std::function<void(const std::string&)>& warn);
