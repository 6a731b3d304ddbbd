// Several prints in one call: onto sheets of a page (a PDF or a printer),
// or as files for a photo lab, from the pictures given or an order file.
#pragma once

#include "tools/pixmetra-calc/Options.h"
#include "tools/pixmetra-print/PrintOptions.h"

#include <functional>
#include <string>

namespace pixmetra::cli {

// subject, reason, whether the subject is a file
using Complaint = std::function<void(const std::string&, const std::string&, bool)>;

// The exit status: 0 every print made, 1 a print that cannot be made (named).
int RunSeveral(const Arguments& args, const PrintArguments& print, const Complaint& complain);

}  // namespace pixmetra::cli
