/*
 * Builds resource paths from an id and a suffix, such as :/pixmetra/icon5_16.png, and loads
 * pixmaps and icons from them.
 */
#include "app/toolkit/ResourceIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cmath>

namespace pixmetra {

namespace {

QString IconPath(int id, const char* suffix)
{
    return QStringLiteral(":/pixmetra/icon%1%2.png").arg(id).arg(QString::fromLatin1(suffix));
}

}  // namespace

QPixmap IconPixmap(int id)
{
    return IconPixmap(id, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap IconPixmap(int id, qreal devicePixelRatio)
{
    const QPixmap pixmap(IconPath(id, ""));
    // Left to the painter, a 32-pixel drawing is smoothed into a blur.
    const int factor = static_cast<int>(std::ceil(devicePixelRatio));
    if (pixmap.isNull() || factor <= 1) {
        return pixmap;
    }
    // A ratio of 1.25 gives factor 2: 32 pixels become 64 by plain repetition, and the pixmap's
    // own ratio of 2 keeps it 32 wide in the layout.
    QPixmap sharp = pixmap.scaled(pixmap.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    sharp.setDevicePixelRatio(factor);
    return sharp;
}

QIcon ResourceIcon(int id)
{
    QIcon icon;
    for (const char* suffix : {"", "_16"}) {
        const QString path = IconPath(id, suffix);
        // An id with no file yields a null icon.
        if (QFile::exists(path)) {
            icon.addFile(path);
        }
    }
    return icon;
}

}  // namespace pixmetra
