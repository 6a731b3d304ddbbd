// Dialog 102 built for a test, with the builder's own widgets throughout.
#pragma once

#include "app/toolkit/DialogBuilder.h"
#include "res/Templates.h"

#include <QDialog>

#include <memory>

namespace pixmetra::test {

struct BuiltMainDialog {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    BuiltDialog built = DialogBuilder().Build(*dialog, res::MainDialogTemplate());
};

}  // namespace pixmetra::test
