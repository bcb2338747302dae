/*
 * Reads one sheet of an .xlsx archive row by row, for merging, without holding the whole sheet in
 * memory. open follows the package relationships to the workbook part and finds the named sheet's
 * relationship id. The workbook's own relationships then give the styles, shared strings and sheet
 * parts. Formats and every shared string are read up front, and the sheet stream is advanced to
 * sheetData, collecting column ranges on the way. After that, each nextRow call reads one row
 * element, until the end of sheetData or a failure, and from then on it only returns false. All
 * state lives in Impl; content beyond a worksheet's limits becomes a failure message that error()
 * reports ahead of any XML error.
 */
#include "export/workbook_reader.h"

#include <algorithm>

#include <QDir>

#include "export/shared_strings.h"
#include "export/zip_xml.h"

namespace corpgather::export_detail {
namespace {

// A worksheet's size, and the most a merged row may hold in memory.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
// At most 64 MiB of cell text and formulas per row.
constexpr std::size_t kMaxRowBytes = 64u << 20;

struct Relationship {
    QString id;
    QString type;
    // Relative targets are resolved by resolvePart.
    std::string part;  // the target, resolved to a part name in the archive
};

std::string resolvePart(const QString& folder, QStringView target) {
    const QString path =
        target.startsWith(u'/') ? target.mid(1).toString() : folder + target.toString();
    return QDir::cleanPath(path).toStdString();
}

QString folderOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? QString()
                                      : QString::fromStdString(part.substr(0, slash + 1));
}

std::string relationshipsPart(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    return folderOf(part).toStdString() + "_rels/" + file + ".rels";
}

// Calls `visit` with each internal relationship of the part's relationships, when it has any.
// False with the reason when they cannot be read.
template <typename Visit>
bool forRelationships(const ZipArchive& archive, const std::string& part, const QString& folder,
                      Visit visit, std::string* error) {
    // A part without relationships is no error; the callers keep their defaults.
    if (!archive.has(part))
        return true;
    ZipXmlStream stream(archive, part);
    while (stream.next() != QXmlStreamReader::Invalid) {
        const QXmlStreamReader& xml = stream.xml();
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        // External targets name no part inside the archive, so they are skipped.
        if (xml.attributes().value(QLatin1StringView("TargetMode")) == u"External")
            continue;
        visit(
            Relationship{xml.attributes().value(QLatin1StringView("Id")).toString(),
                         xml.attributes().value(QLatin1StringView("Type")).toString(),
                         resolvePart(folder, xml.attributes().value(QLatin1StringView("Target")))});
    }
    if (stream.error().empty())
        return true;
    if (error)
        *error = stream.error();
    return false;
}

// The relationship id of the named sheet in the workbook part, or empty.
QString sheetRelationship(const ZipArchive& archive, const std::string& workbook,
                          const QString& sheetName, std::string* error) {
    ZipXmlStream stream(archive, workbook);
    QString id;
    // The loop stops at the first sheet whose name matches, ignoring case.
    while (id.isEmpty() && stream.next() != QXmlStreamReader::Invalid) {
        const QXmlStreamReader& xml = stream.xml();
        if (!xml.isStartElement() || xml.name() != u"sheet")
            continue;
        if (xml.attributes()
                .value(QLatin1StringView("name"))
                .compare(sheetName, Qt::CaseInsensitive) != 0)
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            // Matching the local name "id" accepts the attribute whatever prefix its namespace is
            // given.
            if (attribute.name() == u"id")
                id = attribute.value().toString();
        }
    }
    // An empty id with no error means the workbook has no such sheet.
    if (error && !stream.error().empty())
        *error = stream.error();
    return id;
}

// Excel writes characters that XML cannot carry as _xHHHH_.
QString decodeEscapes(QString text) {
    if (!text.contains(u"_x"))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The pattern needs seven characters: "_x", four hex digits and "_". "_x000D_" becomes a
        // carriage return; text that is not hex is copied as it stands.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                decoded += QChar(code);
                i += 6;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

// A decimal number with an optional sign; a value past a trillion reads as a trillion.
bool decimal(QStringView text, long long& value) {
    qsizetype i = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    if (i == text.size())
        return false;
    value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        // Clamping after each digit keeps value * 10 far inside the range of long long, however
        // many digits follow.
        value = std::min(value * 10 + (text[i].unicode() - u'0'), 1'000'000'000'000ll);
    }
    if (text[0] == u'-')
        value = -value;
    return true;
}

