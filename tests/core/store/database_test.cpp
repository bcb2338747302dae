/*
 * Tests the database layer behind SearchCom.mdb in the program folder. OpenDatabase creates a
 * missing file with the SearchTask and Company schema, even when several threads create it at
 * once. The file is encrypted, and each later connection is keyed with a key derived once from the
 * file's salt. A file that cannot be opened is left byte for byte as it was; the user gets a
 * message and the log gets the database's own error. Further tests cover failing statements, how
 * Query reads fields by name, a connection that follows the program folder, Transaction rollback,
 * and concurrent writes through per-thread connections.
 */
#include "store/database.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_paths.h"
#include "store/company_record.h"
#include "store/database_file.h"
#include "store/derived_key.h"
#include "store/task_store.h"
#include "support/test_support.h"

namespace corpgather {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The texts of one column of every row a statement returns.
std::vector<std::string> columnTexts(const std::string& sql, int column = 0) {
    // When the query cannot be opened, no rows are read and an empty vector comes back, besides
    // the failed expectation.
    std::vector<std::string> texts;
    Query query;
    EXPECT_TRUE(test::Succeeded(OpenQuery(query, sql))) << sql;
    for (; !query.eof(); query.next())
        texts.push_back(query.text(column));
    return texts;
}

// Lists only the folder's own entries, not subfolders, so new files such as journals can be
// spotted.
std::set<std::string> folderListing(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(DatabaseTest, MissingFileIsCreatedWithTheSchema) {
    test::TempHome home;
    // TempHome puts the program folder in its own directory, so home.file names the file the
    // database layer creates.
    ASSERT_TRUE(test::Succeeded(OpenDatabase()));
    EXPECT_TRUE(std::filesystem::exists(home.file("SearchCom.mdb")));

    // Column 1 of table_info is the column name; the expected order also gives the 15 columns
    // counted in a later test.
    EXPECT_THAT(columnTexts("PRAGMA table_info(SearchTask)", 1),
                ElementsAreArray({"SearchID", "EngineID", "SearchEngine", "SearchName", "Url",
                                  "Utf8", "HttpMethod", "TotalNum", "TotalPage", "TermName", "Page",
                                  "Num", "InfoNum", "IsFinish", "Del"}));
    std::vector<std::string> companyColumns = {"ID", "SearchID"};
    for (std::size_t i = 0; i < kCompanyColumnCount; ++i) {
        companyColumns.emplace_back(CompanyColumnName(i));
    }
    EXPECT_THAT(columnTexts("PRAGMA table_info(Company)", 1), ElementsAreArray(companyColumns));
    // Comparing the size of the set with the size of the vector catches two company columns with
    // the same name.
    EXPECT_EQ(std::set<std::string>(companyColumns.begin(), companyColumns.end()).size(),
              companyColumns.size());

    // Statements on one task's rows find them through the task index, whose order is the
    // order of collection.
    const auto plan = columnTexts(
        "EXPLAIN QUERY PLAN SELECT 会员帐号 FROM Company WHERE SearchID=1 AND 会员帐号<>''", 3);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_THAT(plan[0], HasSubstr("INDEX CompanyByTask"));
}

TEST(DatabaseTest, ConnectionsCreatingTheFileAtOnceAllOpenIt) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 5; ++round) {
        test::TempHome home;
        std::atomic<int> waiting{kThreads};
        std::vector<std::string> errors(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                // Each thread counts itself down and spins until all eight are ready, so all eight
                // OpenDatabase calls race on a missing file.
                --waiting;
                while (waiting > 0)
                    std::this_thread::yield();
                if (const auto opened = OpenDatabase(); !opened)
                    errors[i] = opened.error() + " failed";
                else if (const auto next = NextSearchID(); !next)
                    errors[i] = next.error() + " failed";
            });
        }
        for (auto& thread : threads)
            thread.join();
        for (int i = 0; i < kThreads; ++i)
            EXPECT_EQ(errors[i], "") << "round " << round;
    }
}

