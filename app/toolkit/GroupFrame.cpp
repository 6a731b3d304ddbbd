#include "app/toolkit/GroupFrame.h"

#include "app/toolkit/FrameShape.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace pixmetra {

namespace {

constexpr int kTitleIndent = 6;
constexpr int kTitleGap = 2;

}  // namespace

GroupFrame::GroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    // A plain frame over its neighbours: clicks go to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, 0, 0);
    if (frame.width() < 2 || frame.height() < 2) {
        return;
    }
    // Etched: a shadow rectangle with a highlight one a pixel inside and below.
    const FrameColours colours = FrameColoursOf(palette());
    const QRect outer(frame.topLeft(), frame.size() - QSize(1, 1));
    DrawEdges(painter, outer, colours.shadow, colours.shadow);
    DrawEdges(painter, outer.translated(1, 1), colours.highlight, colours.highlight);

    if (title().isEmpty()) {
        return;
    }
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    QRect text = metrics.boundingRect(QRect(), flags, title());
    text.moveTo(kTitleIndent + kTitleGap, 0);
    painter.fillRect(text.adjusted(-kTitleGap, 0, kTitleGap, 0), palette().color(QPalette::Window));
    style()->drawItemText(&painter, text, flags, palette(), isEnabled(), title(), QPalette::WindowText);
}

}  // namespace pixmetra