// The 0-based column of a cell reference such as "AB12" (27), -1 when it has no letters; false
// for a text that is no reference to a cell of a worksheet. Its row is not needed: the row
// element's number counts.
bool referenceColumn(QStringView reference, int& column) {
    qsizetype letters = 0;
    int value = 0;
    for (; letters < reference.size() && letters < 4; ++letters) {
        // Clearing bit 0x20 upper-cases an ASCII letter. At most four letters are read, so a fifth
        // letter falls into the digits and fails. Example: "XFD" is 24·676 + 6·26 + 4 = 16384,
        // which gives column 16383.
        const char16_t c = reference[letters].unicode() & ~0x20;  // upper case
        if (c < u'A' || c > u'Z')
            break;
        value = value * 26 + (c - u'A' + 1);
    }
    column = value - 1;
    long long row = 0;
    const QStringView digits = reference.mid(letters);
    // decimal accepts a sign, so signed rows such as "A+1" are refused here.
    if (!digits.isEmpty() && (!decimal(digits, row) || digits[0] == u'-' || digits[0] == u'+'))
        return false;
    // Letters alone or digits alone pass. Digits alone leave column -1, which readCell turns into
    // the next column.
    return value <= kSheetColumns && (digits.isEmpty() || (row >= 1 && row <= kSheetRows));
}

int formatAttribute(const QXmlStreamReader& xml, const char* name) {
    bool ok = false;
    const int value = xml.attributes().value(QLatin1StringView(name)).toInt(&ok);
    // -1 when the attribute is missing or not a number.
    return ok ? value : -1;
}

bool isOn(QStringView value) {
    return value == u"1" || value == u"true";
}

}  // namespace

struct WorkbookReader::Impl {
    ZipArchive archive;
    std::vector<CellFormat> formats;
    std::vector<SheetColumns> columns;
    SharedStrings shared;
    std::string sharedScratch;
    std::unique_ptr<ZipXmlStream> sheet;
    bool sheetDone = false;
    int lastRow = -1;
    std::string failure;  // why the sheet's content cannot be merged, when its XML is sound

    // Ending the sheet here makes every later nextRow return false and error() report this reason.
    bool fail(std::string reason) {
        failure = std::move(reason);
        sheetDone = true;
        return false;
    }

    bool readSharedStrings(const std::string& part, std::string* error) {
        ZipXmlStream stream(archive, part);
        while (stream.next() != QXmlStreamReader::Invalid) {
            if (!stream.xml().isStartElement() || stream.xml().name() != u"si")
                continue;
            // A string's index is the position of its si element. Escapes are decoded once here,
            // so cells reading shared strings get decoded text.
            if (!shared.add(decodeEscapes(stream.runText()).toStdString(), error))
                return false;
        }
        if (!stream.error().empty()) {
            if (error)
                *error = stream.error();
            return false;
        }
        // finish must run before get, so that strings spilled to the file can be read back.
        return shared.finish(error);
    }

    // Reads up to the start of the sheet's rows, taking the column ranges on the way.
    void openRows() {
        while (sheet->next() != QXmlStreamReader::Invalid) {
            const QXmlStreamReader& xml = sheet->xml();
            if (!xml.isStartElement())
                continue;
            // The stream is left on the sheetData start, so nextRow's first next() reaches the
            // first row.
            if (xml.name() == u"sheetData")
                return;
            if (xml.name() != u"col")
                continue;
            long long first = 0;
            long long last = 0;
            // A range that starts off the sheet is dropped; one that runs past its end stops there.
            if (!decimal(xml.attributes().value(QLatin1StringView("min")), first) ||
                !decimal(xml.attributes().value(QLatin1StringView("max")), last) || first < 1 ||
                first > kSheetColumns || last < first)
                continue;
            if (columns.size() == kSheetColumns) {
                fail("列设置超过 " + std::to_string(kSheetColumns) + " 个");
                return;
            }
            SheetColumns range;
            range.first = static_cast<int>(first - 1);
            range.last = static_cast<int>(std::min<long long>(last, kSheetColumns) - 1);
            // Excel adds five pixels of padding to the width it stores (Calibri 11: 7 per digit).
            range.width = std::max(
                0.0, xml.attributes().value(QLatin1StringView("width")).toDouble() - 5.0 / 7.0);
            range.hidden = isOn(xml.attributes().value(QLatin1StringView("hidden")));
            range.format = formatAttribute(xml, "style");
            columns.push_back(range);
        }
        // A sheet without sheetData yields no rows.
        sheetDone = true;
    }

    // The row element's number, or the row after the last one when it has none.
    bool rowNumber(QStringView attribute, int& row) {
        long long number = 0;
        if (!decimal(attribute, number) || number < 1)
            number = lastRow + 2;
        if (number > kSheetRows)
            return fail("行号 " + std::to_string(number) + " 超出工作表（最多 " +
                        std::to_string(kSheetRows) + " 行）");
        row = static_cast<int>(number - 1);
        return true;
    }

