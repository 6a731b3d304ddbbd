#include "tools/pixmetra-calc/FormControls.h"

#include "calculator/Transfer.h"

namespace pixmetra::cli {

void CommandLineForm::UpdateData(bool save)
{
    if (save) {
        ReadRecord(record_, controls_);
    } else {
        WriteRecord(record_, controls_);
    }
}

}  // namespace pixmetra::cli
