#include "app/toolkit/InfoDlg.h"

#include "app/toolkit/ResourceIcons.h"
#include "app/toolkit/TextFitting.h"
#include "res/Templates.h"

#include <QLabel>
#include <QPushButton>

namespace pixmetra {

CInfoDlg::CInfoDlg(QWidget* parent) : QDialog(parent)
{
    m_controls = DialogBuilder().Build(*this, res::InfoDialogTemplate());
    // A line longer than its place runs on to the right, within the box.
    for (QWidget* control : m_controls.controls) {
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->pixmap().isNull())
            FitWidestText(*label, {label->text()}, m_controls.controls);
    }
    setWindowIcon(ResourceIcon(res::IDI_APPLICATION));
    if (auto* ok = qobject_cast<QPushButton*>(m_controls.Control(res::ID_INFO_OK))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ok->setFocus();
    }
}

}  // namespace pixmetra