    bool readCell(SheetCell& cell, int previousColumn) {
        const QXmlStreamReader& xml = sheet->xml();
        const QStringView reference = xml.attributes().value(QLatin1StringView("r"));
        if (!referenceColumn(reference, cell.column))
            return fail("单元格引用 " + reference.left(32).toString().toStdString() +
                        " 超出工作表或无效");
        if (cell.column < 0)
            cell.column = previousColumn + 1;
        if (cell.column >= kSheetColumns)
            return fail("单元格超出工作表（最多 " + std::to_string(kSheetColumns) + " 列）");
        cell.format = formatAttribute(xml, "s");
        const QString type = xml.attributes().value(QLatin1StringView("t")).toString();
        QString value;
        QString formula;
        bool hasValue = false;
        for (;;) {
            const QXmlStreamReader::TokenType token = sheet->next();
            // The stream failed or ended inside the cell. No failure is set, so error() reports
            // the stream's error.
            if (token == QXmlStreamReader::Invalid)
                return false;
            if (token == QXmlStreamReader::EndElement && sheet->xml().name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = sheet->xml().name();
            if (name == u"v") {
                value = sheet->elementText();
                hasValue = true;
            } else if (name == u"is") {
                value = sheet->runText();
                hasValue = true;
            } else if (name == u"f") {
                // Cells of a shared or array formula other than its first keep their value only.
                const QStringView kind = sheet->xml().attributes().value(QLatin1StringView("t"));
                // A formula of any other kind is kept as the cell's text; array and data-table
                // formulas are dropped, leaving the value.
                const bool usable = kind != u"array" && kind != u"dataTable";
                formula = sheet->elementText();
                if (!usable)
                    formula.clear();
            } else {
                sheet->skipElement();
            }
        }
        cell.formula = formula.toStdString();
        if (type == u"s") {
            // A blank index leaves the cell with its default kind.
            if (value.trimmed().isEmpty())
                return true;
            long long index = -1;
            std::string_view text;
            if (!decimal(value.trimmed(), index) || index < 0 ||
                index >= static_cast<long long>(shared.size()))
                return fail("共享字符串的编号 " + value.trimmed().left(32).toStdString() +
                            " 超出范围（共 " + std::to_string(shared.size()) + " 个）");
            // When spilled, `text` views `sharedScratch`, which the next lookup overwrites.
            // Assigning it to cell.text copies it at once.
            if (!shared.get(static_cast<std::size_t>(index), sharedScratch, text))
                return fail("共享字符串的临时文件无法读取");
            cell.kind = SheetCell::Kind::Text;
            cell.text = text;
        } else if (type == u"inlineStr" || type == u"str" || type == u"d") {
            cell.kind = SheetCell::Kind::Text;
            cell.text = decodeEscapes(value).toStdString();
        } else if (type == u"b") {
            cell.kind = SheetCell::Kind::Boolean;
            // Any value other than "1" counts as false.
            cell.number = value.trimmed() == u"1" ? 1 : 0;
        } else if (type == u"e") {
            cell.kind = SheetCell::Kind::Error;
            cell.text = value.toStdString();
        } else if (hasValue && !value.trimmed().isEmpty()) {
            cell.kind = SheetCell::Kind::Number;
            cell.number = value.toDouble();
        }
        return true;
    }

    // The cells of the row element just begun, up to its end.
    bool readCells(SheetRow& row) {
        std::size_t bytes = 0;
        while (sheet->next() != QXmlStreamReader::Invalid) {
            if (sheet->xml().isEndElement() && sheet->xml().name() == u"row")
                return true;
            if (!sheet->xml().isStartElement() || sheet->xml().name() != u"c")
                continue;
            const std::string lineNo = std::to_string(row.row + 1);
            // Checked before the cell is added, so a row holds at most kSheetColumns cells.
            if (row.cells.size() == kSheetColumns)
                return fail("第 " + lineNo + " 行的单元格超过 " + std::to_string(kSheetColumns) +
                            " 个");
            const int previous = row.cells.empty() ? -1 : row.cells.back().column;
            SheetCell& cell = row.cells.emplace_back();
            if (!readCell(cell, previous))
                return false;
            bytes += cell.text.size() + cell.formula.size();
            if (bytes > kMaxRowBytes)
                return fail("第 " + lineNo + " 行超过 " + std::to_string(kMaxRowBytes >> 20) +
                            " MB");
        }
        // The stream ended inside the row; without a failure, the XML error is what error()
        // reports.
        return false;
    }
};

WorkbookReader::WorkbookReader() : impl_(std::make_unique<Impl>()) {}

WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const std::string& path, std::string_view sheetName, std::string* error) {
    Impl& d = *impl_;
    std::string reason;
    if (!d.archive.open(path, &reason)) {
        if (error)
            *error = "不是 .xlsx 工作簿（" + reason + "）";
        return false;
    }
    std::string workbook = "xl/workbook.xml";
    const auto findWorkbook = [&](const Relationship& relationship) {
        if (relationship.type.endsWith(u"/officeDocument"))
            workbook = relationship.part;
    };
    // The package relationships live at the archive root, so the folder is empty. If none of them
    // names the workbook, "xl/workbook.xml" is tried.
    if (!forRelationships(d.archive, "_rels/.rels", {}, findWorkbook, error))
        return false;
    if (!d.archive.has(workbook)) {
        if (error)
            *error = "不是 .xlsx 工作簿（没有 " + workbook + "）";
        return false;
    }
    const QString sheetId = sheetRelationship(
        d.archive, workbook, QString::fromUtf8(sheetName.data(), sheetName.size()), &reason);
    // `reason` is set only when the workbook part cannot be read. A sheet that is simply absent
    // leaves sheetId empty instead.
    if (!reason.empty()) {
        if (error)
            *error = reason;
        return false;
    }
    std::string stylesPart;
    std::string sharedPart;
    std::string sheetPart;
    const auto findParts = [&](const Relationship& relationship) {
        if (relationship.type.endsWith(u"/styles"))
            stylesPart = relationship.part;
        if (relationship.type.endsWith(u"/sharedStrings"))
            sharedPart = relationship.part;
        if (!sheetId.isEmpty() && relationship.id == sheetId)
            sheetPart = relationship.part;
    };
    if (!forRelationships(d.archive, relationshipsPart(workbook), folderOf(workbook), findParts,
                          error))
        return false;
    if (!stylesPart.empty() && !ReadCellFormats(d.archive, stylesPart, d.formats, error))
        return false;
    if (!sharedPart.empty() && !d.readSharedStrings(sharedPart, error))
        return false;
    // A workbook without the named sheet still opens; callers tell this case apart with
    // hasSheet().
    if (sheetPart.empty())
        return true;
    d.sheet = std::make_unique<ZipXmlStream>(d.archive, sheetPart);
    d.openRows();
    // Either openRows refused the column settings, or the sheet's XML failed before sheetData.
    if (d.failure.empty() && d.sheet->error().empty())
        return true;
    if (error)
        *error = d.failure.empty() ? d.sheet->error() : d.failure;
    return false;
}

