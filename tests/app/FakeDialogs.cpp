/*
 * Hands back answers a test has queued, oldest first, where a real dialog would wait for the user.
 * An empty queue counts as a cancelled dialog, so an unprepared call returns at once. The methods
 * that get a filter record it before looking for an answer, so cancelled calls are recorded too.
 */
#include "tests/app/FakeDialogs.h"

namespace pixmetra::test {

std::optional<QString> FakeDialogs::OpenFile(QWidget*, const std::vector<FilterEntry>& filter)
{
    filtersAsked.push_back(filter);
    if (fileAnswers.empty())
        return std::nullopt;
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.isNull())
        return std::nullopt;
    return answer;
}

std::vector<QString> FakeDialogs::ChoosePrintCheckSet(QWidget*, const std::vector<FilterEntry>& filter)
{
    filtersAsked.push_back(filter);
    if (setAnswers.empty())
        return {};
    std::vector<QString> answer = setAnswers.front();
    setAnswers.pop_front();
    return answer;
}

std::optional<QString> FakeDialogs::SaveFile(QWidget*, const QString&, const QString&)
{
    if (saveAnswers.empty())
        return std::nullopt;
    const QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (answer.isNull())
        return std::nullopt;
    return answer;
}

}  // namespace pixmetra::test
