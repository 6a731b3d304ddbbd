/*
 * Carries the reason libheif does not open from the thread that met it to a warning box on the
 * receiver's thread.
 */
#include "app/heif/HeifWarning.h"

#include "app/UserDialogs.h"
#include "app/heif/HeifOnDemand.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace pixmetra {

HeifWarning::HeifWarning(UserDialogs& dialogs) : m_receiver(std::make_unique<QObject>())
{
    QObject* receiver = m_receiver.get();
    WhenHeifLibraryMissing([&dialogs, receiver](const std::string& problem) {
        const QString text = QStringLiteral("HEIF-Bilder lassen sich nicht öffnen, weil libheif nicht geladen "
                                            "werden kann:\n\n%1")
                                 .arg(QString::fromLocal8Bit(problem.c_str()));
        // The callback runs on the thread of the first HEIF picture, so the box is queued to the
        // receiver's thread.
        QMetaObject::invokeMethod(
            receiver,
            [&dialogs, text] {
                dialogs.Warning(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
            },
            Qt::QueuedConnection);
    });
}

HeifWarning::~HeifWarning()
{
    // Must precede the end of m_receiver, which the registered lambda holds as a raw pointer.
    WhenHeifLibraryMissing({});
}

}  // namespace pixmetra