bool WorkbookReader::hasSheet() const {
    return impl_->sheet != nullptr;
}

const std::vector<CellFormat>& WorkbookReader::formats() const {
    return impl_->formats;
}

const std::vector<SheetColumns>& WorkbookReader::columns() const {
    return impl_->columns;
}

bool WorkbookReader::nextRow(SheetRow& row) {
    Impl& d = *impl_;
    if (!d.sheet || d.sheetDone)
        return false;
    while (d.sheet->next() != QXmlStreamReader::Invalid) {
        const QXmlStreamReader& xml = d.sheet->xml();
        if (xml.isEndElement() && xml.name() == u"sheetData")
            break;
        if (!xml.isStartElement() || xml.name() != u"row")
            continue;
        if (!d.rowNumber(xml.attributes().value(QLatin1StringView("r")), row.row))
            return false;
        // Kept so that the next row without a number follows this one.
        d.lastRow = row.row;
        row.height.reset();
        if (isOn(xml.attributes().value(QLatin1StringView("customHeight"))))
            row.height = xml.attributes().value(QLatin1StringView("ht")).toDouble();
        row.hidden = isOn(xml.attributes().value(QLatin1StringView("hidden")));
        row.format = isOn(xml.attributes().value(QLatin1StringView("customFormat")))
                         ? formatAttribute(xml, "s")
                         : -1;
        // The caller's row may be reused, so cells from the previous row are dropped first.
        row.cells.clear();
        if (d.readCells(row))
            return true;
        // readCells failed, either through fail() or through the stream; either way the sheet
        // ends.
        break;
    }
    d.sheetDone = true;
    return false;
}

std::string WorkbookReader::error() const {
    // A content failure comes first; otherwise the stream's own error, if any, is reported.
    if (!impl_->failure.empty())
        return impl_->failure;
    return impl_->sheet ? impl_->sheet->error() : std::string();
}

}  // namespace corpgather::export_detail
