/*
 * Reads and writes dialog controls by id as UTF-8 strings, ticks and combo entries, choosing the
 * Qt call by the widget's type. SetText also remembers the bytes it was given, and GetText hands
 * them back as long as the control still shows the same text. A widget of a type not tested for
 * falls through the casts without effect.
 */
#include "app/toolkit/WidgetControlAccess.h"

#include "app/toolkit/RadioButtons.h"
#include "app/toolkit/TextFitting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace pixmetra {

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

WidgetControlAccess::WidgetControlAccess(BuiltDialog dialog) : m_dialog(std::move(dialog))
{
}

std::string WidgetControlAccess::GetText(int id) const
{
    QWidget* widget = m_dialog.Control(id);
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        text = edit->text();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        text = box->title();
    }
    const auto written = m_written.find(id);
    // Compares what the remembered bytes would show with what is shown now. A stray byte 0xFF
    // shows as U+FFFD, and converting that back would give the three bytes EF BF BD, so the
    // remembered bytes are returned instead.
    if (written != m_written.end() && FromUtf8(written->second) == text) {
        return written->second;
    }
    return text.toStdString();
}

void WidgetControlAccess::SetText(int id, const std::string& utf8)
{
    QWidget* widget = m_dialog.Control(id);
    const QString text = FromUtf8(utf8);
    // The raw bytes are kept, not the converted text, which may have lost some.
    m_written[id] = utf8;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label prepared for fitting adapts its font to the new text this way.
        SetFittedText(*label, text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
    }
}

bool WidgetControlAccess::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(m_dialog.Control(id));
    return button != nullptr && button->isChecked();
}

void WidgetControlAccess::SetChecked(int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_dialog.Control(id))) {
        SetButtonChecked(*button, checked);
    }
}

std::vector<std::string> WidgetControlAccess::ComboEntries(int id) const
{
    std::vector<std::string> entries;
    if (auto* combo = qobject_cast<QComboBox*>(m_dialog.Control(id))) {
        for (int i = 0; i < combo->count(); ++i) {
            entries.push_back(combo->itemText(i).toStdString());
        }
    }
    return entries;
}

void WidgetControlAccess::SelectComboEntry(int id, int index)
{
    auto* combo = qobject_cast<QComboBox*>(m_dialog.Control(id));
    if (combo == nullptr) {
        return;
    }
    // An index outside the list clears both the selection and the edit text: with 3 entries, -1
    // and 3 do the same.
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        return;
    }
    combo->setCurrentIndex(index);
    combo->setEditText(combo->itemText(index));
}

}  // namespace pixmetra
