// The static rectangles and frames of the templates: the preview's paper
// and marker lines, the picture's frame and the separator lines.
#pragma once

#include <QWidget>

namespace pixmetra {

class FrameShape : public QWidget {
    Q_OBJECT

public:
    enum class Fill { WhiteRect, BlackFrame, GrayFrame };

    FrameShape(Fill fill, bool sunken, QWidget* parent = nullptr);

    Fill fill() const { return m_fill; }
    bool sunken() const { return m_bSunken; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill m_fill;
    bool m_bSunken;
};

}  // namespace pixmetra
