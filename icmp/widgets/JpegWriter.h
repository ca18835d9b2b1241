#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// JPEG pictures through libjpeg, at the library's default quality (75).

// Compresses 8-bit RGB pixels (width * 3 bytes a row, rows `stride` bytes
// apart) to JPEG file bytes. A picture the library refuses (no pixels, or
// larger than JPEG allows) raises "Unable to make the JPEG picture !" with
// the reason after CR LF, in the player's language (the library's own reason
// as the library says it).
std::string EncodeJpeg(const uint8_t* rgb, int width, int height, size_t stride);

// Compresses and writes the picture; the file is replaced whole or not at
// all ("Could not write file: " + path).
void WriteJpegFile(const std::string& path, const uint8_t* rgb, int width, int height, size_t stride);
