// Mode "Papiergrösse und Pixel": a picture of known pixel counts on paper of
// known size, with the options keep proportions, accept borders and turn
// the paper.
#pragma once

#include "calculator/CalculatorRecord.h"

namespace pixmetra {

// Turns the working paper to the picture's orientation; true when turned.
bool MatchPaperOrientation(CalculatorRecord& record, int pixelsH, int pixelsV, double paperH, double paperV);

// The fit up to and including the option rules; false when a paper side or
// a pixel count is 0. The preview and the form writes are the caller's.
bool FitOntoPaper(CalculatorRecord& record);

}  // namespace pixmetra
