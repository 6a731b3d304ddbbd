#include "picture/decode/QuietDecoders.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <mutex>
#include <tiffio.h>

namespace pixmetra {
namespace {

QLoggingCategory::CategoryFilter g_otherFilter = nullptr;

bool IsImageReaders(const char* name)
{
    const QByteArray category(name);
    return category.startsWith("qt.gui.imageio") || category.startsWith("qt.imageformats");
}

void Filter(QLoggingCategory* category)
{
    if (g_otherFilter != nullptr) {
        g_otherFilter(category);
    }
    if (IsImageReaders(category->categoryName())) {
        for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
            category->setEnabled(type, false);
        }
    }
}

}  // namespace

void QuietDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt's TIFF reader goes through libtiff's process-wide handlers, whose
        // default writes to stderr; the row decoder has quiet ones of its own.
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        g_otherFilter = QLoggingCategory::installFilter(Filter);
    });
}

}  // namespace pixmetra
