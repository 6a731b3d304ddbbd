#include "app/help/HelpBrowser.h"

#include "app/help/BookImage.h"
#include "app/help/BookPath.h"
#include "app/help/HelpLimits.h"
#include "app/help/HelpStyle.h"
#include "app/help/PageBounds.h"

#include <QDesktopServices>
#include <QEvent>
#include <QImage>
#include <QPixmap>

#include <utility>

namespace pixmetra::help {
namespace {

// Shown instead of a page that is missing or larger than a page may be.
const char* const kRefusedPage = "<html><body><p>Diese Hilfeseite kann nicht angezeigt werden.</p></body></html>";

// What a refused resource is answered with. Never nothing: for nothing the
// text engine would look for a file of that name on disk itself.
QVariant Refused(int type)
{
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it has to be filled before anything draws it.
        blank.fill(Qt::transparent);
        return blank;
    }
    return QByteArray("");
}

// The explicit length keeps zero bytes, which picture files contain, and the array holds its own
// copy of the text.
QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QUrl TopicUrl(const std::string& archivePath)
{
    QUrl url;
    url.setScheme(kHelpScheme);
    url.setPath(QString::fromStdString(archivePath));
    return url;
}

// The base counts only for a relative address, and one outside the book is replaced by the root.
// The recursion goes one step deep: a base with the book's scheme takes the branch for full
// addresses.
std::optional<std::string> BookPathOf(const QUrl& url, const QUrl& base)
{
    if (!url.isValid())
        return std::nullopt;
    const std::string written = url.toString(QUrl::FullyEncoded).toStdString();
    if (url.scheme().isEmpty()) {
        std::string basePath = "/";
        if (base.scheme() == QLatin1String(kHelpScheme)) {
            if (const auto path = BookPathOf(base, QUrl()))
                basePath = *path;
        }
        return ResolveInBook(basePath, written);
    }
    if (url.scheme() != QLatin1String(kHelpScheme) || !url.host().isEmpty())
        return std::nullopt;
    return ResolveInBook("/", written);
}

HelpBrowser::HelpBrowser(const HelpBook& book, QWidget* parent) : QTextBrowser(parent), m_book(book)
{
    // Links inside the book stay here; a web address goes to the desktop.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::FollowLink);
    ApplyPalette();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    const auto path = BookPathOf(name, source());
    if (!path)
        return type == QTextDocument::HtmlResource ? QVariant(QString::fromUtf8(kRefusedPage)) : Refused(type);
    switch (type) {
    case QTextDocument::HtmlResource: return Page(*path);
    case QTextDocument::StyleSheetResource: return StyleSheet(*path);
    case QTextDocument::ImageResource: return Image(*path);
    default: return Refused(type);
    }
}

void HelpBrowser::ShowPage(const std::string& html, const std::string& archivePath)
{
    const auto page = BoundPage(html, archivePath);
    StartPage();
    if (!page) {
        setHtml(QString::fromUtf8(kRefusedPage));
        return;
    }
    // Set before setHtml, because Image refuses every picture that is not in this list.
    m_pageImages = page->images;
    setHtml(QString::fromUtf8(Bytes(page->html)));
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A refused address leaves the current page standing. Otherwise the fragment is put back by
    // hand, since TopicUrl sets only scheme and path.
    const auto path = BookPathOf(name, source());
    if (!path)
        return;
    QUrl url = TopicUrl(*path);
    url.setFragment(name.fragment());
    QTextBrowser::doSetSource(url, type);
}

void HelpBrowser::changeEvent(QEvent* event)
{
    QTextBrowser::changeEvent(event);
    // The default style sheet affects only HTML set after it, so a page already shown must be
    // loaded again to take the new colours.
    if (event->type() == QEvent::PaletteChange) {
        ApplyPalette();
        if (source().isValid())
            reload();
    }
}

// Any other address, "file:" for one, is ignored.
void HelpBrowser::FollowLink(const QUrl& url)
{
    if (BookPathOf(url, source())) {
        setSource(url);
    } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https") ||
               url.scheme() == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
    }
}

void HelpBrowser::ApplyPalette()
{
    document()->setDefaultStyleSheet(HelpStyleSheet(HelpColoursOf(palette())));
}

void HelpBrowser::StartPage()
{
    m_pageImages.clear();
    m_imageBytesLeft = kMaxPageImageBytes;
    m_styleBytesLeft = kMaxStyleBytes;
}

QVariant HelpBrowser::Page(const std::string& path)
{
    // Comes before the read, so that even a refused page leaves no picture list of the page before
    // it.
    StartPage();
    const auto bytes = m_book.Read(path, kMaxPageBytes);
    const auto page = bytes ? BoundPage(*bytes, path) : std::nullopt;
    if (!page)
        return QString::fromUtf8(kRefusedPage);
    m_pageImages = page->images;
    return Bytes(page->html);
}

QVariant HelpBrowser::StyleSheet(const std::string& path)
{
    const auto css = m_book.Read(path, m_styleBytesLeft);
    if (!css)
        return Refused(QTextDocument::StyleSheetResource);
    // Read returns no more than m_styleBytesLeft bytes, so this unsigned subtraction cannot wrap.
    // Of 16384 bytes, a sheet of 10000 leaves 6384, and a second one of 7000 is then refused.
    m_styleBytesLeft -= css->size();
    return Bytes(WithoutUrls(*css));
}

QVariant HelpBrowser::Image(const std::string& path)
{
    // Only a page's picture elements may ask for pictures: a style's
    // background would be copied for every element it decorates.
    if (m_pageImages.count(path) == 0)
        return Refused(QTextDocument::ImageResource);
    const auto bytes = m_book.Read(path, kMaxImageFileBytes);
    if (!bytes)
        return Refused(QTextDocument::ImageResource);
    QImage image = DecodeBookImage(Bytes(*bytes), m_imageBytesLeft);
    if (image.isNull())
        return Refused(QTextDocument::ImageResource);
    // The text engine draws a picture as a pixmap and would convert an
    // image into a second copy; the pixmap takes over the image's pixels.
    return QPixmap::fromImage(std::move(image));
}

}  // namespace pixmetra::help
