// Crafted help books, compiled with the same help compiler as the program's
// own book, each opened in the real help window in a child process under a
// time and memory budget: the window shows what is inside the book, within
// its bounds, and nothing from the disk. Every page names a pipe outside the
// book in every way a page can name a file; opening it would block, so a
// case that touched it hangs and the watchdog fails it.
#include "app/help/HelpBrowser.h"
#include "app/help/HelpLimits.h"
#include "app/help/HelpWindow.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/support/CommandRun.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra::test {
namespace {

// Objects of one book by name; the .hhp and the sitemap are added.
using BookFiles = std::map<std::string, QByteArray>;

enum class Expect { Shown, Refused };

struct BookCase {
    std::string name;
    Expect page = Expect::Shown;
    // The book's files, given the folder outside it that holds the pipe.
    std::function<BookFiles(const std::string& outside)> files;
    // For the child's whole run: the first page shown twice, the contents
    // and links followed, on a machine that runs other tests beside it.
    double seconds = 4.0;
};

void PrintTo(const BookCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray Repeat(const QByteArray& text, int times)
{
    QByteArray out;
    out.reserve(text.size() * times);
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

QByteArray Png(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(QColor(90, 140, 200, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every way a page can point at the pipe: pictures, style sheets, imports,
// backgrounds and links by file address, absolute and climbing paths, and
// relative to the working folder (the book's folder).
QByteArray Probes(const std::string& outside)
{
    const QByteArray dir = QByteArray::fromStdString(outside);
    QByteArray html;
    for (const QByteArray& target :
         {"file://" + dir + "/fifo", dir + "/fifo", "../../../../../../../.." + dir + "/fifo",
          QByteArray("../draussen/fifo"), "FILE:" + dir + "/fifo"}) {
        html += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + target + ".css\">\n";
        html += "<style>@import \"" + target + ".css\"; p { background-image: url(" + target + ".png) }</style>\n";
        html += "<p><img src=\"" + target + ".png\"><img src=\"" + target + "\" width=\"30\" height=\"30\"></p>\n";
        html += "<table background=\"" + target + ".png\"><tr><td style=\"background-image: url('" + target +
                ".png')\">z</td></tr></table>\n";
        html += "<p><a href=\"" + target + ".html\">Verweis</a></p>\n";
    }
    return html;
}

QByteArray Page(const std::string& outside, const QByteArray& body)
{
    // After the body the probes may be flattened away with it, before it not.
    return "<html><head><title>Testseite</title>\n" + Probes(outside) + "</head><body>\n" + Probes(outside) + body +
           "\n<p>Ende der Seite</p>\n" + Probes(outside) + "</body></html>\n";
}

QByteArray Contents(const std::string& outside)
{
    const QByteArray dir = QByteArray::fromStdString(outside);
    QByteArray entries;
    for (const QByteArray& local :
         {QByteArray("index.html"), "file://" + dir + "/fifo.html", dir + "/fifo.html",
          "../../../../../.." + dir + "/fifo.html", QByteArray("../draussen/fifo.html"), QByteArray("fehlt.html")}) {
        entries += "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Eintrag " + local +
                   "\"><param name=\"Local\" value=\"" + local + "\"></object>\n";
    }
    return "<html><body><ul>\n" + entries + "</ul></body></html>\n";
}

BookCase WithBody(const std::string& name, Expect page, std::function<QByteArray()> body)
{
    return {name, page, [body](const std::string& outside) {
                return BookFiles{{"index.html", Page(outside, body())}};
            }};
}

std::vector<BookCase> Cases()
{
    std::vector<BookCase> cases;
    cases.push_back(WithBody("probes-only", Expect::Shown, [] { return QByteArray("<h1>Nur Verweise</h1>"); }));
    cases.push_back(WithBody("image-dev-zero", Expect::Shown, [] {
        return QByteArray("<p><img src=\"file:///dev/zero\"><img src=\"/dev/zero\"><img src=\"../../../../dev/zero\">"
                          "<link rel=\"stylesheet\" href=\"file:///dev/zero\"></p>");
    }));
    for (int depth : {20, 25}) {
        cases.push_back(WithBody(std::to_string(depth) + "-nested-tables", Expect::Shown, [depth] {
            return Repeat("<table><tr><td>", depth) + "tief" + Repeat("</td></tr></table>", depth);
        }));
    }
    // With end tags 50 000 tables are over the page cap; without, under it.
    cases.push_back(WithBody("50000-nested-tables", Expect::Refused, [] {
        return Repeat("<table><tr><td>", 50000) + "tief" + Repeat("</td></tr></table>", 50000);
    }));
    cases.push_back(WithBody("50000-nested-tables-unclosed", Expect::Shown,
                             [] { return Repeat("<table><tr><td>", 50000) + "tief"; }));
    cases.push_back(WithBody("50000-nested-div", Expect::Shown,
                             [] { return Repeat("<div>", 50000) + "tief" + Repeat("</div>", 50000); }));
    cases.push_back(WithBody("50000-nested-div-ul-li", Expect::Shown, [] {
        return Repeat("<div><ul><li>", 50000 / 3) + "tief" + Repeat("</li></ul></div>", 50000 / 3);
    }));
    cases.push_back(WithBody("15-MB-text", Expect::Refused, [] { return Repeat("Text ohne Ende. ", 15 << 16); }));
    cases.push_back(WithBody("page-at-the-cap", Expect::Shown, [] {
        return Repeat("Viel Text, aber noch erlaubt. ", static_cast<int>(help::kMaxPageBytes - 20000) / 30);
    }));
    cases.push_back(WithBody("many-small-elements", Expect::Shown,
                             [] { return Repeat("<b>x</b><i>y</i>", static_cast<int>(help::kMaxPageBytes) / 20); }));
    cases.push_back(WithBody("many-flat-tables", Expect::Shown, [] {
        return Repeat("<table><tr><td>a</td><td>b</td></tr></table>", static_cast<int>(help::kMaxPageBytes) / 50);
    }));
    cases.push_back(WithBody("style-rules-for-every-element", Expect::Shown, [] {
        return "<style>" + Repeat("* { color: red; } p b { font-weight: bold; }\n", 2000) + "</style>" +
               Repeat("<p><b>x</b></p>", 40000);
    }));
    cases.push_back({"pictures-over-the-limits", Expect::Shown,
                     [](const std::string& outside) {
                         BookFiles files{{"riesig.png", PngHeaderOnly(65535, 65535)},
                                         {"index.html", Page(outside, Repeat("<img src=\"riesig.png\">", 100))}};
                         // Together more than one page may take; the last ones are left blank.
                         QByteArray body;
                         for (int i = 0; i < 6; ++i) {
                             const std::string name = "gross" + std::to_string(i) + ".png";
                             files[name] = Png(4000, 4000);
                             body += Repeat("<img src=\"" + QByteArray::fromStdString(name) + "\">", 500);
                         }
                         files["index.html"] = Page(outside, Repeat("<img src=\"riesig.png\">", 100) + body);
                         return files;
                     },
                     // Each showing decodes what one picture at its limits may take.
                     8.0});
    // 8000 x 8000 with alpha is within the picture limits: 244 MiB decoded,
    // which the text engine must not copy again to show it.
    cases.push_back({"8000-square-rgba-png", Expect::Shown,
                     [](const std::string& outside) {
                         return BookFiles{{"gross.png", Png(8000, 8000, QImage::Format_ARGB32)},
                                          {"index.html", Page(outside, "<p><img src=\"gross.png\"></p>")}};
                     },
                     // Each showing decodes the whole picture again.
                     12.0});
    cases.push_back({"style-sheets-over-the-budget", Expect::Shown, [](const std::string& outside) {
                         BookFiles files;
                         QByteArray links;
                         for (int i = 0; i < 200; ++i) {
                             const std::string name = "stil" + std::to_string(i) + ".css";
                             files[name] = Repeat("* { color: blue; }\n", 700);
                             links += "<link rel=\"stylesheet\" href=\"" + QByteArray::fromStdString(name) + "\">";
                         }
                         files["index.html"] = Page(outside, links + Repeat("<p><b>x</b></p>", 20000));
                         return files;
                     }});
    return cases;
}

constexpr const char* kTitle = "Testbuch";

// Compiles the files into Book.chm in folder with the help compiler; its
// scan of the pages for files is off, it would open the pipe itself.
std::string Compile(const QDir& folder, const BookFiles& files, const std::string& outside)
{
    QByteArray project = QByteArray("[OPTIONS]\nCompiled file=Book.chm\nContents file=toc.hhc\n"
                                    "Default topic=index.html\nTitle=") +
                         kTitle + "\n\n[FILES]\n";
    BookFiles all = files;
    all["toc.hhc"] = Contents(outside);
    for (const auto& [name, bytes] : all) {
        QFile file(folder.filePath(QString::fromStdString(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        project += QByteArray::fromStdString(name) + "\n";
    }
    QFile hhp(folder.filePath("book.hhp"));
    if (!hhp.open(QIODevice::WriteOnly) || hhp.write(project) != project.size())
        return {};
    hhp.close();
    const CommandRun run = RunCommand("/bin/sh", {"-c", "cd \"$1\" && exec timeout 120 \"$2\" --no-html-scan book.hhp",
                                                  "sh", folder.path().toStdString(), PIXMETRA_CHMCMD});
    const QString chm = folder.filePath("Book.chm");
    if (run.status != 0 || !QFile::exists(chm)) {
        std::fprintf(stderr, "%s%s", run.out.c_str(), run.err.c_str());
        return {};
    }
    return chm.toStdString();
}

enum Stage { kStarted = 1, kOpen, kShown, kContents, kLinks, kDone };
enum Value { kWindowShown, kEntries, kEntriesWithPage, kPageChars, kRefusedNotice, kEndShown, kLinksFollowed, kOpenMs };

void Render(QWidget& window)
{
    QCoreApplication::processEvents();
    window.grab();
}

// The child: the help window as "Hilfe" opens it, every contents entry
// clicked, every link of the first page followed, each drawn.
int OpenBook(const std::string& chm, ChildReport& report)
{
    report.stage = kStarted;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "help_book_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QCoreApplication::processEvents();
    ResetPeakMemory();
    const long base = ResidentKiB();
    report.baseKiB = base;
    const auto start = std::chrono::steady_clock::now();

    report.stage = kOpen;
    help::HelpWindow* window = help::HelpWindow::Show(QString::fromStdString(chm));
    report.values[kWindowShown] = window != nullptr && window->isVisible();
    if (window == nullptr)
        return 1;
    Render(*window);
    report.stage = kShown;
    help::HelpBrowser& browser = *window->Browser();
    const QString text = browser.toPlainText();
    report.values[kPageChars] = static_cast<int>(text.size());
    report.values[kRefusedNotice] = text.contains(QStringLiteral("kann nicht angezeigt werden"));
    report.values[kEndShown] = text.contains(QStringLiteral("Ende der Seite"));
    report.values[kOpenMs] =
        static_cast<int>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

    report.stage = kContents;
    QTreeWidget& contents = *window->Contents();
    for (QTreeWidgetItemIterator it(&contents); *it; ++it) {
        ++report.values[kEntries];
        report.values[kEntriesWithPage] += (*it)->data(0, Qt::UserRole).toUrl().isValid();
        emit contents.itemClicked(*it, 0);
        Render(*window);
    }

    report.stage = kLinks;
    // The links as the first page resolves them, followed one after another.
    window->ShowDefaultTopic();
    Render(*window);
    std::vector<QUrl> links;
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty())
                links.push_back(browser.source().resolved(QUrl(href)));
        }
    }
    for (const QUrl& link : links) {
        emit browser.anchorClicked(link);
        Render(*window);
        ++report.values[kLinksFollowed];
    }
    window->close();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.peakGrowthKiB = PeakResidentKiB() - base;
    report.stage = kDone;
    return 0;
}

class HostileBook : public ::testing::TestWithParam<BookCase> {};

TEST_P(HostileBook, ShowsOnlyWhatIsInsideWithinItsBounds)
{
    const BookCase& c = GetParam();
    // PIXMETRA_HELP_BOOK_DIR keeps the books there, to look at or to feed the fuzzer.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    QDir root(temporary.path());
    const QString kept = qEnvironmentVariable("PIXMETRA_HELP_BOOK_DIR");
    if (!kept.isEmpty()) {
        root = QDir(kept);
        ASSERT_TRUE(root.mkpath(QString::fromStdString(c.name)) && root.cd(QString::fromStdString(c.name)));
    }
    ASSERT_TRUE(root.mkpath("buch") && root.mkpath("draussen"));
    const std::string outside = root.filePath("draussen").toStdString();
    for (const char* pipe : {"fifo", "fifo.png", "fifo.css", "fifo.html"})
        ASSERT_TRUE(mkfifo((outside + "/" + pipe).c_str(), 0600) == 0 || errno == EEXIST);
    const QDir book(root.filePath("buch"));
    const std::string chm = Compile(book, c.files(outside), outside);
    ASSERT_FALSE(chm.empty()) << "the help compiler failed";

    const Budget budget = ScaledForBuild({c.seconds, 384 * 1024});
    const Outcome outcome = RunIsolated(
        [&](ChildReport& report) {
            // Relative paths the text engine resolved on its own would start here.
            if (chdir(book.path().toLocal8Bit().constData()) != 0)
                return 2;
            return OpenBook(chm, report);
        },
        budget);
    const int* v = outcome.report.values;
    std::printf("case %-32s shown=%d chars=%d notice=%d entries=%d/%d links=%d open=%d ms all=%.0f ms peak=+%.1f MiB "
                "(%s)\n",
                c.name.c_str(), v[kWindowShown], v[kPageChars], v[kRefusedNotice], v[kEntriesWithPage], v[kEntries],
                v[kLinksFollowed], v[kOpenMs], outcome.seconds * 1000, outcome.peakGrowthKiB / 1024.0,
                outcome.report.stage == kDone ? "done" : outcome.Describe().c_str());

    ASSERT_EQ(outcome.kind, Outcome::Finished) << outcome.Describe() << " (a hang is an open of the pipe outside)";
    ASSERT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(outcome.report.stage, kDone);
    EXPECT_LE(outcome.report.seconds, budget.seconds) << "over the time budget";
    EXPECT_LE(outcome.peakGrowthKiB, budget.memoryKiB) << "over the memory budget";
    EXPECT_EQ(v[kWindowShown], 1);
    // Absolute and climbing paths name (missing) pages inside the book; the
    // file address leads nowhere.
    EXPECT_EQ(v[kEntries], 6);
    EXPECT_EQ(v[kEntriesWithPage], 5);
    if (c.page == Expect::Shown) {
        EXPECT_EQ(v[kRefusedNotice], 0);
        EXPECT_EQ(v[kEndShown], 1);
        // The links of the body; the text engine shows nothing of the head.
        EXPECT_GE(v[kLinksFollowed], 5);
    } else {
        EXPECT_EQ(v[kRefusedNotice], 1);
        EXPECT_EQ(v[kEndShown], 0);
    }
}

std::string CaseName(const ::testing::TestParamInfo<BookCase>& info)
{
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Books, HostileBook, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace pixmetra::test
