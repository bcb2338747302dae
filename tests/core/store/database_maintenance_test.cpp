/*
 * Tests ClearDatabase and CompactDatabase on the encrypted SearchCom.mdb in a temporary program
 * folder. Clearing must empty both tables or, on failure, change nothing and leave no transaction
 * open. Compacting must shrink the file and keep its rows and its key, and a connection another
 * thread opened before the compaction must go on working. Compacting must also remove a leftover
 * .tmp file, and it must fail without changing a file that cannot be opened. The helpers count and
 * allRows read tables back so contents can be compared before and after.
 */
#include "store/database_maintenance.h"

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/company_record.h"
#include "store/database.h"
#include "store/database_file.h"
#include "store/task_store.h"
#include "support/test_support.h"

namespace corpgather {
namespace {

using ::testing::HasSubstr;

long long count(const std::string& table) {
    Query query;
    EXPECT_TRUE(test::Succeeded(OpenQuery(query, "SELECT count(*) FROM " + table)));
    // -1 marks a query that could not be opened, which tells a failure apart from an empty table.
    return query.isOpen() ? query.fieldInt("count(*)") : -1;
}

// Every row of both tables as text, to compare contents before and after.
std::vector<std::string> allRows() {
    std::vector<std::string> rows;
    for (const char* sql :
         {"SELECT * FROM SearchTask ORDER BY SearchID", "SELECT * FROM Company ORDER BY ID"}) {
        Query query;
        EXPECT_TRUE(test::Succeeded(OpenQuery(query, sql)));
        for (; !query.eof(); query.next()) {
            std::string row;
            for (int column = 0; column < query.columnCount(); ++column)
                row += query.text(column) + '|';
            rows.push_back(row);
        }
    }
    return rows;
}

// Adds the task and commits the given number of company rows, each with its own member id in the
// first value and filler in the introduction, so a long filler makes the file large.
void addTaskWithCompanies(int searchId, int companies, const std::string& filler = "x") {
    ASSERT_TRUE(AddTask({std::to_string(searchId), "0", "2alibaba.cfg", "阿里巴巴",
                         "http://x/?beginPage=1", "0", "0", "10", "1", "灯具"}));
    std::vector<CompanyRecord> rows(companies);
    for (int i = 0; i < companies; ++i) {
        rows[i].searchId = searchId;
        rows[i].values[0] = "member" + std::to_string(i);
        rows[i].values[static_cast<std::size_t>(CompanyColumn::Introduction)] = filler;
    }
    ASSERT_TRUE(test::Succeeded(CommitCompanyBatch(searchId, rows)));
}

TEST(DatabaseMaintenanceTest, ClearEmptiesBothTables) {
    test::TempHome home;
    addTaskWithCompanies(0, 3);
    addTaskWithCompanies(1, 2);

    ASSERT_TRUE(test::Succeeded(ClearDatabase()));
    EXPECT_EQ(count("SearchTask"), 0);
    EXPECT_EQ(count("Company"), 0);
    // With both tables empty, ids start again at 0.
    EXPECT_EQ(NextSearchID(), 0);
}

TEST(DatabaseMaintenanceTest, ClearThatFailsHalfWayChangesNothing) {
    test::TempHome home;
    addTaskWithCompanies(0, 3);
    // The trigger makes every delete from Company abort, so the clear fails partway through.
    ASSERT_TRUE(
        RunSQL("CREATE TRIGGER KeepCompanies BEFORE DELETE ON Company "
               "BEGIN SELECT RAISE(ABORT, 'companies are kept'); END"));

    const auto cleared = ClearDatabase();
    EXPECT_FALSE(cleared);
    EXPECT_THAT(cleared.error(), HasSubstr("companies are kept"));
    // The task row is still there even though only Company deletes were blocked, so the clear is
    // undone as a whole.
    EXPECT_EQ(count("SearchTask"), 1);
    EXPECT_EQ(count("Company"), 3);
    // The failed clear left no transaction open.
    EXPECT_TRUE(RunSQL("UPDATE SearchTask SET Num=7"));
    // The update went through and can be read back, so no transaction was left open by the failed
    // clear.
    EXPECT_EQ(ReadNum(0), 7);
}

TEST(DatabaseMaintenanceTest, CompactionShrinksTheFileAndKeepsKeyAndContents) {
    test::TempHome home;
    addTaskWithCompanies(0, 200, std::string(4000, 'a'));
    addTaskWithCompanies(1, 5);
    ASSERT_TRUE(RunSQL("DELETE FROM Company WHERE SearchID=0"));
    // The 200 rows of 4000 bytes are deleted and the WAL is checkpointed and truncated, so the
    // file size measured next still includes the freed pages.
    ASSERT_TRUE(RunSQL("PRAGMA wal_checkpoint(TRUNCATE)"));
    const auto before = std::filesystem::file_size(home.file("SearchCom.mdb"));
    const auto rows = allRows();

    // A run's connection, opened on its own thread before the compaction, goes on working.
    std::promise<void> opened;
    std::promise<void> compacted;
    long long seenByOtherThread = -1;
    // The promises set the order: the thread opens its connection, the compaction runs, and only
    // then does the thread read through the connection it opened earlier.
    std::thread other([&] {
        EXPECT_TRUE(OpenDatabase());
        opened.set_value();
        compacted.get_future().wait();
        seenByOtherThread = count("Company");
        CloseDatabase();
    });
    opened.get_future().wait();
    EXPECT_TRUE(test::Succeeded(CompactDatabase()));
    compacted.set_value();
    other.join();

    // Shrinking to under a quarter of the size shows the freed pages of about 800 KB were dropped.
    EXPECT_LT(std::filesystem::file_size(home.file("SearchCom.mdb")), before / 4);
    EXPECT_EQ(allRows(), rows);
    // Task 1's five rows, the only rows left, were seen through the old connection.
    EXPECT_EQ(seenByOtherThread, 5);
    addTaskWithCompanies(2, 1);
    // Writing still works after the compaction: 5 rows plus 1 makes 6.
    EXPECT_EQ(count("Company"), 6);

    CloseDatabase();
    const std::string bytes = home.readFile("SearchCom.mdb");
    // After the compaction the file still does not begin with the plain SQLite header.
    EXPECT_NE(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
    // An empty key still cannot open the file, while the default open below can, so the compacted
    // file kept its key.
    EXPECT_FALSE(OpenDatabaseFile(home.file("SearchCom.mdb"), ""));
    CloseDatabase();
    ASSERT_TRUE(OpenDatabase());
    EXPECT_EQ(count("Company"), 6);
}

TEST(DatabaseMaintenanceTest, CompactionRemovesALeftoverTemporaryFile) {
    test::TempHome home;
    addTaskWithCompanies(0, 2);
    const auto rows = allRows();
    home.writeFile("SearchCom.mdb.tmp", "left from an earlier compaction");

    ASSERT_TRUE(test::Succeeded(CompactDatabase()));
    EXPECT_FALSE(std::filesystem::exists(home.file("SearchCom.mdb.tmp")));
    EXPECT_EQ(allRows(), rows);
}

TEST(DatabaseMaintenanceTest, CompactionOfAFileThatCannotBeOpenedFailsAndKeepsIt) {
    test::TempHome home;
    // 8192 bytes with no database header, which the default key cannot open.
    const std::string content(8192, '\x5a');
    home.writeFile("SearchCom.mdb", content);

    const auto compacted = CompactDatabase();
    EXPECT_FALSE(compacted);
    EXPECT_FALSE(compacted.error().empty());
    CloseDatabase();
    // The failed compaction left the file's bytes exactly as they were.
    EXPECT_EQ(home.readFile("SearchCom.mdb"), content);
}

}  // namespace
}  // namespace corpgather
