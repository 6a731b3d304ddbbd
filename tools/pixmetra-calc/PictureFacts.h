// pixmetra-calc FILE... without a mode: what each picture is and how large
// it prints at the usual resolutions.
#pragma once

#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/OutputFormats.h"

#include <string>

namespace pixmetra::cli {

std::string FactsRows(const PictureFile& file, const PicturePixels& pixels);
std::string FactsCsvHeader();
std::string FactsCsvRow(const PictureFile& file, const PicturePixels& pixels);
std::string FactsJson(const PictureFile& file, const PicturePixels& pixels);

}  // namespace pixmetra::cli
