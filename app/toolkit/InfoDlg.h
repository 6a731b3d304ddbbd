// The Info box: program name, version, maker and a line on what the program
// is, its licence and where its source lives, beside the application icon.
// OK, Escape and the close box end it; whoever opens it calls exec().
#pragma once

#include "app/toolkit/DialogBuilder.h"

#include <QDialog>

namespace pixmetra {

class CInfoDlg : public QDialog {
    Q_OBJECT

public:
    explicit CInfoDlg(QWidget* parent = nullptr);

    const BuiltDialog& Controls() const { return m_controls; }

private:
    BuiltDialog m_controls;
};

}  // namespace pixmetra
