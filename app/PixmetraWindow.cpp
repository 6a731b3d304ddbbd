#include "app/PixmetraWindow.h"

#include "app/PaperPresetMenu.h"
#include "app/PictureDrop.h"
#include "app/RatingMarks.h"
#include "app/WidestResultTexts.h"
#include "app/WindowPlacement.h"
#include "app/print/PrintCommands.h"
#include "app/printcheck/PrintCheckWindow.h"
#include "app/sheetwindow/SheetWindow.h"
#include "app/toolkit/ControlPlacement.h"
#include "app/toolkit/RadioButtons.h"
#include "app/toolkit/ResourceIcons.h"
#include "app/toolkit/TextFitting.h"
#include "app/toolkit/WidgetControlAccess.h"
#include "calculator/Texts.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "res/Templates.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <utility>

namespace pixmetra {
namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

}  // namespace

PixmetraWindow::PixmetraWindow(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    const DialogBuilder builder([this](const res::ControlTemplate& control, QWidget& client) -> QWidget* {
        if (control.id != res::IDC_PICTURE)
            return nullptr;
        m_picture = new CAnimatedPicture(&client);
        return m_picture;
    });
    m_built = builder.Build(*this, res::MainDialogTemplate());
    MatchPictureCanvasToButtons();
    for (const WidestResultText& widest : WidestResultTexts()) {
        if (auto* label = qobject_cast<QLabel*>(Control(widest.id)))
            FitWidestText(*label, widest.texts, m_built.controls);
    }
    m_controls = std::make_unique<WidgetControlAccess>(m_built);
    m_ratedControls =
        new RatingMarks(*m_controls, *Control(res::IDC_RESOLUTION_H_TEXT), *Control(res::IDC_RESOLUTION_V_TEXT));
    m_dlg = std::make_unique<CPixmetraDlg>(static_cast<DialogToolkit&>(*this), *m_picture);
    ConnectCommands();
    new PictureDrop(
        *this, [this] { return Control(res::IDC_CHOOSE_IMAGE)->isEnabled(); },
        [this](const QByteArray& path) { TakePicture(path.toStdString()); },
        [this](const std::vector<std::string>& paths) { OpenPrintCheck(paths); });
    new PaperPresetMenu(*qobject_cast<QLineEdit*>(Control(res::IDC_PAPER_H)),
                        *qobject_cast<QLineEdit*>(Control(res::IDC_PAPER_V)),
                        [this] { return PictureIsLandscape(*m_controls); });
    m_dlg->OnInitDialog();
    if (QWidget* first = Control(res::IDC_MODE))
        first->setFocus();
}

PixmetraWindow::~PixmetraWindow() = default;

CPixmetraDlg& PixmetraWindow::Dialog()
{
    RunStartSteps();
    return *m_dlg;
}

CAnimatedPicture& PixmetraWindow::Picture()
{
    RunStartSteps();
    return *m_picture;
}

PrintCommands& PixmetraWindow::Printing()
{
    if (!m_print) {
        m_print = std::make_unique<PrintCommands>(*this, m_dialogs, *m_built.commandsById.at(res::ID_MENU_PRINT),
                                                  *m_built.commandsById.at(res::ID_MENU_PRINT_PREVIEW),
                                                  *m_built.commandsById.at(res::ID_MENU_PRINT_SETUP));
        m_print->SetLoadedFile([this] { return m_picture->LoadedFile(); });
    }
    return *m_print;
}

void PixmetraWindow::AfterFirstPaint(std::function<void()> step)
{
    if (m_painted) {
        step();
        return;
    }
    m_startStep = std::move(step);
}

void PixmetraWindow::RunStartSteps()
{
    if (std::function<void()> step = std::exchange(m_startStep, nullptr))
        step();
}

void PixmetraWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // Once this paint has reached the screen.
    QTimer::singleShot(0, this, [this] { RunStartSteps(); });
}

PrintCheckWindow* PixmetraWindow::OpenPrintCheck(const std::vector<std::string>& paths)
{
    auto* check = new PrintCheckWindow(
        paths, m_dialogs, [this](const std::string& path) { return TakePicture(path); }, this);
    check->SetOpenSheets([this](const std::vector<std::string>& chosen, const std::string& paper, int fit) {
        SheetWindow* sheets = OpenSheets(chosen);
        for (int row = 0; row < int(chosen.size()); ++row) {
            sheets->SetPaper(row, QString::fromStdString(paper));
            sheets->SetFit(row, fit);
        }
    });
    ShowOwnWindow(*check);
    return check;
}

