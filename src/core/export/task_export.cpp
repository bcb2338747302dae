/*
 * Runs an export statement and writes its rows into one or more workbooks. ExportToWorkbooks opens
 * the query, counts its rows for progress, and takes each column's caption and width. It then
 * writes row after row into the current WorkbookFile. When a file reaches rowsPerFile it is
 * committed, and the next row opens a file named by SeriesFileName. Cancellation is checked before
 * each row and progress reported after it. Any failure returns at once, with the files committed
 * so far listed in the result.
 */
#include "export/task_export.h"

#include <cstdio>
#include <memory>

#include "export/export_columns.h"
#include "export/workbook_writer.h"
#include "store/database.h"

namespace corpgather {
namespace {

// The caption and width of each of the statement's columns.
std::vector<WorkbookColumn> columnsOf(const Query& query) {
    std::vector<WorkbookColumn> columns;
    for (int i = 0; i < query.columnCount(); ++i) {
        // A caption that is no known export field keeps width 0.
        WorkbookColumn column{query.columnName(i), 0};
        const std::size_t field = ExportFieldIndex(column.caption);
        if (field < kExportFieldCount)
            column.width = ExportFields()[field].width;
        columns.push_back(std::move(column));
    }
    return columns;
}

// Counted while `query` is open, the count reads the same snapshot of the database as it.
long long countRows(const std::string& statement) {
    Query count;
    // Wrapping the statement as a subquery lets any SELECT be counted. If the count fails, the
    // total is 0.
    if (!OpenSQL(count, "SELECT COUNT(*) AS n FROM (" + statement + ")"))
        return 0;
    return count.fieldInt("n");
}

ExportResult failed(ExportResult result, ExportOutcome outcome, std::string error) {
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

}  // namespace

std::string SeriesFileName(const std::string& chosen, int index) {
    // Example: "out/list.xlsx" with index 2 gives "out/list002.xlsx". "a.b/list" has no dot in its
    // name, so it gives "a.b/list002", and "dir/.xlsx" gives "dir/.xlsx002".
    if (index == 0)
        return chosen;
    char number[16];
    std::snprintf(number, sizeof number, "%03d", index);
    const std::size_t slash = chosen.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        return chosen + number;
    return chosen.substr(0, dot) + number + chosen.substr(dot);
}

ExportResult ExportToWorkbooks(const ExportRequest& request, ExportProgress& progress) {
    ExportResult result;
    Query query;
    if (const auto opened = OpenQuery(query, request.statement); !opened)
        return failed(std::move(result), ExportOutcome::QueryFailed, opened.error());
    // An empty result skips the second query; the total is then 0.
    const long long total = query.eof() ? 0 : countRows(request.statement);
    const std::vector<WorkbookColumn> columns = columnsOf(query);
    std::vector<std::string> values(columns.size());
    progress.progressed(0, total);

    std::string error;
    int index = 0;
    // The first file is opened before the loop, so an empty result still commits one workbook
    // holding only the columns.
    auto file = std::make_unique<WorkbookFile>(request.fileName, request.style);
    if (!file->begin(columns, &error))
        return failed(std::move(result), ExportOutcome::WriteFailed, error);
    const auto complete = [&] {
        if (!file->commit(&error))
            return false;
        result.files.push_back(file->target());
        result.records += file->records();
        // Dropping the file tells the loop to open the next one only when another row arrives. A
        // run of exactly rowsPerFile rows therefore leaves no empty file behind.
        file.reset();
        return true;
    };

    long long done = 0;
    for (; !query.eof(); query.next()) {
        if (progress.cancelRequested()) {
            result.outcome = ExportOutcome::Cancelled;
            // The file being written is left uncommitted; only files already completed appear in
            // the result.
            return result;
        }
        if (!file) {
            file = std::make_unique<WorkbookFile>(SeriesFileName(request.fileName, ++index),
                                                  request.style);
            if (!file->begin(columns, &error))
                return failed(std::move(result), ExportOutcome::WriteFailed, error);
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = query.text(static_cast<int>(i));
        if (!file->addRecord(values, &error))
            return failed(std::move(result), ExportOutcome::WriteFailed, error);
        progress.progressed(++done, total);
        // A rowsPerFile of 0 or less keeps everything in one file. Example: 2500 rows at 1000 per
        // file give list.xlsx and list001.xlsx with 1000 rows each, and list002.xlsx with 500.
        if (request.rowsPerFile > 0 && file->records() == request.rowsPerFile && !complete())
            return failed(std::move(result), ExportOutcome::WriteFailed, error);
    }
    // eof() is also true when reading stops on an error, so the status separates the end of the
    // rows from a failed read.
    if (const auto read = query.status(); !read)
        return failed(std::move(result), ExportOutcome::WriteFailed, read.error());
    if (file && !complete())
        return failed(std::move(result), ExportOutcome::WriteFailed, error);
    result.outcome = ExportOutcome::Exported;
    return result;
}

}  // namespace corpgather
