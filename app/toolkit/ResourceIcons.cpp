#include "app/toolkit/ResourceIcons.h"

#include <QFile>
#include <QString>

namespace pixmetra {

namespace {

QString IconPath(int id, const char* suffix)
{
    return QStringLiteral(":/pixmetra/icon%1%2.png").arg(id).arg(QString::fromLatin1(suffix));
}

}  // namespace

QPixmap IconPixmap(int id)
{
    return QPixmap(IconPath(id, ""));
}

QIcon ResourceIcon(int id)
{
    QIcon icon;
    for (const char* suffix : {"", "_16"}) {
        const QString path = IconPath(id, suffix);
        if (QFile::exists(path)) {
            icon.addFile(path);
        }
    }
    return icon;
}

}  // namespace pixmetra
