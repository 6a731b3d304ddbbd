// A text browser whose pages, pictures and style sheets come out of one
// compiled help file.
#pragma once

#include "app/help/ChmArchive.h"

#include <QTextBrowser>
#include <QUrl>

namespace pixmetra::help {

// Pages of the book are addressed as "chm:/index.html".
inline constexpr const char* kHelpScheme = "chm";

QUrl TopicUrl(const std::string& archivePath);

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(const ChmArchive& archive, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& url);

    const ChmArchive& m_archive;
};

}  // namespace pixmetra::help
