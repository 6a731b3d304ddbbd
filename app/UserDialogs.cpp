#include "app/UserDialogs.h"

#include "app/help/HelpWindow.h"
#include "app/toolkit/InfoDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>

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

// Qt reads the patterns out of the shown name and would keep the "; "
// separators in them, so the real patterns go on the model. The entry shown
// first is the one at index shown.
void SetFilter(QFileDialog& dialog, const std::vector<FilterEntry>& filter, std::size_t shown = 0)
{
    QStringList names;
    for (const FilterEntry& entry : filter)
        names << QString::fromStdString(entry.name);
    dialog.setNameFilters(names);
    auto applyPatterns = [&dialog, filter, names](const QString& chosen) {
        const auto index = names.indexOf(chosen);
        if (index < 0)
            return;
        if (auto* model = dialog.findChild<QFileSystemModel*>()) {
            model->setNameFilters(Patterns(filter[std::size_t(index)]));
        }
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applyPatterns);
    if (!names.isEmpty()) {
        const QString first = names.value(qsizetype(shown), names.front());
        dialog.selectNameFilter(first);
        applyPatterns(first);
    }
}

// The form's filter lists its three historic formats first and every
// format it reads second; a set of photos wants the second.
constexpr std::size_t kEveryPictureEntry = 1;

// QFileDialog opens a marked folder on "Öffnen"; this one takes it, so that
// one dialog chooses pictures or a whole folder.
class SetDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const bool allThere = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString& path) {
            return QFileInfo::exists(path);
        });
        if (allThere)
            QDialog::accept();
        else
            QFileDialog::accept();  // says what is missing
    }
};

}  // namespace

void DesktopDialogs::Warning(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

bool DesktopDialogs::Confirm(QWidget* owner, const QString& caption, const QString& text, const QString& action)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
    QPushButton* chosen = box.addButton(action, QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton("Abbrechen", QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == chosen;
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
    SetFilter(dialog, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    m_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

std::vector<QString> DesktopDialogs::ChoosePrintCheckSet(QWidget* owner, const std::vector<FilterEntry>& filter)
{
    SetDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Druckprüfung: Bilder oder einen Ordner wählen"));
    dialog.setDirectory(m_lastFolder.isEmpty() ? FirstFolder() : m_lastFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetFilter(dialog, filter, kEveryPictureEntry);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    m_lastFolder = QFileInfo(chosen.front()).absolutePath();
    return {chosen.begin(), chosen.end()};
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

std::optional<QString> DesktopDialogs::ChooseFolder(QWidget* owner, const QString& caption)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, caption, m_lastFolder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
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

void DesktopDialogs::ShowHelpPage(const QString& path, const QString& page)
{
    help::HelpWindow::Show(path, page);
}

QString DesktopDialogs::ProgramFolder()
{
    // The folder of the program file itself: /proc/self/exe, through the
    // link in bin/ and whatever the current folder is.
    return QCoreApplication::applicationDirPath();
}

}  // namespace pixmetra