SheetWindow* PixmetraWindow::OpenSheets(const std::vector<std::string>& paths)
{
    auto* sheets = new SheetWindow(paths, m_dialogs, this);
    ShowOwnWindow(*sheets);
    return sheets;
}

void PixmetraWindow::ShowOwnWindow(QWidget& window)
{
    // A window of its own: on the form's screen, inside it at any scale, and
    // centred rather than where the window manager drops a new window.
    window.show();
    if (const QScreen* here = screen()) {
        const QSize room = here->availableGeometry().size() * 8 / 10;
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSizeHint()));
        CentreOnScreen(window, *here);
    }
    window.raise();
    window.activateWindow();
}

void PixmetraWindow::ChoosePrintCheck()
{
    const std::vector<QString> chosen = m_dialogs.ChoosePrintCheckSet(this, ParseFileFilter(ImageFilter()));
    if (chosen.empty())
        return;
    std::vector<std::string> paths;
    for (const QString& path : chosen)
        paths.push_back(QFile::encodeName(path).toStdString());
    OpenPrintCheck(paths);
}

bool PixmetraWindow::TakePicture(const std::string& path)
{
    // The form takes a picture only while "Bild wählen" is offered.
    if (!Control(res::IDC_CHOOSE_IMAGE)->isEnabled())
        return false;
    RunStartSteps();
    m_dlg->OnImageDropped(path);
    Printing().AfterCommand(unsigned(res::IDC_CHOOSE_IMAGE), *m_dlg);
    return true;
}

void PixmetraWindow::OpenAtStart(const QString& path)
{
    auto* mode = qobject_cast<QComboBox*>(Control(res::IDC_MODE));
    mode->setCurrentIndex(mode->findText(Text(kModePaperAndPixels)));
    RunStartSteps();
    m_dlg->OnCommand(res::IDC_APPLY_MODE);
    // The file dialog hands over full paths.
    m_dlg->OnImageDropped(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
}

void PixmetraWindow::ConnectCommands()
{
    for (int id : {res::IDC_APPLY_MODE, res::IDC_CALCULATE, res::IDC_CHOOSE_IMAGE, res::IDC_KEEP_ASPECT}) {
        auto* button = qobject_cast<QAbstractButton*>(Control(id));
        connect(button, &QAbstractButton::clicked, this, [this, id] { RunCommand(unsigned(id)); });
    }
    for (const auto& entry : m_built.commandsById) {
        const unsigned command = unsigned(entry.first);
        QAction* const action = entry.second;
        if (command == res::ID_MENU_PRINT || command == res::ID_MENU_PRINT_PREVIEW ||
            command == res::ID_MENU_PRINT_SETUP) {
            // The print commands' own, once they are made; a command that
            // comes before makes them and goes to them.
            connect(action, &QAction::triggered, this, [this, action] {
                if (m_print)
                    return;
                Printing();
                action->trigger();
            });
            continue;
        }
        if (command == res::ID_MENU_PRINT_CHECK) {
            connect(action, &QAction::triggered, this, [this] { ChoosePrintCheck(); });
            continue;
        }
        if (command == res::ID_MENU_SHEETS) {
            connect(action, &QAction::triggered, this, [this] { OpenSheets({}); });
            continue;
        }
        connect(action, &QAction::triggered, this, [this, command] {
            RunStartSteps();
            // "Beenden" is not the dialog's: it ends the window like Cancel.
            if (!m_dlg->OnCommand(command) && command == ID_APP_EXIT)
                reject();
        });
    }
    // F1 for the help and F10 for the menu bar, as in other desktop
    // programs; Alt and the access letters are the menu bar's own.
    if (QAction* help = m_built.Command(ID_MENU_HELP))
        help->setShortcut(QKeySequence::HelpContents);
    if (QMenuBar* bar = m_built.menuBar; bar != nullptr && !bar->actions().isEmpty()) {
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
        connect(f10, &QShortcut::activated, bar, [bar] { bar->setActiveAction(bar->actions().front()); });
    }
}

void PixmetraWindow::RunCommand(unsigned id)
{
    RunStartSteps();
    m_dlg->OnCommand(id);
    Printing().AfterCommand(id, *m_dlg);
}

// Either Enter key, with any modifier, presses a focused push button and
// otherwise sends the default command, which does nothing; QDialog would
// press a default button instead.
void PixmetraWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        if (button->isEnabled())
            button->click();
        return;
    }
    RunStartSteps();
    m_dlg->OnCommand(IDOK);
}

