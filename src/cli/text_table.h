#pragma once

#include <string>
#include <vector>

namespace corpgather::cli {

enum class Align { Left, Right };

// A table for the terminal whose columns are as wide as their widest cell, so that a long
// number never pushes the columns after it out of line. The last column is not padded.
class TextTable final {
public:
    struct Column {
        std::string heading;
        Align align;
    };

    explicit TextTable(std::vector<Column> columns);
    // One cell per column.
    void add(std::vector<std::string> row);
    // The heading line and every row, each ending with a line feed.
    std::string text() const;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace corpgather::cli
