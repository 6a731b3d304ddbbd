// The real main window on the offscreen platform with its dialogs answered,
// in a temporary current directory with a temporary program folder, and the
// few moves a user makes.
#pragma once

#include "app/PixmetraWindow.h"
#include "tests/app/FakeDialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pixmetra::test {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(programDir.isValid());
        dialogs.programFolder = programDir.path();
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        PrepareDirectory();
        Reopen();
    }
    // Puts the files the first window should find in the current directory
    // and the program folder.
    virtual void PrepareDirectory() {}
    // A new window in the state of start-up.
    void Reopen()
    {
        window.reset();
        window = std::make_unique<PixmetraWindow>(dialogs);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        QDir::setCurrent(previous);
    }

    QWidget* W(int id) const { return window->Control(id); }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(W(id)); }
    QString Text(int id) const
    {
        if (auto* edit = qobject_cast<QLineEdit*>(W(id)))
            return edit->text();
        if (auto* label = qobject_cast<QLabel*>(W(id)))
            return label->text();
        if (auto* combo = qobject_cast<QComboBox*>(W(id)))
            return combo->currentText();
        return {};
    }
    void Type(int id, const QString& text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(W(id)))
            combo->setEditText(text);
        else
            Edit(id)->setText(text);
    }
    void Click(int id) { qobject_cast<QAbstractButton*>(W(id))->click(); }
    bool Checked(int id) const { return qobject_cast<QAbstractButton*>(W(id))->isChecked(); }
    void ApplyMode(const char* mode)
    {
        Type(res::IDC_MODE, QString::fromUtf8(mode));
        Click(res::IDC_APPLY_MODE);
    }
    // "Bild wählen" with the file dialog confirmed on path.
    void ChooseImage(const QString& path)
    {
        dialogs.fileAnswers.push_back(path);
        Click(res::IDC_CHOOSE_IMAGE);
    }

    QTemporaryDir dir;         // the current directory
    QTemporaryDir programDir;  // where the program's own files lie
    QString previous;
    FakeDialogs dialogs;
    std::unique_ptr<PixmetraWindow> window;
};

}  // namespace pixmetra::test
