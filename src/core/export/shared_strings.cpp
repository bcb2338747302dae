/*
 * Collects strings end to end in memory, with one end offset per string, until text plus offsets
 * pass the budget. At that point spill moves both to unnamed temporary files, and later adds
 * append to those files. get reads a string either as a slice of the memory buffer or by reading
 * its two bounding offsets and then its bytes from the files. Strings are added in index order,
 * finish is called once, and only then are strings read.
 */
#include "export/shared_strings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corpgather::export_detail {
namespace {

bool readAt(std::FILE* file, void* buffer, std::size_t length, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    while (length > 0) {
        // pread reads at an absolute offset and does not move the stream's position. Partial reads
        // are continued, and end of file or an error gives false.
        const ssize_t got = ::pread(fileno(file), bytes, length, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

SharedStrings::~SharedStrings() {
    if (textFile_)
        std::fclose(textFile_);
    if (offsetFile_)
        std::fclose(offsetFile_);
}

bool SharedStrings::fileError(std::string* error) const {
    if (error)
        *error = std::string("共享字符串的临时文件无法写入（") + std::strerror(errno) + "）";
    return false;
}

bool SharedStrings::spill(std::string* error) {
    textFile_ = std::tmpfile();
    offsetFile_ = std::tmpfile();
    if (!textFile_ || !offsetFile_)
        return fileError(error);
    if (std::fwrite(text_.data(), 1, text_.size(), textFile_) != text_.size() ||
        std::fwrite(offsets_.data(), sizeof offsets_[0], offsets_.size(), offsetFile_) !=
            offsets_.size())
        return fileError(error);
    // The last offset is the total size of the text, so offsets added later continue from it.
    fileEnd_ = offsets_.back();
    // Swapping with empty containers releases their memory; clear() might keep the capacity.
    std::string().swap(text_);
    std::vector<std::uint64_t>().swap(offsets_);
    return true;
}

bool SharedStrings::add(std::string_view text, std::string* error) {
    ++count_;
    if (textFile_) {
        // The leading 0 of offsets_ was written by spill. Entries i and i+1 therefore bound string
        // i in the file as they do in memory.
        fileEnd_ += text.size();
        if (std::fwrite(text.data(), 1, text.size(), textFile_) != text.size() ||
            std::fwrite(&fileEnd_, sizeof fileEnd_, 1, offsetFile_) != 1)
            return fileError(error);
        return true;
    }
    text_ += text;
    offsets_.push_back(text_.size());
    // The string that pushes the total past the budget is added first and then spilled along with
    // all the others.
    if (text_.size() + offsets_.size() * sizeof offsets_[0] > budget_)
        return spill(error);
    return true;
}

bool SharedStrings::finish(std::string* error) {
    // Flushing pushes the stdio buffers to the descriptors, because get reads them with pread,
    // which bypasses those buffers.
    if (textFile_ && (std::fflush(textFile_) != 0 || std::fflush(offsetFile_) != 0))
        return fileError(error);
    return true;
}

bool SharedStrings::get(std::size_t index, std::string& scratch, std::string_view& text) const {
    if (!textFile_) {
        text =
            std::string_view(text_).substr(offsets_[index], offsets_[index + 1] - offsets_[index]);
        return true;
    }
    std::uint64_t bounds[2];
    // Entries `index` and `index + 1` sit next to each other at byte `index * 8`. Bounds that are
    // reversed or past fileEnd_ are refused rather than used to size `scratch`.
    if (!readAt(offsetFile_, bounds, sizeof bounds, index * sizeof bounds[0]) ||
        bounds[1] < bounds[0] || bounds[1] > fileEnd_)
        return false;
    scratch.resize(bounds[1] - bounds[0]);
    if (!readAt(textFile_, scratch.data(), scratch.size(), bounds[0]))
        return false;
    // `text` views `scratch`, so it stays valid only until `scratch` is next changed.
    text = scratch;
    return true;
}

}  // namespace corpgather::export_detail
