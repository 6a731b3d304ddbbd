#include "FakeDialogs.h"

namespace pixmetra::test {

std::optional<QString> FakeDialogs::OpenFile(QWidget*, const std::vector<FilterEntry>& filter) {
    filtersAsked.push_back(filter);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

}  // namespace pixmetra::test
