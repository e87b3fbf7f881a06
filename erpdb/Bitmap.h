#pragma once
// Company logos for the demo database: small Windows bitmap files (BMP, 24 bits per pixel,
// bottom-up rows) drawn in code, stored whole in TARBO_FIS.EMPRESA.LOGOTIPO.
#include <cstdint>
#include <string>

namespace erpdb {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A white picture with a band of `band` colour at the top and bottom and `initials`
// (letters A-Z, at most four) drawn as blocks in the band colour, centred.
// Returns the bytes of a complete .bmp file.
std::string MakeLogoBmp(const std::string& initials, Rgb band, int width = 200, int height = 80);

}  // namespace erpdb
