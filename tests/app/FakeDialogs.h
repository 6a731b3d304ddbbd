// Answers the window's modal boxes and file dialog without a modal loop.
#pragma once

#include "app/UserDialogs.h"

#include <QCoreApplication>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace pixmetra::test {

class FakeDialogs : public UserDialogs {
public:
    struct Box {
        QString caption;
        QString text;
    };
    std::vector<Box> warnings;
    std::deque<QString> fileAnswers;  // next answers of the file dialog; a null text cancels
    std::vector<std::vector<FilterEntry>> filtersAsked;
    int infoBoxes = 0;
    std::vector<QString> opened;
    QString programFolder = QCoreApplication::applicationDirPath();

    void Warning(QWidget*, const QString& caption, const QString& text) override
    {
        warnings.push_back({caption, text});
    }
    std::vector<Box> questions;
    std::deque<bool> confirmAnswers;  // next answers of a question; none left declines
    bool Confirm(QWidget*, const QString& caption, const QString& text, const QString&) override
    {
        questions.push_back({caption, text});
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::optional<QString> OpenFile(QWidget*, const std::vector<FilterEntry>& filter) override;
    std::deque<std::vector<QString>> setAnswers;  // next answers of the print check's dialog
    std::vector<QString> ChoosePrintCheckSet(QWidget*, const std::vector<FilterEntry>& filter) override;
    std::deque<QString> saveAnswers;  // next answers of the save dialog; a null text cancels
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override;
    std::deque<QString> folderAnswers;  // next answers of the folder dialog; a null text cancels
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override
    {
        if (folderAnswers.empty())
            return std::nullopt;
        const QString answer = folderAnswers.front();
        folderAnswers.pop_front();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
    void RunInfoBox(QWidget*) override { ++infoBoxes; }
    void ShowHelp(const QString& path) override { opened.push_back(path); }
    std::vector<QString> pagesOpened;  // "path#page"
    void ShowHelpPage(const QString& path, const QString& page) override { pagesOpened.push_back(path + '#' + page); }
    QString ProgramFolder() override { return programFolder; }
};

}  // namespace pixmetra::test
