#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The shared strings of a workbook that is merged. A workbook can hold millions of them, far
// more than memory should, so past a budget (kMemoryBudget bytes) they are moved to an unnamed
// temporary file and read back from there one at a time.
namespace corpgather::export_detail {

class SharedStrings final {
public:
    static constexpr std::size_t kMemoryBudget = 32u << 20;

    explicit SharedStrings(std::size_t memoryBudget = kMemoryBudget) : budget_(memoryBudget) {}
    ~SharedStrings();
    SharedStrings(const SharedStrings&) = delete;
    SharedStrings& operator=(const SharedStrings&) = delete;

    // Appends the next string (UTF-8); false with the reason when the temporary file fails.
    bool add(std::string_view text, std::string* error);
    // Done adding: the strings can be read.
    bool finish(std::string* error);

    std::size_t size() const { return count_; }
    // String `index` (< size()); `scratch` holds it when it comes from the file. False when the
    // file cannot be read.
    bool get(std::size_t index, std::string& scratch, std::string_view& text) const;

private:
    bool spill(std::string* error);
    bool fileError(std::string* error) const;

    const std::size_t budget_;
    std::size_t count_ = 0;
    // In memory, string i runs from offsets_[i] to offsets_[i + 1] of text_.
    std::string text_;
    std::vector<std::uint64_t> offsets_{0};
    // Spilled: the texts end to end, and every offset as eight bytes.
    std::FILE* textFile_ = nullptr;
    std::FILE* offsetFile_ = nullptr;
    std::uint64_t fileEnd_ = 0;
};

}  // namespace corpgather::export_detail
