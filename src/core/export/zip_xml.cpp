/*
 * Reads one XML part of a ZIP archive through libzip, handing it to QXmlStreamReader a buffer at a
 * time, and only when the reader runs out of data. ZipArchive holds the open archive and its size
 * on disk. ZipXmlStream opens one entry, bounds its compressed size by that file size, and
 * enforces the header's limits while its next() refills the reader and counts nesting. The first
 * error is kept, and every later next() returns Invalid, so the element readers built on next()
 * stop without checking for errors themselves.
 */
#include "export/zip_xml.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>

namespace corpgather::export_detail {

ZipArchive::~ZipArchive() {
    if (archive_)
        zip_discard(archive_);
}

bool ZipArchive::open(const std::string& path, std::string* error) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive_) {
        struct stat file;
        // If stat fails the size is 0, which makes every entry's compressed_ 0 and leaves
        // kInflationAllowance, 16 MiB, as its only inflation limit.
        fileSize_ = ::stat(path.c_str(), &file) == 0 ? file.st_size : 0;
        return true;
    }
    zip_error_t zipError;
    // zip_open reports only an integer code, so it is wrapped in a zip_error_t to get its message.
    zip_error_init_with_code(&zipError, code);
    if (error)
        *error = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return false;
}

bool ZipArchive::has(const std::string& name) const {
    return archive_ && zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

ZipXmlStream::ZipXmlStream(const ZipArchive& archive, const std::string& name) : name_(name) {
    if (archive.archive_)
        file_ = zip_fopen(archive.archive_, name.c_str(), ZIP_FL_NOCASE);
    if (!file_) {
        error_ = archive.archive_ ? zip_strerror(archive.archive_) : "no archive";
        error_ = name + ": " + error_;
        return;
    }
    // The directory's compressed size is the archive's word, so the file's size bounds it.
    zip_stat_t stat;
    compressed_ = archive.fileSize();
    if (zip_stat(archive.archive_, name.c_str(), ZIP_FL_NOCASE, &stat) == 0 &&
        (stat.valid & ZIP_STAT_COMP_SIZE))
        compressed_ = std::min(compressed_, static_cast<long long>(stat.comp_size));
}

ZipXmlStream::~ZipXmlStream() {
    if (file_)
        zip_fclose(file_);
}

bool ZipXmlStream::refill() {
    if (!file_)
        return false;
    const zip_int64_t read = zip_fread(file_, buffer_.data(), buffer_.size());
    if (read < 0) {
        error_ = zip_file_strerror(file_);
        return false;
    }
    // Zero bytes means the entry is exhausted; next() then finds the reader still wanting data and
    // records its premature-end error, so a truncated part fails.
    if (read == 0)
        return false;
    inflated_ += read;
    sinceToken_ += read;
    // An entry of 1 MB compressed may inflate to max(16 MiB, 100 MB), which is 100 MB; one of 10
    // KB still gets the 16 MiB allowance.
    if (inflated_ > std::max(kInflationAllowance, kMaxInflation * compressed_)) {
        fail("解压后超过压缩大小的 " + std::to_string(kMaxInflation) + " 倍，疑为压缩炸弹");
        return false;
    }
    // sinceToken_ is reset by every token next() returns, so this trips only when 8 MiB has been
    // fed without the parser completing a token.
    if (sinceToken_ > kMaxTokenBytes) {
        fail("XML 中有超过 " + std::to_string(kMaxTokenBytes >> 20) + " MB 的单个文本或标记");
        return false;
    }
    xml_.addData(QByteArray(buffer_.data(), static_cast<qsizetype>(read)));
    return true;
}

// Only the first reason is kept, so a later failure can't hide the first one.
void ZipXmlStream::fail(const std::string& reason) {
    if (error_.empty())
        error_ = name_ + ": " + reason;
}

bool ZipXmlStream::addText(QString& text, QStringView more) {
    // Checked before appending, so `text` never exceeds kMaxTextLength and keeps what it already
    // had on failure.
    if (text.size() + more.size() > kMaxTextLength) {
        fail("文本超过 " + std::to_string(kMaxTextLength) + " 个字符");
        return false;
    }
    text += more;
    return true;
}

QXmlStreamReader::TokenType ZipXmlStream::next() {
    // After an error or the end of the document, this returns Invalid at once without touching the
    // reader again.
    while (error_.empty() && !ended_) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        ended_ = token == QXmlStreamReader::EndDocument;
        if (token != QXmlStreamReader::Invalid) {
            sinceToken_ = 0;
            if (token == QXmlStreamReader::EndElement)
                --depth_;
            // A start tag past kMaxDepth is not returned; the stream fails and Invalid comes back
            // instead.
            if (token == QXmlStreamReader::StartElement && ++depth_ > kMaxDepth) {
                fail("XML 元素嵌套超过 " + std::to_string(kMaxDepth) + " 层");
                break;
            }
            return token;
        }
        // Invalid with a premature-end error only means the reader needs more bytes. Any other
        // error, or a premature end with no more bytes to read, ends the part.
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && refill())
            continue;
        if (xml_.error() != QXmlStreamReader::NoError)
            fail(xml_.errorString().toStdString());
        break;
    }
    return QXmlStreamReader::Invalid;
}

QString ZipXmlStream::elementText() {
    QString text;
    readToElementEnd(&text);
    return text;
}

// Tracks <t> and <rPh> nesting, so characters count only inside a t and outside every rPh:
// <r><t>ab</t></r><rPh><t>cd</t></rPh> gives "ab". On Invalid or an over-long text, it returns
// what it has gathered so far.
QString ZipXmlStream::runText() {
    QString text;
    int depth = 1;
    int inText = 0;
    int inPhonetic = 0;
    while (depth > 0) {
        switch (next()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (xml_.name() == u"t")
                    ++inText;
                if (xml_.name() == u"rPh")
                    ++inPhonetic;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if (xml_.name() == u"t")
                    --inText;
                if (xml_.name() == u"rPh")
                    --inPhonetic;
                break;
            case QXmlStreamReader::Characters:
                if (inText > 0 && inPhonetic == 0 && !addText(text, xml_.text()))
                    return text;
                break;
            case QXmlStreamReader::Invalid:
                return text;
            default:
                break;
        }
    }
    return text;
}

void ZipXmlStream::skipElement() {
    readToElementEnd(nullptr);
}

// Assumes the element's start tag was just read; depth counts its own nesting, so the walk stops
// just past the matching end tag.
void ZipXmlStream::readToElementEnd(QString* text) {
    int depth = 1;
    while (depth > 0) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token == QXmlStreamReader::Characters && text && !addText(*text, xml_.text()))
            return;
        if (token == QXmlStreamReader::Invalid)
            return;
    }
}

std::string ZipXmlStream::error() const {
    return error_;
}

}  // namespace corpgather::export_detail
