/*
 * Moves values between the calculator record and the form's controls by walking one table in
 * either direction. Each row names a control, a kind and a pointer to the record member behind it;
 * both walks switch on the kind to choose which of the row's member pointers to follow. Reading
 * can stop early at a bad number, while writing goes through the whole table without checking
 * ranges. No state is kept between calls, so the row order alone decides which bad field is
 * reported first.
 */
#include "form/Transfer.h"

#include "calculator/InputLimits.h"
#include "calculator/NumberText.h"
#include "calculator/Texts.h"
#include "res/ControlIds.h"

namespace pixmetra {
namespace {

using namespace res;

using R = CalculatorRecord;
constexpr std::array<int, 3> kNoRadio{};
// A button's position here is the number stored in m_nCcdType: 0, 1 or 2 in this order. Reordering
// the ids would change what a stored value means.
constexpr std::array<int, 3> kCcdButtons{IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON};

// This and the following builders fill only the member pointer that their kind follows in the
// walks and leave the others null. A row with the wrong kind would go through a null member
// pointer.
constexpr TransferEntry Binding(int id)
{
    return {id, TransferKind::ControlBinding, nullptr, nullptr, nullptr, 0, 0, kNoRadio};
}
constexpr TransferEntry Check(int id, int R::*field)
{
    return {id, TransferKind::CheckBox, field, nullptr, nullptr, 0, 0, kNoRadio};
}
// The walks use radioIds for this kind and never controlId, so a second radio group would need its
// own id array.
constexpr TransferEntry Radio(int id, int R::*field)
{
    return {id, TransferKind::RadioGroup, field, nullptr, nullptr, 0, 0, kCcdButtons};
}
constexpr TransferEntry Text(int id, std::string R::*field)
{
    return {id, TransferKind::Text, nullptr, nullptr, field, 0, 0, kNoRadio};
}
constexpr TransferEntry Combo(int id, std::string R::*field)
{
    return {id, TransferKind::ComboText, nullptr, nullptr, field, 0, 0, kNoRadio};
}
constexpr TransferEntry Real(int id, double R::*field, const InputRule& rule)
{
    return {id, TransferKind::Real, nullptr, field, nullptr, rule.minValue, rule.maxValue, kNoRadio};
}
constexpr TransferEntry Integer(int id, int R::*field, const InputRule& rule)
{
    return {id, TransferKind::Integer, field, nullptr, nullptr, rule.minValue, rule.maxValue, kNoRadio};
}

// When reading stops at IDC_PAPER_H, the rows above it are already stored and those below keep
// their old values. The row count must match kTransferSteps: a missing row would be zero-filled
// and act as a ControlBinding for id 0.
const std::array<TransferEntry, kTransferSteps> kTable = {
    Binding(IDC_PICTURE),
    Check(IDC_MAX_SIZE, &R::m_bMaxSize),
    Check(IDC_KEEP_ASPECT, &R::m_bKeepAspect),
    Check(IDC_ACCEPT_BORDERS, &R::m_bAcceptBorders),
    Radio(IDC_CCD_NONE, &R::m_nCcdType),
    Text(IDC_RESOLUTION_H_TEXT, &R::m_strResolutionH),
    Text(IDC_RESOLUTION_V_TEXT, &R::m_strResolutionV),
    Text(IDC_FORMAT_H_TEXT, &R::m_strFormatH),
    Text(IDC_FORMAT_V_TEXT, &R::m_strFormatV),
    Text(IDC_IMAGE_H_TEXT, &R::m_strImageH),
    Text(IDC_IMAGE_V_TEXT, &R::m_strImageV),
    Text(IDC_LOSS_V_TEXT, &R::m_strLossV),
    Text(IDC_PAPER_H_TEXT, &R::m_strPaperH),
    Text(IDC_PAPER_V_TEXT, &R::m_strPaperV),
    Text(IDC_LOSS_H_TEXT, &R::m_strLossH),
    Text(IDC_BORDER_H_TEXT, &R::m_strBorderH),
    Text(IDC_BORDER_V_TEXT, &R::m_strBorderV),
    Text(IDC_IMAGE_PATH, &R::m_strImagePath),
    Combo(IDC_MODE, &R::m_strMode),
    Real(IDC_PAPER_H, &R::m_dPaperH, kPaperRule),
    Real(IDC_PAPER_V, &R::m_dPaperV, kPaperRule),
    Integer(IDC_DPI_H, &R::m_nDpiH, kDpiRule),
    Integer(IDC_DPI_V, &R::m_nDpiV, kDpiRule),
    Integer(IDC_PIXELS_H, &R::m_nPixelsH, kPixelsRule),
    Integer(IDC_PIXELS_V, &R::m_nPixelsV, kPixelsRule),
};

// Case folding for the comparison of list entries: ASCII and Latin-1 letters.
std::u32string Fold(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        std::size_t n = 1;
        // Joins a two-byte UTF-8 sequence into one code point: C3 84 gives (3 << 6) | 4 = C4, "Ä".
        // Bytes of longer sequences, and a lead byte at the very end, go through singly.
        if (b >= 0xC0 && b < 0xE0 && i + 1 < utf8.size()) {
            c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            n = 2;
        }
        // Both ranges lie 0x20 below their small letters, so C4 becomes E4. D7 is the
        // multiplication sign, which would otherwise turn into the division sign.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c += 0x20;
        out += c;
        i += n;
    }
    return out;
}

}  // namespace

