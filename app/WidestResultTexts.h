// The widest texts each of the twelve result values can show, so the window
// can make room for them.
#pragma once

#include <QStringList>

#include <vector>

namespace pixmetra {

struct WidestResultText {
    int id;
    QStringList texts;
};

const std::vector<WidestResultText>& WidestResultTexts();

}  // namespace pixmetra
