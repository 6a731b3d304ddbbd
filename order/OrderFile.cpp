/*
 * Reads the text of an order file into order lines and stops at the first line it cannot accept.
 * Each line is split into fields, tested for being the title line, checked field by field, shown
 * to the caller's paper check and only then added. An error carries the number of its line, or 0
 * when it concerns the whole file.
 */
#include "order/OrderFile.h"

#include <cctype>
#include <charconv>

namespace pixmetra {
namespace {

constexpr char kSeparator = ';';
constexpr char kQuote = '"';
constexpr char kComment = '#';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLeastFields = 3;
constexpr std::size_t kMostFields = 4;
// In lower case, because IsTitleLine compares them with folded fields.
const char* const kTitles[] = {"datei", "papier", "anzahl"};

std::string Trimmed(std::string_view text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(start, end - start));
}

std::string Folded(std::string_view text)
{
    std::string folded;
    for (const char c : text)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The fields of one line; nothing when a quote is left open.
std::optional<std::vector<std::string>> Fields(std::string_view line)
{
    // Each round reads one field and leaves at on the separator behind it, or at npos after the
    // last. A separator at the line's end therefore yields one more, empty field: "a;b;2;" has
    // four.
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        std::string field;
        // Inside quotes separators and blanks are kept as they are, so "a;b" is one field. Quotes
        // count only at a field's start; elsewhere they are plain text.
        if (at < line.size() && line[at] == kQuote) {
            ++at;
            bool closed = false;
            while (at < line.size()) {
                if (line[at] == kQuote) {
                    // A doubled quote stands for one: "a""b" reads as a"b. A single one closes the
                    // field.
                    if (at + 1 < line.size() && line[at + 1] == kQuote) {
                        field += kQuote;
                        at += 2;
                        continue;
                    }
                    ++at;
                    closed = true;
                    break;
                }
                field += line[at++];
            }
            if (!closed)
                return std::nullopt;
            const std::size_t end = line.find(kSeparator, at);
            // What follows the closing quote up to the separator, blanks aside, belongs to the field.
            field += Trimmed(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            at = end;
        } else {
            const std::size_t end = line.find(kSeparator, at);
            field = Trimmed(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            at = end;
        }
        fields.push_back(field);
        if (at == std::string_view::npos)
            return fields;
        ++at;
    }
}

bool IsTitleLine(const std::vector<std::string>& fields)
{
    if (fields.size() < kLeastFields)
        return false;
    // Only the first three fields are compared, so the fourth column may have any title.
    for (std::size_t i = 0; i < kLeastFields; ++i) {
        if (Folded(fields[i]) != kTitles[i])
            return false;
    }
    return true;
}

std::optional<int> Copies(const std::string& text)
{
    int copies = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blanks and no plus sign, and stops at the first character that
    // does not fit. Hence "+3", "3x" and "2.5" are refused, the latter two because ptr falls short
    // of the end; a number too large for int sets ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, copies);
    if (ec != std::errc() || ptr != end || text.empty() || copies < 1 || copies > kMostOrderCopies)
        return std::nullopt;
    return copies;
}

}  // namespace

std::string OrderError::Message() const
{
    return line == 0 ? reason : "Zeile " + std::to_string(line) + ": " + reason;
}

OrderParse ParseOrder(std::string_view text, const PaperCheck& checkPaper)
{
    OrderParse parse;
    // The result keeps the lines read before the error, so a caller must look at error before
    // using them.
    const auto fail = [&](std::size_t line, std::string reason) {
        parse.error = OrderError{line, std::move(reason)};
        return parse;
    };
    if (text.size() > kMostOrderBytes)
        return fail(0, "Die Auftragsdatei ist grösser als " + std::to_string(kMostOrderBytes >> 20) +
                           " MiB; das ist kein Auftrag.");
    // Left in place, the mark would stick to the first field and keep a title line from being
    // recognised.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    bool titlesPossible = true;
    std::size_t number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Blank lines and comments are counted too, so that the number in a message matches the
        // one an editor shows.
        ++number;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // May go one past the text's end after a last line without a line break; the loop
        // condition then ends the reading.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kLongestOrderLine)
            return fail(number, "länger als " + std::to_string(kLongestOrderLine) + " Zeichen");
        // Serves the tests for blank and comment lines and the message below; Fields gets the
        // untrimmed line and trims for itself. A file name starting with # has to be quoted to be
        // read as an order.
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == kComment)
            continue;
        const std::optional<std::vector<std::string>> fields = Fields(line);
        if (!fields)
            return fail(number, "ein Anführungszeichen wird nicht geschlossen");
        // Only the first line that is neither blank nor a comment can be the titles. The same
        // words further down are read as an order and fail at the count, as "anzahl" is no number.
        if (titlesPossible && IsTitleLine(*fields)) {
            titlesPossible = false;
            continue;
        }
        titlesPossible = false;
        if (fields->size() < kLeastFields)
            return fail(number, "erwartet Datei;Papier;Anzahl, steht da: " + trimmed);
        if (fields->size() > kMostFields)
            return fail(number, "zu viele Felder; erlaubt ist Datei;Papier;Anzahl;Rand oder Schnitt");
        OrderLine order;
        order.line = number;
        order.file = (*fields)[0];
        order.paper = (*fields)[1];
        if (order.file.empty())
            return fail(number, "die Datei fehlt");
        if (order.paper.empty())
            return fail(number, "das Papier fehlt");
        const std::optional<int> copies = Copies((*fields)[2]);
        if (!copies)
            return fail(number, "die Anzahl muss eine ganze Zahl von 1 bis " + std::to_string(kMostOrderCopies) +
                                    " sein: " + (*fields)[2]);
        order.copies = *copies;
        // The fourth field may be missing or empty; order.fit then keeps its default.
        if (fields->size() == kMostFields) {
            const std::string fit = Folded((*fields)[3]);
            if (fit == "rand")
                order.fit = OrderFit::Borders;
            else if (fit == "schnitt")
                order.fit = OrderFit::Cut;
            else if (!fit.empty())
                return fail(number, "das vierte Feld ist Rand oder Schnitt, nicht: " + (*fields)[3]);
        }
        // Asked last, so a mistake in the line's own fields is reported before one about the
        // paper. An empty answer accepts the paper, and without a check any name passes.
        if (checkPaper) {
            const std::string wrong = checkPaper(order.paper);
            if (!wrong.empty())
                return fail(number, wrong);
        }
        // Tested before adding, so exactly kMostOrderLines orders fit and the next one fails with
        // its own line number.
        if (parse.lines.size() == kMostOrderLines)
            return fail(number, "mehr als " + std::to_string(kMostOrderLines) + " Abzüge in einer Auftragsdatei");
        parse.lines.push_back(std::move(order));
    }
    // Reached by an empty text as well as by one holding only titles, comments and blank lines.
    if (parse.lines.empty())
        return fail(0, "Die Auftragsdatei nennt keinen Abzug.");
    return parse;
}

}  // namespace pixmetra