TEST(DatabaseTest, FileIsEncryptedWithTheCompiledInPassword) {
    test::TempHome home;
    ASSERT_TRUE(AddTask({"7", "0", "2alibaba.cfg", "阿里巴巴", "http://x/?beginPage=1", "0", "0",
                         "10", "1", "灯具"}));
    CloseDatabase();

    const std::string bytes = home.readFile("SearchCom.mdb");
    ASSERT_GE(bytes.size(), 16u);
    // The first 16 bytes are not the plain SQLite header, and the stored term's bytes appear
    // nowhere in the file.
    EXPECT_NE(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(bytes.find("灯具"), std::string::npos);

    const auto plain = OpenDatabaseFile(home.file("SearchCom.mdb"), "");
    EXPECT_FALSE(plain);
    // An empty key is refused with SQLite's "not a database".
    EXPECT_THAT(plain.error(), HasSubstr("not a database"));
    CloseDatabase();

    // After the close, ReadTask reopens the file through the default connection with the built-in
    // password and reads the task back.
    const auto task = ReadTask(7);
    ASSERT_TRUE(test::Succeeded(task));
    ASSERT_TRUE(*task);
    EXPECT_EQ((*task)->termName, "灯具");
}

// Each connection after the first is keyed with the key derived once for the file's salt: it
// must be the key SQLCipher derives from the password, or the file would open only through the
// slow way round.
TEST(DatabaseTest, TheKeyDerivedOnceForTheFileOpensIt) {
    test::TempHome home;
    ASSERT_TRUE(AddTask({"7", "0", "2alibaba.cfg", "阿里巴巴", "http://x/?beginPage=1", "0", "0",
                         "10", "1", "灯具"}));
    CloseDatabase();
    // The salt is the first kKeySaltBytes bytes of the file.
    const std::string salt = home.readFile("SearchCom.mdb").substr(0, store_detail::kKeySaltBytes);

    for (const char* password : {"qtopbex19760412", "another password"}) {
        SCOPED_TRACE(password);
        // Only the password the file was made with counts as right; any other must fail to open
        // the file.
        const bool right = std::string_view(password) == "qtopbex19760412";
        const auto opened =
            OpenDatabaseFile(home.file("SearchCom.mdb"), store_detail::RawKey(password, salt));
        EXPECT_EQ(bool(opened), right) << (opened ? "" : opened.error());
        if (right) {
            EXPECT_EQ(ReadTask(7).value().value().termName, "灯具");
        }
        CloseDatabase();
    }
}

// Bytes of a SQLite file made with `key` (empty: plain), holding a table of its own.
std::string databaseBytes(const test::TempHome& home, std::string_view key) {
    const std::string path = home.file("made.db");
    EXPECT_TRUE(OpenDatabaseFile(path, key));
    EXPECT_TRUE(RunSQL("CREATE TABLE Other (x INTEGER)"));
    CloseDatabase();
    const std::string bytes = home.readFile("made.db");
    // The made file is removed, so the home holds only what each case writes.
    std::filesystem::remove(path);
    return bytes;
}

TEST(DatabaseTest, FileThatCannotBeOpenedIsNeverTouched) {
    struct Case {
        const char* name;
        std::function<std::string(const test::TempHome&)> content;
    };
    const Case cases[] = {
        {"wrong key", [](const auto& home) { return databaseBytes(home, "another password"); }},
        {"plain SQLite", [](const auto& home) { return databaseBytes(home, ""); }},
        {"text", [](const auto&) { return std::string("Standard Jet DB\r\nnot sqlite\r\n"); }},
        {"binary", [](const auto&) { return std::string(8192, '\x5a'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        const std::string content = c.content(home);
        home.writeFile("SearchCom.mdb", content);
        // Taken before the open, so that files created by the failed open would show up in the
        // comparison.
        const auto listing = folderListing(home.path());

        // The user is told which file and what to do; the database's own words go to the log.
        const auto opened = OpenDatabase();
        EXPECT_FALSE(opened);
        EXPECT_THAT(opened.error(), HasSubstr("无法打开数据库文件：" + home.file("SearchCom.mdb")));
        EXPECT_THAT(opened.error(), HasSubstr("不是本软件的数据库"));
        // The log line joins the file's path with the database's own error text.
        EXPECT_THAT(
            home.readFile("Log.txt"),
            HasSubstr(home.file("SearchCom.mdb") + ": file is encrypted or is not a database"));
        // Every later call fails as well, so the refused file never gets a table or a row written
        // into it.
        EXPECT_FALSE(RunSQL("CREATE TABLE IF NOT EXISTS Company (ID INTEGER)"));
        Query query;
        EXPECT_FALSE(OpenSQL(query, "SELECT count(*) FROM sqlite_master"));
        EXPECT_FALSE(query.isOpen());
        EXPECT_FALSE(NextSearchID());
        EXPECT_FALSE(CommitCompanyBatch(0, {CompanyRecord{}}));
        EXPECT_FALSE(ListTasks());
        EXPECT_FALSE(StoredMemberIds(0));
        EXPECT_FALSE(CountCompanies(0));

        CloseDatabase();
        EXPECT_EQ(home.readFile("SearchCom.mdb"), content);
        auto after = folderListing(home.path());
        after.erase("Log.txt");
        // Only the log may be new in the folder: no journal, WAL or copy was left behind.
        EXPECT_EQ(after, listing);

        // Once the file can be opened, the next statement opens it.
        std::filesystem::remove(home.file("SearchCom.mdb"));
        // The refusal is not kept: once the bad file is gone, a new one is created and the first
        // id is 0.
        EXPECT_EQ(NextSearchID(), 0);
    }
}

TEST(DatabaseTest, FailingStatementsReturnFalse) {
    test::TempHome home;
    EXPECT_FALSE(RunSQL("UPDATE Missing SET Num=1"));
    // RunSQL reports only success or failure, while ExecuteSQL also carries the database's error
    // text.
    EXPECT_THAT(ExecuteSQL("UPDATE Missing SET Num=1").error(), HasSubstr("no such table"));
    EXPECT_FALSE(RunSQL("UPDATE SearchTask SET"));

    Query query;
    EXPECT_FALSE(OpenSQL(query, "SELECT * FROM Missing"));
    EXPECT_FALSE(query.isOpen());
    EXPECT_THAT(OpenQuery(query, "SELECT * FROM Missing").error(), HasSubstr("no such table"));
    // SQL made only of blanks fails and leaves the query closed.
    EXPECT_FALSE(OpenSQL(query, "   "));
    EXPECT_FALSE(query.isOpen());

    Statement statement("INSERT INTO Missing VALUES (?)");
    // A Statement on a missing table fails to prepare when it is constructed, and exec then
    // returns the prepare error.
    EXPECT_FALSE(statement.prepared());
    EXPECT_THAT(statement.exec().error(), HasSubstr("no such table"));
}

TEST(DatabaseTest, QueryOverEmptyTableIsAtEndAtOnce) {
    test::TempHome home;
    Query query;
    ASSERT_TRUE(OpenSQL(query, "SELECT * FROM SearchTask"));
    EXPECT_TRUE(query.isOpen());
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.status());
    EXPECT_EQ(query.columnCount(), 15);
    // On a query with no row, fieldInt gives 0 rather than failing.
    EXPECT_EQ(query.fieldInt("SearchID"), 0);
}

TEST(DatabaseTest, QueryReadsFieldsByName) {
    test::TempHome home;
    ASSERT_TRUE(
        RunSQL("INSERT INTO SearchTask (SearchID, TermName, TotalNum, Utf8) VALUES "
               "(2, '手机', NULL, '12'), (1, '', 30, 'x')"));
    Query query;
    ASSERT_TRUE(OpenSQL(query, "SELECT * FROM SearchTask ORDER BY SearchID"));
    ASSERT_FALSE(query.eof());
    // Field names are matched regardless of case.
    EXPECT_EQ(query.fieldInt("searchid"), 1);
    EXPECT_EQ(query.fieldText("TotalNum"), "30");
    // The non-numeric text 'x' reads as 0, and an unknown field name gives 0 or "".
    EXPECT_EQ(query.fieldInt("Utf8"), 0);
    EXPECT_EQ(query.fieldInt("NoSuchField"), 0);
    EXPECT_EQ(query.fieldText("NoSuchField"), "");
    query.next();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.fieldText("TermName"), "手机");
    EXPECT_TRUE(query.isNull("TotalNum"));
    EXPECT_EQ(query.fieldInt("TotalNum"), 0);
    EXPECT_EQ(query.fieldText("TotalNum"), "");
    // A NULL reads as 0 and "", while the text '12' reads as the number 12.
    EXPECT_EQ(query.fieldInt("Utf8"), 12);
    query.next();
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.status());
}

TEST(DatabaseTest, ConnectionFollowsTheProgramFolder) {
    test::TempHome home;
    ASSERT_TRUE(AddTask({"4", "0", "", "", "", "", "", "", "", "first"}));
    // The next id is one past the highest stored SearchID: 4 gives 5.
    ASSERT_EQ(NextSearchID(), 5);

    const auto other = home.path() / "other";
    std::filesystem::create_directory(other);
    SetAppPathOverride(other.string());
    // A different program folder gets a new file of its own, so its first id is 0.
    EXPECT_EQ(NextSearchID(), 0);
    EXPECT_TRUE(std::filesystem::exists(other / "SearchCom.mdb"));

    SetAppPathOverride(home.path().string());
    // Going back to the first folder finds its task again, so the connection follows the folder
    // and is not fixed when first opened.
    EXPECT_EQ(NextSearchID(), 5);
}

TEST(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    test::TempHome home;
    {
        Transaction transaction;
        ASSERT_TRUE(transaction.active());
        ASSERT_TRUE(RunSQL("INSERT INTO SearchTask (SearchID) VALUES (1)"));
    }
    // The transaction was destroyed without a commit, so its insert is rolled back and the next id
    // is still 0.
    EXPECT_EQ(NextSearchID(), 0);
    {
        Transaction transaction;
        ASSERT_TRUE(RunSQL("INSERT INTO SearchTask (SearchID) VALUES (1)"));
        EXPECT_TRUE(transaction.commit());
        // After a commit the transaction is no longer active and its row stays: SearchID 1 gives
        // next id 2.
        EXPECT_FALSE(transaction.active());
    }
    EXPECT_EQ(NextSearchID(), 2);
}

TEST(DatabaseTest, ThreadsWriteAtOnceThroughTheirOwnConnections) {
    test::TempHome home;
    constexpr int kThreads = 4;
    constexpr int kBatches = 40;
    constexpr int kRows = 25;
    for (int task = 0; task < kThreads; ++task) {
        ASSERT_TRUE(AddTask({std::to_string(task), "0", "", "", "", "", "", "", "", ""}));
    }
    CompanyRecord record;
    record[CompanyColumn::CompanyName] = "宁波某某电器有限公司";
    // 2000-byte introductions make every batch a sizeable write, so the threads' writes overlap.
    record[CompanyColumn::Introduction] = std::string(2000, 'x');

    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int task = 0; task < kThreads; ++task) {
        threads.emplace_back([&, task] {
            const std::vector<CompanyRecord> batch(kRows, record);
            // A thread stops at its first error, so its slot keeps the first failure.
            for (int i = 0; i < kBatches && errors[task].empty(); ++i) {
                if (const auto committed = CommitCompanyBatch(task, batch); !committed)
                    errors[task] = committed.error();
                if (const auto counted = AddPageDone(task); !counted)
                    errors[task] = counted.error();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    for (int task = 0; task < kThreads; ++task) {
        EXPECT_EQ(errors[task], "") << "task " << task;
        EXPECT_EQ(CountCompanies(task), kBatches * kRows);
        EXPECT_EQ(ReadNum(task), kBatches * kRows);
        // 40 batches of 25 rows give 1000 rows and a Num of 1000 per task, and each AddPageDone
        // adds 1 to page, making 40.
        EXPECT_EQ(ReadTask(task).value().value().page, kBatches);
    }
}

}  // namespace
}  // namespace corpgather