const std::array<TransferEntry, kTransferSteps>& TransferTable()
{
    return kTable;
}

std::string RangePrompt(const TransferEntry& e)
{
    return RangePrompt(InputRule{e.kind == TransferKind::Real, e.minValue, e.maxValue});
}

int FindComboEntry(const std::vector<std::string>& entries, const std::string& text)
{
    const std::u32string wanted = Fold(text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An entry shorter than the wanted text never matches, because compare stops at the
        // entry's end. An empty text matches the first entry.
        if (Fold(entries[i]).compare(0, wanted.size(), wanted) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<TransferFailure> ReadRecord(CalculatorRecord& r, ControlAccess& controls)
{
    for (const TransferEntry& e : kTable) {
        switch (e.kind) {
        case TransferKind::ControlBinding: controls.BindControl(e.controlId); break;
        case TransferKind::CheckBox: r.*e.intField = controls.IsChecked(e.controlId) ? 1 : 0; break;
        case TransferKind::RadioGroup: {
            // Stays -1 when no button is checked; writing -1 back unchecks all three, since no
            // position equals it.
            int position = -1;
            for (int k = 0; k < int(e.radioIds.size()); ++k) {
                if (controls.IsChecked(e.radioIds[k])) {
                    position = k;
                    break;
                }
            }
            r.*e.intField = position;
            break;
        }
        case TransferKind::Text:
        case TransferKind::ComboText: r.*e.textField = controls.GetText(e.controlId); break;
        case TransferKind::Real: {
            const ParsedReal parsed = ParseRealField(controls.GetText(e.controlId));
            if (!parsed.ok)
                return TransferFailure{e.controlId, kPromptReal};
            r.*e.realField = parsed.value;
            // Written as a negated test so that NaN, for which both comparisons are false, also
            // fails.
            if (!(parsed.value >= e.minValue && parsed.value <= e.maxValue)) {
                return TransferFailure{e.controlId, RangePrompt(e)};
            }
            break;
        }
        case TransferKind::Integer: {
            const ParsedInteger parsed = ParseIntegerField(controls.GetText(e.controlId));
            if (!parsed.ok)
                return TransferFailure{e.controlId, kPromptInteger};
            r.*e.intField = parsed.value;
            if (parsed.value < e.minValue || parsed.value > e.maxValue) {
                return TransferFailure{e.controlId, RangePrompt(e)};
            }
            break;
        }
        }
    }
    return std::nullopt;
}

void WriteRecord(const CalculatorRecord& r, ControlAccess& controls)
{
    for (const TransferEntry& e : kTable) {
        switch (e.kind) {
        case TransferKind::ControlBinding: controls.BindControl(e.controlId); break;
        case TransferKind::CheckBox: controls.SetChecked(e.controlId, r.*e.intField != 0); break;
        case TransferKind::RadioGroup:
            for (int k = 0; k < int(e.radioIds.size()); ++k) {
                controls.SetChecked(e.radioIds[k], r.*e.intField == k);
            }
            break;
        case TransferKind::Text: controls.SetText(e.controlId, r.*e.textField); break;
        case TransferKind::ComboText: {
            const std::string& text = r.*e.textField;
            // Handled before the search, which would otherwise select entry 0 for an empty text.
            if (text.empty()) {
                controls.SelectComboEntry(e.controlId, -1);
                break;
            }
            const int index = FindComboEntry(controls.ComboEntries(e.controlId), text);
            if (index >= 0) {
                controls.SelectComboEntry(e.controlId, index);
            } else {
                controls.SetText(e.controlId, text);
            }
            break;
        }
        case TransferKind::Real: controls.SetText(e.controlId, FormatGeneral15(r.*e.realField)); break;
        case TransferKind::Integer: controls.SetText(e.controlId, FormatInteger(r.*e.intField)); break;
        }
    }
}

}  // namespace pixmetra
