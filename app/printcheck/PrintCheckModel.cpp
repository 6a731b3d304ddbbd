/*
 * Holds the rows of the print check and turns them into shown texts, sort keys, colours and
 * figures for a CSV line. Append stores the facts read from each file together with a Derived
 * value, which is what the current settings make of them; SetSettings works out the Derived values
 * again and leaves the facts alone. m_rows and m_derived therefore run in parallel, and one index
 * means the same picture in both. The views and the CSV figures read from that pair, so neither
 * vector may change without the other. Nothing here locks, so the rows have to arrive on the
 * thread that shows them.
 */
#include "app/printcheck/PrintCheckModel.h"

#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "calculator/QualityRating.h"

#include <QByteArray>
#include <QColor>
#include <QFile>

#include <algorithm>

namespace pixmetra {

namespace {

// Below every real figure, so unread files sort together.
constexpr double kNoFigure = -1.0;

// With a decimal point, as the form reads a number typed into it.
QString Number(const std::string& number)
{
    return QString::fromStdString(number);
}

QString Pair(int h, int v)
{
    return QString::number(h) + " x " + QString::number(v);
}

QString StoredDpiText(const std::optional<StoredDpi>& dpi)
{
    if (!dpi)
        return "keine";
    return Number(FormatUpToHundredths(dpi->h)) + " x " + Number(FormatUpToHundredths(dpi->v));
}

}  // namespace

QColor RatingBackground(PrintQuality quality)
{
    switch (quality) {
    case PrintQuality::VeryGood: return QColor(170, 222, 170);
    case PrintQuality::Good: return QColor(214, 236, 170);
    case PrintQuality::Sufficient: return QColor(255, 226, 150);
    case PrintQuality::Weak: return QColor(255, 176, 170);
    }
    // A value that none of the cases names gets the red of Weak, so a colour comes back on every
    // path.
    return QColor(255, 176, 170);
}

PrintCheckModel::PrintCheckModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void PrintCheckModel::Append(std::vector<CheckedPicture> rows)
{
    // An empty batch would announce a last row before the first, such as 5 to 4, which
    // beginInsertRows does not allow.
    if (rows.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // The last row number is inclusive: 40 rows held and 10 new ones are announced as 40 to 49.
    // This must come before the vectors grow.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (CheckedPicture& row : rows) {
        // Derive has to read the row before the next line moves its contents away.
        m_derived.push_back(Derive(row));
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

void PrintCheckModel::SetSettings(const Settings& settings)
{
    m_settings = settings;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_derived[i] = Derive(m_rows[i]);
    // The columns from kLargest to kShare lie side by side in the enum and are the ones the
    // settings change. An empty model has no last row to name, hence the check.
    if (!m_rows.empty())
        emit dataChanged(index(0, kLargest), index(rowCount() - 1, kShare));
    emit headerDataChanged(Qt::Horizontal, kLargest, kShare);
}

PrintCheckModel::Derived PrintCheckModel::Derive(const CheckedPicture& row) const
{
    Derived derived;
    // An unread file keeps a default Derived, without a paper and with no meaningful fit, so users
    // of the fit ask Read() first.
    if (!row.Read())
        return derived;
    const std::vector<PaperPreset>& presets = PaperPresets();
    float largestArea = 0.0f;
    // Reach and presets share one order, so the same index pairs them; the shorter of the two ends
    // the loop.
    for (std::size_t i = 0; i < row.reach.size() && i < presets.size(); ++i) {
        const PresetReach& reach = row.reach[i];
        const int dpi = m_settings.cut ? reach.cutDpi : reach.bordersDpi;
        const float area = m_settings.cut ? reach.cutArea : reach.bordersArea;
        // Among the papers that reach the minimum, the largest printed area wins. With a minimum
        // of 200, reaches of 310 dpi on 150 square cm, 210 on 300 and 150 on 600 choose the
        // second. On equal areas the earlier preset stays.
        if (dpi >= m_settings.minDpi && area > largestArea) {
            // Points into the preset table instead of copying the entry, so that table must stay
            // in place.
            derived.largest = &presets[i];
            largestArea = area;
        }
    }
    // An index beyond the table falls back to the first preset, so the table must hold at least
    // one.
    const PaperPreset& paper = presets[m_settings.paper < presets.size() ? m_settings.paper : 0];
    derived.fit = FitPrint(row.width, row.height, paper.widthCm, paper.heightCm, m_settings.ccdType, m_settings.cut);
    return derived;
}

int PrintCheckModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children in a table, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PrintCheckModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString PrintCheckModel::Text(const CheckedPicture& row, const Derived& derived, int column) const
{
    if (column == kName) {
        // Works on the path's bytes and decodes the last part only: "/fotos/a.jpg" shows "a.jpg",
        // and a path without a slash is shown whole.
        const std::size_t slash = row.path.rfind('/');
        return QFile::decodeName(
            QByteArray::fromStdString(slash == std::string::npos ? row.path : row.path.substr(slash + 1)));
    }
    if (column == kReason)
        return QString::fromStdString(row.reason);
    // Name and reason are settled above because they are all an unread file can show.
    if (!row.Read())
        return {};
    const PrintFit& fit = derived.fit;
    switch (column) {
    case kPixels: return Pair(row.width, row.height);
    case kStoredDpi: return StoredDpiText(row.storedDpi);
    case kLargest: return derived.largest != nullptr ? QString::fromUtf8(derived.largest->title) : "keines";
    case kDpi: return Pair(fit.dpiH, fit.dpiV);
    case kRating: return QString::fromUtf8(PrintQualityText(RateResolution(fit.LowestDpi())));
    case kShare: {
        const double share = fit.cut ? fit.cutPercent : fit.borderPercent;
        QString text = Number(PercentText(share)) + " %";
        if (fit.sides != FitSides::None)
            text += QString(" ") + QString::fromUtf8(FitSidesText(fit.sides));
        return text;
    }
    default: return {};
    }
}

QVariant PrintCheckModel::SortKey(const CheckedPicture& row, const Derived& derived, int column) const
{
    // Lower case, or "Zoo.jpg" would sort before "abend.jpg".
    if (column == kName)
        return Text(row, derived, column).toLower();
    if (column == kReason)
        return Text(row, derived, column);
    if (!row.Read())
        return kNoFigure;
    switch (column) {
    // Converted before multiplying: 60000 x 60000 pixels would overflow a 32-bit int.
    case kPixels: return double(row.width) * double(row.height);
    // The lower axis, as the dpi column; a file stating none below every figure.
    case kStoredDpi: return row.storedDpi ? std::min(row.storedDpi->h, row.storedDpi->v) : 0.0;
    // Without a fitting paper the key is 0, still above the kNoFigure of an unread file.
    case kLargest: return derived.largest != nullptr ? PaperArea(*derived.largest) : 0.0;
    // Ratings sort by the resolution behind them, so pictures of equal rating still stand in
    // order.
    case kDpi:
    case kRating: return double(derived.fit.LowestDpi());
    case kShare: return derived.fit.cut ? derived.fit.cutPercent : derived.fit.borderPercent;
    default: return {};
    }
}

QVariant PrintCheckModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CheckedPicture& row = m_rows[std::size_t(index.row())];
    const Derived& derived = m_derived[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return Text(row, derived, index.column());
    case kSortRole: return SortKey(row, derived, index.column());
    // The undecoded bytes, so that a name that does not survive decoding can still be opened.
    case kPathRole: return QByteArray::fromStdString(row.path);
    case Qt::ToolTipRole:
        if (index.column() == kName)
            return QFile::decodeName(QByteArray::fromStdString(row.path));
        // The note column may be cut short to keep the table in the window.
        if (index.column() == kReason && !row.reason.empty())
            return QString::fromStdString(row.reason);
        return {};
    case Qt::BackgroundRole:
        if (index.column() == kRating && row.Read())
            return RatingBackground(RateResolution(derived.fit.LowestDpi()));
        return {};
    case Qt::ForegroundRole:
        // The light backgrounds keep dark text, also under a dark theme.
        if (index.column() == kRating && row.Read())
            return QColor(Qt::black);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == kPixels || index.column() == kStoredDpi || index.column() == kDpi)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

QStringList PrintCheckModel::FigureHeaders() const
{
    const QString share = m_settings.cut ? "Beschnitt %" : "weisser Rand %";
    return {"Breite Pixel", "Höhe Pixel", "gespeicherte dpi H", "gespeicherte dpi V", "dpi H", "dpi V", share};
}

QStringList PrintCheckModel::Figures(int row) const
{
    // Sized by the headers, so a line without figures keeps the same number of fields. The indices
    // below must follow the order of FigureHeaders.
    QStringList fields(FigureHeaders().size());
    if (row < 0 || row >= rowCount())
        return fields;
    const CheckedPicture& picture = m_rows[std::size_t(row)];
    if (!picture.Read())
        return fields;
    const PrintFit& fit = m_derived[std::size_t(row)].fit;
    fields[0] = QString::number(picture.width);
    fields[1] = QString::number(picture.height);
    if (picture.storedDpi) {
        fields[2] = Number(FormatUpToHundredths(picture.storedDpi->h));
        fields[3] = Number(FormatUpToHundredths(picture.storedDpi->v));
    }
    fields[4] = QString::number(fit.dpiH);
    fields[5] = QString::number(fit.dpiV);
    fields[6] = Number(PercentText(fit.cut ? fit.cutPercent : fit.borderPercent));
    return fields;
}

QVariant PrintCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kName: return "Datei";
    case kPixels: return "Pixel";
    case kStoredDpi: return "gespeicherte dpi";
    case kLargest: return QString("grösstes Papier ab %1 dpi").arg(m_settings.minDpi);
    case kDpi: return "dpi";
    case kRating: return "Bewertung";
    case kShare: return m_settings.cut ? "Beschnitt" : "weisser Rand";
    case kReason: return "Hinweis";
    default: return {};
    }
}

}  // namespace pixmetra
