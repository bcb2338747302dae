// Rows per second of 25-row company batches (the default SaveNum) into the encrypted database
// and into a plain SQLite file of the same schema, through the same CommitCompanyBatch.
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/app_paths.h"
#include "store/database.h"
#include "store/database_file.h"
#include "store/task_store.h"

using namespace corpgather;

namespace {

// Twenty-five rows per batch, as the heading says; the items count multiplies iterations by this,
// so the rows-per-second figure is right only while every batch has this many rows.
constexpr int kBatchRows = 25;

// Joins `times` copies of `piece`; zero copies gives an empty string.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Lengths as the company pages give them: short contact fields, a long introduction.
std::vector<CompanyRecord> realisticBatch() {
    // The fixed seed 7 makes every run, and both benchmarks, build the same rows with the same
    // field lengths.
    std::mt19937 random(7);
    std::vector<CompanyRecord> rows(kBatchRows);
    for (int i = 0; i < kBatchRows; ++i) {
        CompanyRecord& row = rows[i];
        // n is below 100000, at most five digits, and goes into names, addresses and numbers so
        // the rows differ.
        const std::string n = std::to_string(random() % 100000);
        row[CompanyColumn::CompanyName] = "宁波市鄞州" + n + "电器有限公司";
        row[CompanyColumn::SourceUrl] = "http://shop" + n + ".cn.alibaba.com/";
        row[CompanyColumn::Contact] = "王建国";
        row[CompanyColumn::Salutation] = "先生";
        row[CompanyColumn::Position] = "销售经理";
        row[CompanyColumn::Phone] = "86 0574 8812" + n;
        row[CompanyColumn::Mobile] = "1386" + n + "521";
        row[CompanyColumn::Fax] = "86 0574 8813" + n;
        row[CompanyColumn::Postcode] = "315100";
        row[CompanyColumn::Website] = "http://www.nb" + n + ".com";
        row[CompanyColumn::Address] = "浙江省宁波市鄞州区工业园区" + n + "号";
        row[CompanyColumn::Province] = "浙江";
        row[CompanyColumn::City] = "宁波";
        row[CompanyColumn::Introduction] =
            repeated("本公司专业生产各类照明灯具，产品远销欧美及东南亚。", 12 + random() % 12);
        row[CompanyColumn::MainProducts] = repeated("LED灯具、节能灯、", 4 + random() % 6);
        row[CompanyColumn::MainIndustry] = "照明工业";
        row[CompanyColumn::EnterpriseType] = "私营有限责任公司";
        row[CompanyColumn::BusinessModel] = "生产加工";
        row[CompanyColumn::RegisteredCapital] = "500万人民币";
        row[CompanyColumn::RegisteredAddress] = "宁波";
        row[CompanyColumn::Employees] = "101 - 200 人";
        row[CompanyColumn::Founded] = "2003";
        row[CompanyColumn::LegalRepresentative] = "王建国";
        row[CompanyColumn::Certification] = "ISO 9001";
        row[CompanyColumn::OemService] = "是";
        row[CompanyColumn::RdStaff] = "5 - 10 人";
        row[CompanyColumn::FactoryArea] = "5000平方米";
        row[CompanyColumn::Registration] = repeated("注册号330212000" + n + "；", 3);
        row[CompanyColumn::SearchTime] = "2024-05-06 14:23:51";
        row[CompanyColumn::SearchSource] = "阿里巴巴";
    }
    return rows;
}

void commitBatches(benchmark::State& state, bool encrypted) {
    // mkdtemp replaces the XXXXXX in place with a unique name, which is why it gets the string's
    // writable buffer.
    std::string folder = (std::filesystem::temp_directory_path() / "db-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Points the program's paths at the temporary folder, so the database created below lands
    // there.
    SetAppPathOverride(folder);
    // The encrypted case opens the program's own database; the plain case opens plain.db in the
    // same folder.
    Result<void> ready = encrypted ? OpenDatabase() : OpenDatabaseFile(folder + "/plain.db", "");
    if (ready)
        ready = AddTask({"1", "0", "2alibaba.cfg", "阿里巴巴", "", "0", "0", "", "", "灯具"});
    if (!ready) {
        state.SkipWithError(ready.error().c_str());
        return;
    }
    auto rows = realisticBatch();
    // A running counter across all iterations gives each row a fresh MemberId: the first batch
    // gets nb0 to nb24, the second nb25 to nb49.
    long long member = 0;
    for (auto _ : state) {
        for (auto& row : rows)
            row[CompanyColumn::MemberId] = "nb" + std::to_string(member++);
        // A failed commit stops the loop and reports the error instead of a timing.
        if (const auto committed = CommitCompanyBatch(1, rows); !committed) {
            state.SkipWithError(committed.error().c_str());
            break;
        }
    }
    // Iterations times 25 rows, so the report reads in rows per second.
    state.SetItemsProcessed(state.iterations() * kBatchRows);
    // The database is closed and the path override cleared before the folder goes, so its file is
    // not deleted while open and later benchmarks use the normal paths.
    CloseDatabase();
    SetAppPathOverride({});
    std::filesystem::remove_all(folder);
}

void BM_CommitBatchEncrypted(benchmark::State& state) {
    commitBatches(state, true);
}
void BM_CommitBatchPlain(benchmark::State& state) {
    commitBatches(state, false);
}

BENCHMARK(BM_CommitBatchEncrypted)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CommitBatchPlain)->UseRealTime()->MinTime(2.0);

}  // namespace
