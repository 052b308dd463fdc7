#pragma once
// Whether a program and table read from the controller are what it holds: a reply taken for the
// wrong request leaves bytes that the image's own check words do not match.
#include <cstdint>
#include <string>
#include <vector>

// Empty when the program (header first, byte 12's flag nibble cleared) and the table check;
// otherwise what did not: the header's length word, the header CRC, the code CRC ('G' and 'K'
// with a code area) or the check word of a table entry the image's directory names.
std::string ProgramImageFault(char cpu, const std::vector<uint8_t>& program, const std::vector<uint8_t>& table);
