// A group box drawn the classic way: an etched frame with its title on the
// top line. It holds no children; the controls it frames are its siblings.
#pragma once

#include <QGroupBox>

namespace pixmetra {

class GroupFrame : public QGroupBox {
    Q_OBJECT

public:
    explicit GroupFrame(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace pixmetra
