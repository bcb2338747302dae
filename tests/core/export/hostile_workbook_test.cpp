/*
 * Merges task 7's member IDs into workbooks that a Python script builds with contents past the
 * reader's limits, and checks which merges are refused. A refused merge must report WriteFailed
 * with its reason, list no files, leave the target's bytes unchanged and leave nothing else in its
 * folder. Workbooks whose out-of-range values only touch parts a merge does not keep must merge
 * normally.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/export/xlsx_probe.h"
#include "export/task_export.h"
#include "store/database.h"
#include "store/task_store.h"
#include "support/test_support.h"

namespace corpgather {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr int kTask = 7;

// Reports nothing and never asks to cancel, so each merge runs to its end or to its failure.
class NoProgress final : public ExportProgress {
public:
    void progressed(long long, long long) override {}
    bool cancelRequested() override { return false; }
};

// Reads the whole file as raw bytes, so the contents before and after a merge can be compared
// exactly.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// An existing workbook made by make_hostile_xlsx.py; it is built small, however much it unpacks
// to.
bool makeHostile(const std::string& kind, const fs::path& path) {
    // The script runs as a child process, and the workbook counts as made only when that process
    // exits with 0.
    test::ChildProcess maker(
        test::python(), {test::scriptPath("make_hostile_xlsx.py").string(), kind, path.string()});
    return maker.wait() == 0;
}

class HostileWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two records, so a merge that succeeds appends a caption and two rows.
        ASSERT_TRUE(AddTask({std::to_string(kTask), "0", "2alibaba.cfg", "阿里巴巴",
                             "http://s/?beginPage=1", "0", "0", "", "", "模具"}));
        std::vector<CompanyRecord> rows(2);
        rows[0][CompanyColumn::MemberId] = "m1";
        rows[1][CompanyColumn::MemberId] = "m2";
        ASSERT_TRUE(CommitCompanyBatch(kTask, rows));
    }

    // Because the target already exists, the export merges into it instead of writing a new
    // workbook.
    ExportResult mergeInto(const fs::path& target) {
        NoProgress progress;
        return ExportToWorkbooks({"SELECT 会员帐号 FROM Company WHERE SearchID=7", target.string()},
                                 progress);
    }

    test::TempHome home_;
};

// Each of these ends the merge with the reason, leaves the target as it was and no file
// beside it.
TEST_F(HostileWorkbookTest, AWorkbookPastTheLimitsEndsTheMergeAndKeepsTheTarget) {
    // Each reason is matched as a substring of the error, so it holds only the part of the message
    // that identifies the limit.
    const std::pair<const char*, const char*> cases[] = {
        {"bomb-blanks", "单个文本或标记"},
        {"bomb-elements", "疑为压缩炸弹"},
        {"bomb-value", "单个文本或标记"},
        {"long-value", "单个文本或标记"},
        {"deep-nesting", "嵌套超过 256 层"},
        {"dimension-last-cell", "工作表已满"},
        {"row-past-sheet", "行号 1048577 超出工作表"},
        {"row-number-overflow", "行号 2147483647 超出工作表"},
        {"rows-past-sheet-unnumbered", "行号 1048577 超出工作表"},
        {"column-letters-overflow", "单元格引用 AAAAAAAAAAAA1 超出工作表或无效"},
        {"column-past-sheet", "单元格引用 XFE1 超出工作表或无效"},
        {"cell-row-negative", "单元格引用 A-2147483648 超出工作表或无效"},
        {"cells-past-last-column", "单元格超出工作表"},
        {"cells-in-one-row", "第 1 行的单元格超过 16384 个"},
        {"shared-index-overflow", "共享字符串的编号 2147483647 超出范围（共 7 个）"},
        {"shared-index-negative", "共享字符串的编号 -1 超出范围"},
        {"too-many-styles", "样式超过 65536 个"},
        {"entity-expansion", "sheet2.xml"},
    };
    // A new folder for each case, so the entry count below sees only this case's target.
    const fs::path folder = home_.path() / "out";
    for (const auto& [kind, reason] : cases) {
        SCOPED_TRACE(kind);
        fs::remove_all(folder);
        fs::create_directory(folder);
        const fs::path target = folder / "list.xlsx";
        ASSERT_TRUE(makeHostile(kind, target));
        const std::string before = fileBytes(target);

        const ExportResult result = mergeInto(target);
        EXPECT_EQ(result.outcome, ExportOutcome::WriteFailed);
        EXPECT_THAT(result.error, HasSubstr(reason));
        EXPECT_TRUE(result.files.empty());
        EXPECT_EQ(fileBytes(target), before);
        // Exactly one entry, the target, means no temporary or partial file was left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// Out-of-range values that change nothing a merge keeps are passed over: a dimension (never
// read), column ranges off the sheet, format numbers that name no format.
TEST_F(HostileWorkbookTest, ValuesAMergeDoesNotNeedAreHarmless) {
    for (const char* kind : {"dimension-only", "column-range-negative", "style-index-overflow"}) {
        SCOPED_TRACE(kind);
        const fs::path target = home_.path() / (std::string(kind) + ".xlsx");
        ASSERT_TRUE(makeHostile(kind, target));
        const ExportResult result = mergeInto(target);
        ASSERT_EQ(result.outcome, ExportOutcome::Exported) << result.error;
        const test::XlsxBook book = test::ReadXlsx(target.string());
        // The workbook's own first row stays, and the caption and both records follow it.
        ASSERT_EQ(book.rows.size(), 4u) << book.error;
        EXPECT_EQ(book.rows[1].values(), std::vector<std::string>{"会员帐号"});
        EXPECT_EQ(book.rows[3].values(), std::vector<std::string>{"m2"});
    }
}

}  // namespace
}  // namespace corpgather
