// Feeds arbitrary bytes to the help reader as a page and as a table of
// contents, through the same bounds the help window puts on a book: the
// bounded page is shown and drawn in the real browser, the sitemap parsed
// and its entries resolved. Checks what must hold for any book: a bounded
// page keeps within its size, depth and table limits, every picture and
// every entry is named inside the book, and no resource the text engine
// asks for is answered with nothing (it would then read the disk itself).
#include "app/help/BookPath.h"
#include "app/help/HelpBrowser.h"
#include "app/help/HelpLimits.h"
#include "app/help/HhcContents.h"
#include "app/help/PageBounds.h"
#include "fuzz/FuzzCheck.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pixmetra::help;

// The book: the input is its page, its style sheet and its sitemap, beside
// one small picture.
class FuzzBook : public HelpBook {
public:
    std::optional<std::string> Read(const std::string& path, std::uint64_t maxBytes) const override
    {
        CHECK(!path.empty() && path.front() == '/');
        const auto it = objects.find(path);
        if (it == objects.end() || it->second.size() > maxBytes)
            return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> objects;
};

class CheckedBrowser : public HelpBrowser {
public:
    using HelpBrowser::HelpBrowser;
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant answer = HelpBrowser::loadResource(type, name);
        CHECK(!answer.isNull());
        if (type == QTextDocument::ImageResource) {
            const QImage image = answer.value<QImage>();
            CHECK(!image.isNull());
            CHECK(std::int64_t{image.width()} * image.height() <= kMaxImagePixels);
        }
        return answer;
    }
};

QApplication* g_app = nullptr;
FuzzBook* g_book = nullptr;
CheckedBrowser* g_browser = nullptr;

void CheckInBook(const std::string& path)
{
    CHECK(!path.empty() && path.front() == '/');
    CHECK(path.find("/../") == std::string::npos && path.find("/./") == std::string::npos);
    CHECK(path.size() < 3 || path.compare(path.size() - 3, 3, "/..") != 0);
    CHECK(path.find('\0') == std::string::npos);
}

void CheckBounds(const std::string& html)
{
    static const char* const kVoid[] = {"area",   "br",   "col",  "embed", "hr",     "img",   "input",
                                        "keygen", "link", "meta", "param", "source", "track", "wbr"};
    std::vector<std::string> open;
    std::size_t tables = 0;
    std::size_t elements = 0;
    for (std::size_t pos = html.find('<'); pos != std::string::npos; pos = html.find('<', pos + 1)) {
        const bool closing = pos + 1 < html.size() && html[pos + 1] == '/';
        std::size_t end = pos + (closing ? 2 : 1);
        if (end >= html.size() || !std::isalpha(static_cast<unsigned char>(html[end])))
            continue;
        // Text of style and title elements is copied as it is.
        if (!open.empty() && (open.back() == "style" || open.back() == "title") && !closing)
            continue;
        while (end < html.size() && html[end] != ' ' && html[end] != '>' && html[end] != '/')
            ++end;
        const std::string name = html.substr(pos + (closing ? 2 : 1), end - pos - (closing ? 2 : 1));
        bool isVoid = false;
        for (const char* v : kVoid)
            isVoid = isVoid || name == v;
        if (closing) {
            if (!open.empty() && open.back() == name) {
                tables -= name == "table";
                open.pop_back();
            }
            continue;
        }
        if (name == "style" || name == "title") {
            open.push_back(name);
            continue;
        }
        ++elements;
        if (isVoid)
            continue;
        open.push_back(name);
        tables += name == "table";
        CHECK(open.size() <= kMaxNestingDepth);
        CHECK(tables <= kMaxTableDepth);
    }
    CHECK(elements <= kMaxElements);
}

std::string SmallPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void DropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropMessages);
    g_app = new QApplication(*argc, *argv);
    g_book = new FuzzBook;
    g_book->objects["/bild.png"] = SmallPng();
    g_browser = new CheckedBrowser(*g_book, nullptr);
    g_browser->resize(600, 400);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    const auto page = BoundPage(input, "/kapitel/seite.html");
    CHECK(page.has_value() == (size <= kMaxPageBytes));
    if (page) {
        CheckBounds(page->html);
        for (const std::string& image : page->images)
            CheckInBook(image);
        // Bounding what is bounded changes nothing more.
        const auto again = BoundPage(page->html, "/kapitel/seite.html");
        CHECK(again.has_value() && !again->flattened);
    }

    for (const ContentsEntry& entry : ParseContents(input)) {
        if (const auto path = ResolveInBook("/toc.hhc", entry.local))
            CheckInBook(*path);
    }

    g_book->objects["/kapitel/seite.html"] = input;
    g_book->objects["/kapitel/stil.css"] = input;
    g_browser->ShowPage(input, "/kapitel/seite.html");
    g_browser->document()->documentLayout()->documentSize();
    g_browser->viewport()->grab();
    return 0;
}
