// The workbook reader of a merge on a workbook from the input. An input that begins with "PK" is
// the archive itself; any other is the 企业列表 sheet's XML, then its shared strings and its
// styles, separated by zero bytes, packed into a workbook around them, so that the fuzzer works
// on the XML rather than on the archive's checksums.
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "export/workbook_reader.h"

namespace corpgather {
namespace {

// kPackage is the namespace of the relationship parts themselves; kRelation prefixes each
// relationship type and is the namespace bound to r: in the workbook part.
constexpr std::string_view kPackage =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kRelation =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Made once per process. Every input reuses the same list.xlsx inside this folder.
const std::string& scratchPath() {
    static const std::string path = [] {
        std::string folder = "/tmp/corpgather-fuzz-XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
        return folder + "/list.xlsx";
    }();
    return path;
}

// The last argument 0 tells libzip not to free the buffer, so the content must stay alive until
// zip_close writes the archive. The parts point into the fuzzer's input, and the rels strings live
// in pack until its zip_close.
bool add(zip_t* archive, const char* name, std::string_view content) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    return source && zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0;
}

// The workbook around the given parts, written to `path`.
bool pack(const std::string& path, const std::vector<std::string_view>& parts) {
    // The smallest relationship chain a reader can follow: the root rels name xl/workbook.xml, the
    // workbook lists one sheet 企业列表 as rId1, and the workbook rels map rId1 to the sheet, rId2 to
    // shared strings and rId3 to styles.
    const std::string rels = std::string("<Relationships xmlns=\"") + std::string(kPackage) +
                             "\"><Relationship Id=\"rId1\" Type=\"" + std::string(kRelation) +
                             "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const std::string workbook =
        "<workbook xmlns:r=\"" + std::string(kRelation) +
        "\"><sheets><sheet name=\"企业列表\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const std::string workbookRels =
        std::string("<Relationships xmlns=\"") + std::string(kPackage) +
        "\"><Relationship Id=\"rId1\" Type=\"" + std::string(kRelation) +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
        std::string(kRelation) + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" +
        "<Relationship Id=\"rId3\" Type=\"" + std::string(kRelation) +
        "/styles\" Target=\"styles.xml\"/></Relationships>";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const char* names[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
    bool ok = add(archive, "_rels/.rels", rels) && add(archive, "xl/workbook.xml", workbook) &&
              add(archive, "xl/_rels/workbook.xml.rels", workbookRels);
    // An input with fewer than three parts leaves the later entries out. For example, an input
    // with no zero byte gives only sheet1.xml, so the reader meets a workbook without shared
    // strings or styles.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i)
        ok = ok && add(archive, names[i], parts[i]);
    // zip_discard drops the half-built archive without writing it.
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

}  // namespace
}  // namespace corpgather

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corpgather;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string& path = scratchPath();
    ::unlink(path.c_str());
    // "PK" is how a zip archive begins, so such inputs are written out untouched and reach the
    // archive code itself.
    if (input.starts_with("PK")) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
    } else {
        std::vector<std::string_view> parts;
        std::string_view rest = input;
        // The input is split at most twice. For example, "a\0b\0c\0d" gives the parts "a", "b" and
        // "c\0d": the styles part keeps any further zero bytes.
        for (std::size_t zero = rest.find('\0'); parts.size() < 2 && zero != std::string_view::npos;
             zero = rest.find('\0')) {
            parts.push_back(rest.substr(0, zero));
            rest.remove_prefix(zero + 1);
        }
        parts.push_back(rest);
        if (!pack(path, parts))
            return 0;
    }
    // An input the reader cannot open ends the run there. Otherwise every row is drained, and
    // error() is called so its path runs too.
    export_detail::WorkbookReader reader;
    std::string error;
    if (!reader.open(path, "企业列表", &error))
        return 0;
    export_detail::SheetRow row;
    while (reader.nextRow(row)) {
    }
    reader.error();
    return 0;
}
