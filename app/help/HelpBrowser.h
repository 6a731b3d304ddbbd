// A text browser whose pages, pictures and style sheets come out of one
// help book and nowhere else: whatever a page asks for resolves inside the
// book or is refused, and every page is bounded before the text engine
// sees it.
#pragma once

#include "app/help/HelpBook.h"

#include <QTextBrowser>
#include <QUrl>

#include <cstdint>
#include <set>
#include <string>

namespace pixmetra::help {

// Pages of the book are addressed as "chm:/index.html".
inline constexpr const char* kHelpScheme = "chm";

QUrl TopicUrl(const std::string& archivePath);

// The archive path of a "chm:" address, resolved against base when
// relative; nothing for any address outside the book.
std::optional<std::string> BookPathOf(const QUrl& url, const QUrl& base);

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(const HelpBook& book, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

    // Shows bounded HTML as if it were the page at archivePath (the fuzzer's
    // way in; the window goes through setSource).
    void ShowPage(const std::string& html, const std::string& archivePath);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void changeEvent(QEvent* event) override;

private:
    void FollowLink(const QUrl& url);
    void ApplyPalette();
    void StartPage();
    QVariant Page(const std::string& path);
    QVariant StyleSheet(const std::string& path);
    QVariant Image(const std::string& path);

    const HelpBook& m_book;
    // What the shown page may still take.
    std::set<std::string> m_pageImages;
    std::int64_t m_imageBytesLeft = 0;
    std::uint64_t m_styleBytesLeft = 0;
};

}  // namespace pixmetra::help
