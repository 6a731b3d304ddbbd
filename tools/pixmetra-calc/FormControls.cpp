#include "tools/pixmetra-calc/FormControls.h"

#include <utility>

namespace pixmetra::cli {

void CommandLineForm::UpdateData(bool save)
{
    if (!save) {
        WriteRecord(m_record, m_controls);
        return;
    }
    std::optional<TransferFailure> failure = ReadRecord(m_record, m_controls);
    if (failure && !readFailure)
        readFailure = std::move(failure);
}

}  // namespace pixmetra::cli
