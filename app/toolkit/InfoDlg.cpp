#include "app/toolkit/InfoDlg.h"

#include "app/toolkit/ResourceIcons.h"
#include "res/Templates.h"

#include <QPushButton>

namespace pixmetra {

CInfoDlg::CInfoDlg(QWidget* parent) : QDialog(parent)
{
    m_controls = DialogBuilder().Build(*this, res::InfoDialogTemplate());
    setWindowIcon(ResourceIcon(res::IDI_APPLICATION));
    if (auto* ok = qobject_cast<QPushButton*>(m_controls.Control(res::ID_INFO_OK))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ok->setFocus();
    }
}

}  // namespace pixmetra
