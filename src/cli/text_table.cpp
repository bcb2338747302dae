/*
 * Lays out rows of text as aligned columns for the terminal. `add` stores each row with exactly
 * one cell per column. `text` first measures every column against its heading and all stored
 * cells, then writes the heading line and each row. Right-aligned cells are padded before the text
 * and left-aligned cells after it, with two blanks between columns.
 */
#include "text_table.h"

#include <algorithm>
#include <utility>

namespace corpgather::cli {
namespace {

constexpr size_t kGap = 2;

}  // namespace

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::add(std::vector<std::string> row) {
    // Short rows get empty cells and extra cells are dropped, so `text` can read row[column] for
    // every column without a bounds check.
    row.resize(columns_.size());
    rows_.push_back(std::move(row));
}

std::string TextTable::text() const {
    // Widths in bytes: every cell but the last column's is ASCII (numbers, states).
    std::vector<size_t> widths;
    for (size_t column = 0; column < columns_.size(); ++column) {
        size_t width = columns_[column].heading.size();
        for (const auto& row : rows_)
            width = std::max(width, row[column].size());
        widths.push_back(width);
    }
    std::string text;
    const auto line = [&](const auto& cellOf) {
        for (size_t column = 0; column < columns_.size(); ++column) {
            const std::string& cell = cellOf(column);
            // Example: a column 5 wide holding "42" gets three blanks, placed before the text or
            // after it according to the column's alignment.
            const std::string padding(widths[column] - std::min(widths[column], cell.size()), ' ');
            const bool last = column + 1 == columns_.size();
            if (columns_[column].align == Align::Right)
                text += padding;
            text += cell;
            // The last column gets no trailing blanks, so lines never end in padding; a
            // right-aligned last column is still padded in front.
            if (!last && columns_[column].align == Align::Left)
                text += padding;
            if (!last)
                text += std::string(kGap, ' ');
        }
        text += '\n';
    };
    // The heading line uses the same widths, since each width was measured from the heading as
    // well as the cells.
    line([&](size_t column) -> const std::string& { return columns_[column].heading; });
    for (const auto& row : rows_)
        line([&](size_t column) -> const std::string& { return row[column]; });
    return text;
}

}  // namespace corpgather::cli