// The start animation's desk is transparent and shows the picture control's
// background: the button colour it clears to, from the first frame on,
// rather than the window colour a fresh canvas has.
void PixmetraWindow::MatchPictureCanvasToButtons()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    m_picture->setPalette(colours);
}

void PixmetraWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        MatchPictureCanvasToButtons();
}

// Placed before it is first shown, so that the window manager is told the
// position with the window rather than choosing one of its own.
void PixmetraWindow::setVisible(bool visible)
{
    if (visible && !m_placed)
        PlaceOnScreen();
    QDialog::setVisible(visible);
}

void PixmetraWindow::PlaceOnScreen()
{
    m_placed = true;
    m_screen = OpeningScreen(*this);
    if (m_screen == nullptr)
        return;
    CentreOnScreen(*this, *m_screen);
    // Looked at every 20 ms until the framed window stands centred, for at
    // most ten seconds: the frame comes late on a busy machine, and a window
    // manager may first put the window where it likes. A platform without
    // frames never gets one.
    m_frameWatch = new QTimer(this);
    connect(m_frameWatch, &QTimer::timeout, this, [this] {
        if (m_screen == nullptr || ++m_frameChecks >= 500) {
            m_frameWatch->stop();
            return;
        }
        if (frameGeometry() != geometry()) {
            if (IsCentredOnScreen(*this, *m_screen)) {
                m_frameWatch->stop();
                return;
            }
            CentreOnScreen(*this, *m_screen);
        } else if (m_frameChecks % 25 == 0) {
            // Qt learns the frame only when the window moves: a frame the
            // window manager added after Qt last looked stays unknown, so
            // move a pixel, and back on the next look.
            move(pos() + QPoint(1, 0));
        } else if (m_frameChecks % 25 == 1) {
            CentreOnScreen(*this, *m_screen);
        }
    });
    m_frameWatch->start(20);
}

bool PixmetraWindow::focusNextPrevChild(bool next)
{
    QWidget* target = NextTabStop(m_built.controls, focusWidget(), next);
    if (target == nullptr)
        return QDialog::focusNextPrevChild(next);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

ControlAccess& PixmetraWindow::Controls()
{
    return *m_ratedControls;
}

void PixmetraWindow::ReportTransferFailure(int id, const std::string& prompt)
{
    m_dialogs.Warning(this, QCoreApplication::applicationName(), Text(prompt));
    QWidget* control = Control(id);
    if (control == nullptr)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void PixmetraWindow::EnableWindow(int id, bool enable)
{
    if (QWidget* control = Control(id))
        control->setEnabled(enable);
}

void PixmetraWindow::MoveWindow(int id, int left, int top, int width, int height)
{
    if (QWidget* control = Control(id))
        MoveControl(*control, left, top, width, height);
}

void PixmetraWindow::MessageBox(const std::string& text, const std::string& caption)
{
    m_dialogs.Warning(this, Text(caption), Text(text));
}

std::optional<std::string> PixmetraWindow::ChooseFileToOpen(const std::string& filter)
{
    const std::optional<QString> path = m_dialogs.OpenFile(this, ParseFileFilter(filter));
    if (!path)
        return std::nullopt;
    // The picture control opens the file system's bytes.
    return QFile::encodeName(*path).toStdString();
}

// Qt gives no access to the window manager's menu of a window, so the Info
// entry is not added there; the menu bar's "Info ..." opens the box.
bool PixmetraWindow::HasSystemMenu()
{
    return false;
}
void PixmetraWindow::AppendSystemMenuSeparator()
{
}
void PixmetraWindow::AppendSystemMenuEntry(unsigned, const std::string&)
{
}

std::string PixmetraWindow::LoadString(int id)
{
    return res::LoadResourceString(id);
}

// The window manager draws the minimised window from this icon; Qt cannot
// paint a minimised window itself.
void PixmetraWindow::SetWindowIcons()
{
    setWindowIcon(ResourceIcon(res::IDI_APPLICATION));
}

void PixmetraWindow::RunInfoBox()
{
    m_dialogs.RunInfoBox(this);
}

void PixmetraWindow::OpenHelpFile(const std::string& path)
{
    m_dialogs.ShowHelp(Text(path));
}

std::string PixmetraWindow::ProgramDirectory()
{
    return m_dialogs.ProgramFolder().toStdString();
}

}  // namespace pixmetra
