// The rows of the print check window: one per picture file, with what the
// chosen minimum resolution, paper and fit make of it. Every figure comes
// from the calculator core.
#pragma once

#include "app/printcheck/CheckedPicture.h"
#include "calculator/InputLimits.h"
#include "calculator/PrintFit.h"
#include "calculator/QualityRating.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace pixmetra {

class PrintCheckModel : public QAbstractTableModel {
public:
    enum Column { kName, kPixels, kStoredDpi, kLargest, kDpi, kRating, kShare, kReason, kColumnCount };
    // Numbers to sort by, beside the shown texts.
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kPathRole = Qt::UserRole + 1;  // the file system's bytes

    struct Settings {
        int minDpi = kDefaultMinDpi;
        std::size_t paper = 0;  // index into PaperPresets()
        bool cut = false;       // cut to fill the paper rather than bordered
        int ccdType = 0;
    };

    explicit PrintCheckModel(QObject* parent = nullptr);

    void Append(std::vector<CheckedPicture> rows);
    void SetSettings(const Settings& settings);
    const Settings& CurrentSettings() const { return m_settings; }

    // The figures beside the shown texts of a CSV line, as numbers a
    // spreadsheet reads: pixels, stored and printed dpi per axis, the share.
    QStringList FigureHeaders() const;
    QStringList Figures(int row) const;  // empty fields for a file without a picture

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // What the settings make of one picture.
    struct Derived {
        const PaperPreset* largest = nullptr;
        PrintFit fit;
    };
    Derived Derive(const CheckedPicture& row) const;
    QString Text(const CheckedPicture& row, const Derived& derived, int column) const;
    QVariant SortKey(const CheckedPicture& row, const Derived& derived, int column) const;

    Settings m_settings;
    std::vector<CheckedPicture> m_rows;
    std::vector<Derived> m_derived;
};

// "sehr gut" on green ... "schwach" on red, readable on any theme.
QColor RatingBackground(PrintQuality quality);

}  // namespace pixmetra
