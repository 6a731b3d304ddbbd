// A print order as a file: one print a line, "Datei;Papier;Anzahl", with an
// optional fourth field "Rand" (white borders) or "Schnitt" (cut to fill).
// Blank lines and lines starting with # are skipped, and so is a first
// line of column titles; a field may be quoted as spreadsheets write it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixmetra {

// A user's order, typed or exported from a spreadsheet, is far below these;
// beyond them it is no order file.
inline constexpr std::size_t kMostOrderBytes = 1 << 20;
inline constexpr std::size_t kMostOrderLines = 10000;
inline constexpr std::size_t kLongestOrderLine = 4096;
// More copies than this of one print is a typing error, not an order.
inline constexpr int kMostOrderCopies = 999;

enum class OrderFit {
    AsOptions,  // no fourth field: as the run's fit options say
    Borders,
    Cut
};

struct OrderLine {
    std::size_t line = 0;  // from 1, as an editor counts
    std::string file;      // as written; a relative one belongs to the order file's folder
    std::string paper;     // as written, in the size grammar of --paper
    int copies = 1;
    OrderFit fit = OrderFit::AsOptions;
};

struct OrderError {
    std::size_t line = 0;  // 0: the file as a whole
    std::string reason;

    // "Zeile 3: ..." ; the reason alone for the whole file.
    std::string Message() const;
};

// Empty when the paper is one; else why not, for the error naming the line.
using PaperCheck = std::function<std::string(const std::string& paper)>;

struct OrderParse {
    std::vector<OrderLine> lines;
    std::optional<OrderError> error;  // the first; lines then holds those before it
};

OrderParse ParseOrder(std::string_view text, const PaperCheck& checkPaper = {});

}  // namespace pixmetra
