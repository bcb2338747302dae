/*
 * Tests the task store on the database in a fresh temporary home. Tasks are added from their text
 * form, counted, marked and purged. Company rows are committed in batches that also advance the
 * task's Num and InfoNum counters. Reads return a result whose error carries the database's
 * reason, holding an empty optional when the row is absent. Batches are all or nothing: the
 * failure cases break the schema with triggers or renames, then repair it to show that no partial
 * rows and no open transaction remain.
 */
#include "store/task_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "support/test_support.h"

namespace corpgather {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// This is a task in the text form AddTask takes, with every field a string. Only the search id
// varies, and AddTask parses the numeric fields.
TSearchTask taskText(int searchId) {
    return {std::to_string(searchId),
            "0",
            "2alibaba.cfg",
            "阿里巴巴",
            "http://s/?beginPage=1",
            "1",
            "0",
            "120",
            "3",
            "LED灯"};
}

// A minimal company row sets only member id, name and phone, so every other column must be stored
// as empty text.
CompanyRecord company(const std::string& memberId) {
    CompanyRecord record;
    record[CompanyColumn::MemberId] = memberId;
    record[CompanyColumn::CompanyName] = memberId + "有限公司";
    record[CompanyColumn::Phone] = "86-0574-88888888";
    return record;
}

// The row of a task that must exist.
TaskRow taskRow(int searchId) {
    // Both layers are unwrapped with value(), so a read error or a missing task throws and fails
    // the test.
    return ReadTask(searchId).value().value();
}

std::vector<CompanyRecord> companies(int count, const std::string& prefix) {
    std::vector<CompanyRecord> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(company(prefix + std::to_string(i)));
    return rows;
}

// The next id is the largest stored SearchID plus one, or 0 for an empty table. With tasks 1, 2
// and 5 and task 5 purged, the answer is 3. If task 5 is only deleted, the answer is still 6.
TEST(TaskStoreTest, NextSearchIdIsOneMoreThanTheLargest) {
    struct Case {
        const char* name;
        std::vector<int> tasks;
        std::vector<int> purged;
        int expected;
    };
    const Case cases[] = {
        {"empty table", {}, {}, 0},
        {"one task numbered 0", {0}, {}, 1},
        {"tasks 1, 2, 5 with 5 purged", {1, 2, 5}, {5}, 3},
        {"deleted but not purged still counts", {1, 2, 5}, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        for (int id : c.tasks)
            ASSERT_TRUE(AddTask(taskText(id)));
        for (int id : c.purged)
            ASSERT_TRUE(MarkTaskDeleted(id));
        // Purging runs in every case, so only the ids marked deleted can disappear.
        ASSERT_TRUE(PurgeDeletedTasks());
        EXPECT_EQ(NextSearchID(), c.expected);
    }
}

TEST(TaskStoreTest, NewTaskHasZeroCountersAndIsNotDeleted) {
    test::TempHome home;
    ASSERT_TRUE(test::Succeeded(AddTask(taskText(3))));

    const auto task = ReadTask(3).value();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->searchEngine, "2alibaba.cfg");
    EXPECT_EQ(task->searchName, "阿里巴巴");
    EXPECT_EQ(task->termName, "LED灯");
    EXPECT_EQ(task->utf8, "1");
    EXPECT_EQ(task->totalNum, 120);
    EXPECT_EQ(task->totalPage, 3);
    EXPECT_EQ(task->page, 0);
    EXPECT_EQ(task->num, 0);
    EXPECT_EQ(task->infoNum, 0);
    EXPECT_EQ(task->isFinish, 0);
    EXPECT_EQ(task->del, 0);

    // The table is read directly so that the stored Del flag is checked, not just what ReadTask
    // reports.
    Query query;
    ASSERT_TRUE(OpenSQL(query, "SELECT SearchID FROM SearchTask WHERE Del=0"));
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.fieldInt("SearchID"), 3);
}

