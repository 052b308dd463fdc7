#pragma once
// Firmware files of the bus units: a 64-byte header before an Intel-HEX payload, and the
// conversion of that payload into the binary image that is flashed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t FirmwareHeaderSize = 64;
using TFirmwareHeader = std::array<uint8_t, FirmwareHeaderSize>;

// Copies the header into *header and writes the payload to targetPath. False when the header is
// null, the source is missing, shorter than a header, its header length (offset 2) is not 64, or
// its payload length (offset 44) exceeds what follows the header; the target is then not touched.
bool StripFirmwareHeader(const std::string& sourcePath, const std::string& targetPath, TFirmwareHeader* header);

// Converts Intel-HEX text into a binary image of addresses 0 to the highest one written, bytes that
// no data record writes reading 0xFF. Only data records (type 00) are taken. False, with the
// binary file untouched, when the file is missing, a record is malformed, its checksum does not
// match, or its data run beyond address 0xFFFF.
bool IntelHexToBinary(const std::string& hexPath, const std::string& binaryPath);
// The same conversion in memory; image is empty after a failure.
bool IntelHexTextToImage(std::string_view text, std::string& image);
