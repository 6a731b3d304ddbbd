#include "app/UserDialogs.h"

#include "app/help/HelpWindow.h"
#include "app/toolkit/InfoDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QStandardPaths>

namespace pixmetra {
namespace {

QStringList Patterns(const FilterEntry& entry)
{
    QStringList patterns;
    for (const std::string& p : DialogPatterns(entry))
        patterns << QString::fromStdString(p);
    return patterns;
}

// The user's picture folder (XDG_PICTURES_DIR of user-dirs.dirs) when it
// exists, else the home folder; never the current folder, which is wherever
// the program happened to be started.
QString FirstFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

}  // namespace

void DesktopDialogs::Warning(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

std::optional<QString> DesktopDialogs::OpenFile(QWidget* owner, const std::vector<FilterEntry>& filter)
{
    QFileDialog dialog(owner);
    dialog.setDirectory(m_lastFolder.isEmpty() ? FirstFolder() : m_lastFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is accepted too.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    QStringList names;
    for (const FilterEntry& entry : filter)
        names << QString::fromStdString(entry.name);
    dialog.setNameFilters(names);

    // Qt reads the patterns out of the shown name and would keep the "; "
    // separators in them, so set the real patterns on the model ourselves.
    auto applyPatterns = [&dialog, &filter, names](const QString& chosen) {
        const auto index = names.indexOf(chosen);
        if (index < 0)
            return;
        if (auto* model = dialog.findChild<QFileSystemModel*>()) {
            model->setNameFilters(Patterns(filter[std::size_t(index)]));
        }
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applyPatterns);
    if (!names.isEmpty()) {
        dialog.selectNameFilter(names.front());
        applyPatterns(names.front());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    m_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

std::optional<QString> DesktopDialogs::SaveFile(QWidget* owner, const QString& suggestedName, const QString& filter)
{
    const QString folder = m_lastFolder.isEmpty() ? QString() : m_lastFolder + '/';
    const QString chosen = QFileDialog::getSaveFileName(owner, QString(), folder + suggestedName, filter, nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void DesktopDialogs::RunInfoBox(QWidget* owner)
{
    CInfoDlg info(owner);
    info.exec();
}

void DesktopDialogs::ShowHelp(const QString& path)
{
    help::HelpWindow::Show(path);
}

QString DesktopDialogs::ProgramFolder()
{
    // The folder of the program file itself: /proc/self/exe, through the
    // link in bin/ and whatever the current folder is.
    return QCoreApplication::applicationDirPath();
}

}  // namespace pixmetra