TEST(TaskStoreTest, AddTaskConvertsNumbersFromText) {
    test::TempHome home;
    TSearchTask text = taskText(1);
    // Blanks around a number are accepted. An empty HttpMethod is stored as 0, while an empty or
    // wordy total is stored as null.
    text.EngineID = " 2 ";
    text.HttpMethod = "";
    text.TotalNum = "";
    text.TotalPage = "约10页";
    ASSERT_TRUE(AddTask(text));
    const auto task = ReadTask(1).value();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->engineId, 2);
    EXPECT_EQ(task->httpMethod, 0);
    EXPECT_EQ(task->totalNum, std::nullopt);
    EXPECT_EQ(task->totalPage, std::nullopt);

    struct Refused {
        const char* name;
        TSearchTask task;
    };
    TSearchTask badId = taskText(2);
    badId.SearchID = "2a";
    TSearchTask badEngine = taskText(2);
    badEngine.EngineID = "1.5";
    const Refused refused[] = {
        {"SearchID no number", badId},
        {"EngineID no number", badEngine},
        {"SearchID taken", taskText(1)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const auto added = AddTask(r.task);
        EXPECT_FALSE(added);
        EXPECT_FALSE(added.error().empty());
    }
    // None of the refused adds stored a row; only task 1 is listed.
    EXPECT_EQ(ListTasks().value().size(), 1u);
}

TEST(TaskStoreTest, CountersAndMarks) {
    test::TempHome home;
    ASSERT_TRUE(AddTask(taskText(1)));
    ASSERT_TRUE(AddTask(taskText(2)));
    // Two page calls on task 1 give page 2. Task 2, once marked deleted, drops out of ListTasks,
    // while ReadTask still returns its row.
    EXPECT_TRUE(AddPageDone(1));
    EXPECT_TRUE(AddPageDone(1));
    EXPECT_TRUE(MarkTaskFinishedInTable(1));
    EXPECT_TRUE(MarkTaskDeleted(2));

    EXPECT_EQ(taskRow(1).page, 2);
    EXPECT_EQ(taskRow(1).isFinish, 1);
    EXPECT_EQ(taskRow(2).page, 0);
    EXPECT_EQ(taskRow(2).del, 1);
    const auto listed = ListTasks().value();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].searchId, 1);
    // A stored task with no companies reads 0, and an unknown id gives an empty optional rather
    // than an error.
    EXPECT_EQ(ReadNum(1), 0);
    EXPECT_EQ(ReadNum(9), std::nullopt);
    EXPECT_EQ(ReadTask(9), std::nullopt);
}

TEST(TaskStoreTest, BatchStoresRowsAndAdvancesCounters) {
    test::TempHome home;
    ASSERT_TRUE(AddTask(taskText(1)));
    ASSERT_TRUE(AddTask(taskText(2)));
    // 25 rows and then 3 more make 28 in both counters and in the table. The row with an empty
    // member id is left out of StoredMemberIds, which gives 27.
    ASSERT_TRUE(test::Succeeded(CommitCompanyBatch(1, companies(25, "a"))));
    auto last = companies(3, "b");
    last[2][CompanyColumn::MemberId] = "";
    // Quotes, a semicolon and a line break must come back byte for byte.
    last[1][CompanyColumn::Introduction] = "专业生产'各类'灯具;\n\"质量\"第一";
    ASSERT_TRUE(test::Succeeded(CommitCompanyBatch(1, last)));
    ASSERT_TRUE(test::Succeeded(CommitCompanyBatch(2, {company("c0")})));

    EXPECT_EQ(taskRow(1).num, 28);
    EXPECT_EQ(taskRow(1).infoNum, 28);
    EXPECT_EQ(CountCompanies(1), 28);
    EXPECT_EQ(CountCompanies(2), 1);
    EXPECT_EQ(StoredMemberIds(1).value().size(), 27u);
    EXPECT_TRUE(StoredMemberIds(1).value().count("b1"));
    EXPECT_THAT(StoredMemberIds(2).value(), UnorderedElementsAre("c0"));

    Query query;
    ASSERT_TRUE(OpenSQL(query, "SELECT * FROM Company WHERE 会员帐号='b1'"));
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.fieldInt("SearchID"), 1);
    EXPECT_EQ(query.fieldText("公司名称"), "b1有限公司");
    EXPECT_EQ(query.fieldText("公司介绍"), "专业生产'各类'灯具;\n\"质量\"第一");
    // Columns the record left unset are stored as empty text, not NULL.
    EXPECT_FALSE(query.isNull("邮箱"));
    EXPECT_EQ(query.fieldText("邮箱"), "");
}

