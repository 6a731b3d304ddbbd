#include "app/help/HelpBrowser.h"

#include <QDesktopServices>

namespace pixmetra::help {

QUrl TopicUrl(const std::string& archivePath)
{
    QUrl url;
    url.setScheme(kHelpScheme);
    url.setPath(QString::fromStdString(archivePath));
    return url;
}

HelpBrowser::HelpBrowser(const ChmArchive& archive, QWidget* parent) : QTextBrowser(parent), m_archive(archive)
{
    // Links inside the book stay here; a web address goes to the desktop.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::FollowLink);
}

QVariant HelpBrowser::loadResource(int /*type*/, const QUrl& name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != QLatin1String(kHelpScheme))
        return {};
    const auto bytes = m_archive.Read(url.path(QUrl::FullyDecoded).toStdString());
    if (!bytes)
        return {};
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

void HelpBrowser::FollowLink(const QUrl& url)
{
    if (url.scheme() == QLatin1String(kHelpScheme)) {
        setSource(url);
    } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
               url.scheme() == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace pixmetra::help
