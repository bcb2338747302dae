#pragma once

#include <array>
#include <memory>
#include <string>

#include <QXmlStreamReader>

struct zip;
struct zip_file;

// Reading the XML parts of an Office Open XML package straight out of its ZIP archive, a chunk at
// a time, so that a large worksheet is never held whole in memory.
//
// The package may be hostile, so a part is read within limits that no workbook Excel writes comes
// near, and going past one ends the part with an error: it may inflate to at most kMaxInflation
// times its compressed size (a small archive could otherwise unpack to gigabytes), one token of
// its XML (a text run, a tag with its attributes) may span at most kMaxTokenBytes, its elements
// nest at most kMaxDepth deep, and a text read whole holds at most kMaxTextLength characters.
namespace corpgather::export_detail {

inline constexpr long long kMaxInflation = 100;
inline constexpr long long kInflationAllowance = 16ll << 20;  // bytes any part may inflate to
inline constexpr long long kMaxTokenBytes = 8ll << 20;
inline constexpr int kMaxDepth = 256;
inline constexpr qsizetype kMaxTextLength = 1 << 18;

class ZipArchive final {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool open(const std::string& path, std::string* error);
    // The archive's size on disk: no entry can hold more compressed bytes than that.
    long long fileSize() const { return fileSize_; }
    // Entry names compare without letter case, as the package's part names do.
    bool has(const std::string& name) const;

private:
    friend class ZipXmlStream;
    zip* archive_ = nullptr;
    long long fileSize_ = 0;
};

// One XML part of the archive, parsed as it is read.
class ZipXmlStream final {
public:
    ZipXmlStream(const ZipArchive& archive, const std::string& name);
    ~ZipXmlStream();
    ZipXmlStream(const ZipXmlStream&) = delete;
    ZipXmlStream& operator=(const ZipXmlStream&) = delete;

    // The next token, reading more of the entry as the parser needs it; Invalid at the end of
    // the document or on an error (see error()).
    QXmlStreamReader::TokenType next();
    const QXmlStreamReader& xml() const { return xml_; }

    // Read to the end of the current element (the last token was its start): all its text, or
    // the text of its <t> descendants without the phonetic runs (<rPh>) of a rich text. A text
    // longer than kMaxTextLength is an error.
    QString elementText();
    QString runText();
    // Skips to the end of the current element.
    void skipElement();

    // Empty unless the entry could not be opened or read, or its XML is broken.
    std::string error() const;

private:
    bool refill();
    void fail(const std::string& reason);
    bool addText(QString& text, QStringView more);
    // Reads to the end of the current element, adding its text to `text` when given.
    void readToElementEnd(QString* text);

    QXmlStreamReader xml_;
    zip_file* file_ = nullptr;
    std::string name_;
    std::string error_;
    bool ended_ = false;
    long long compressed_ = 0;  // the most compressed bytes the entry can hold
    long long inflated_ = 0;
    long long sinceToken_ = 0;  // bytes handed to the parser since it last gave a token
    int depth_ = 0;
    std::array<char, 1 << 16> buffer_;
};

}  // namespace corpgather::export_detail