TEST(TaskStoreTest, FailedBatchStoresNothingAndKeepsCounters) {
    struct Case {
        const char* name;
        const char* sabotage;
        const char* repair;
        int searchId;
    };
    // The sabotages break a batch at different points: a trigger refusing the third row x2, a
    // trigger refusing the counter update, a missing Company table, and a SearchID with no task
    // row.
    const Case cases[] = {
        {"third row refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON Company WHEN NEW.会员帐号='x2' "
         "BEGIN SELECT RAISE(ABORT, 'refused row'); END",
         "DROP TRIGGER refuse", 1},
        {"counter update refused",
         "CREATE TRIGGER refuse BEFORE UPDATE OF Num ON SearchTask "
         "BEGIN SELECT RAISE(ABORT, 'refused counter'); END",
         "DROP TRIGGER refuse", 1},
        {"table gone", "ALTER TABLE Company RENAME TO Gone", "ALTER TABLE Gone RENAME TO Company",
         1},
        {"task missing", "SELECT 1", "SELECT 1", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        ASSERT_TRUE(AddTask(taskText(1)));
        ASSERT_TRUE(CommitCompanyBatch(1, companies(5, "a")));
        // The sabotage comes after five good rows, so the counts the failed batch must leave alone
        // are known.
        ASSERT_TRUE(RunSQL(c.sabotage));

        const auto committed = CommitCompanyBatch(c.searchId, companies(4, "x"));
        EXPECT_FALSE(committed);
        EXPECT_FALSE(committed.error().empty());
        EXPECT_EQ(taskRow(1).num, 5);
        EXPECT_EQ(taskRow(1).infoNum, 5);

        // Nothing of the failed batch stays behind, and no transaction is left open.
        ASSERT_TRUE(test::Succeeded(ExecuteSQL(c.repair)));
        EXPECT_EQ(CountCompanies(1), 5);
        EXPECT_EQ(CountCompanies(9), 0);
        EXPECT_TRUE(test::Succeeded(CommitCompanyBatch(1, companies(2, "y"))));
        EXPECT_EQ(taskRow(1).num, 7);
    }
}

TEST(TaskStoreTest, ReadsFailWithTheReasonInsteadOfLookingEmpty) {
    test::TempHome home;
    ASSERT_TRUE(AddTask(taskText(1)));
    ASSERT_TRUE(CommitCompanyBatch(1, companies(2, "a")));
    // With both tables renamed, every read must return the database's error rather than an empty
    // set or zero.
    ASSERT_TRUE(RunSQL("ALTER TABLE Company RENAME TO GoneCompany"));
    ASSERT_TRUE(RunSQL("ALTER TABLE SearchTask RENAME TO GoneTask"));
    const std::pair<const char*, std::string> failures[] = {
        {"StoredMemberIds", StoredMemberIds(1).error()},
        {"CountCompanies", CountCompanies(1).error()},
        {"ListTasks", ListTasks().error()},
        {"ReadTask", ReadTask(1).error()},
        {"ReadNum", ReadNum(1).error()},
        {"NextSearchID", NextSearchID().error()},
    };
    for (const auto& [read, error] : failures)
        EXPECT_THAT(error, HasSubstr("no such table")) << read;
}

// Tasks 1, 2 and 3 get 1, 2 and 3 companies. Purging the two deleted tasks removes their companies
// and leaves task 2 and its counter as they were.
TEST(TaskStoreTest, PurgeRemovesDeletedTasksWithTheirCompanies) {
    test::TempHome home;
    for (int id : {1, 2, 3}) {
        ASSERT_TRUE(AddTask(taskText(id)));
        ASSERT_TRUE(CommitCompanyBatch(id, companies(id, "m")));
    }
    ASSERT_TRUE(MarkTaskDeleted(1));
    ASSERT_TRUE(MarkTaskDeleted(3));
    ASSERT_TRUE(PurgeDeletedTasks());

    EXPECT_EQ(ReadTask(1), std::nullopt);
    EXPECT_EQ(ReadTask(3), std::nullopt);
    EXPECT_EQ(CountCompanies(1), 0);
    EXPECT_EQ(CountCompanies(3), 0);
    EXPECT_EQ(CountCompanies(2), 2);
    EXPECT_EQ(taskRow(2).num, 2);
}

}  // namespace
}  // namespace corpgather
