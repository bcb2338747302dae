/*
 * Stores search tasks in SearchTask and their collected companies in Company, on the thread's
 * connection. A new task arrives as text and is checked and converted to numbers before insertion.
 * Rows are read back by column name into TaskRow. CommitCompanyBatch inserts company rows and
 * raises the task's counters in one transaction. PurgeDeletedTasks removes tasks flagged by
 * MarkTaskDeleted together with their companies.
 */
#include "store/task_store.h"

#include <climits>
#include <string_view>

#include "store/database.h"
#include "text/whole_number.h"

namespace corpgather {
namespace {

// Numbers of a new task arrive as text: decimal, with surrounding blanks and a sign allowed.
constexpr WholeNumberRules kBigNumber{.blanks = " \t", .plusSign = true};
// Bounded to int so decimalInt's cast keeps the value; "3000000000" fits kBigNumber but not this.
constexpr WholeNumberRules kIntNumber{
    .blanks = " \t", .plusSign = true, .min = INT_MIN, .max = INT_MAX};

std::optional<long long> decimal(std::string_view text) {
    return ParseWholeNumber(text, kBigNumber);
}

std::optional<int> decimalInt(std::string_view text) {
    const auto value = ParseWholeNumber(text, kIntNumber);
    if (!value)
        return {};
    return static_cast<int>(*value);
}

// An absent value binds NULL, so a HttpMethod of "" or "x" is stored as NULL rather than 0.
void bindOptional(Statement& statement, int index, std::optional<long long> value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        statement.bindNull(index);
    }
}

// NULL reads as no value, so an unknown total stays apart from a total of 0.
std::optional<long long> optionalField(const Query& query, std::string_view name) {
    if (query.isNull(name))
        return {};
    return query.fieldInt(name);
}

// Fields are read by name, so the column order of SELECT * does not matter.
TaskRow taskRow(const Query& query) {
    TaskRow row;
    row.searchId = static_cast<int>(query.fieldInt("SearchID"));
    row.engineId = static_cast<int>(query.fieldInt("EngineID"));
    row.searchEngine = query.fieldText("SearchEngine");
    row.searchName = query.fieldText("SearchName");
    row.url = query.fieldText("Url");
    row.utf8 = query.fieldText("Utf8");
    row.httpMethod = static_cast<int>(query.fieldInt("HttpMethod"));
    row.totalNum = optionalField(query, "TotalNum");
    row.totalPage = optionalField(query, "TotalPage");
    row.termName = query.fieldText("TermName");
    row.page = query.fieldInt("Page");
    row.num = query.fieldInt("Num");
    row.infoNum = query.fieldInt("InfoNum");
    row.isFinish = static_cast<int>(query.fieldInt("IsFinish"));
    row.del = static_cast<int>(query.fieldInt("Del"));
    return row;
}

const std::string& insertCompanySql() {
    // Built once, with one placeholder for SearchID and one per company column. With columns a and
    // b it reads INSERT INTO Company (SearchID, "a", "b") VALUES (?, ?, ?).
    static const std::string sql = [] {
        std::string columns = "SearchID";
        std::string values = "?";
        for (std::size_t i = 0; i < kCompanyColumnCount; ++i) {
            columns += ", \"";
            columns += CompanyColumnName(i);
            columns += '"';
            values += ", ?";
        }
        return "INSERT INTO Company (" + columns + ") VALUES (" + values + ")";
    }();
    return sql;
}

std::string whereTask(int searchId) {
    // The id is an int printed as digits, so it goes into the SQL text without quoting.
    return " WHERE SearchID=" + std::to_string(searchId);
}

}  // namespace

Result<int> NextSearchID() {
    Query query;
    // Tasks flagged deleted are counted too, so their ids are not handed out while their rows
    // remain. With ids 1, 2 and 5 the next id is 6.
    if (auto opened =
            OpenQuery(query, "SELECT (MAX(IFNULL(SearchID,0))+1) AS SearchID FROM SearchTask");
        !opened) {
        return opened.failure();
    }
    return static_cast<int>(query.fieldInt("SearchID"));
}

Result<void> AddTask(const TSearchTask& task) {
    // Only the two ids are required. The optional numbers below become NULL when they are not
    // whole numbers, and the counters start at the table's defaults.
    const auto searchId = decimalInt(task.SearchID);
    if (!searchId)
        return Failure{"SearchID is not a whole number: \"" + task.SearchID + '"'};
    const auto engineId = decimalInt(task.EngineID);
    if (!engineId)
        return Failure{"EngineID is not a whole number: \"" + task.EngineID + '"'};
    Statement insert(
        "INSERT INTO SearchTask (SearchID, EngineID, SearchEngine, SearchName, Url, Utf8, "
        "HttpMethod, TotalNum, TotalPage, TermName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, static_cast<long long>(*searchId));
    insert.bind(2, static_cast<long long>(*engineId));
    insert.bind(3, task.SearchEngine);
    insert.bind(4, task.SearchName);
    insert.bind(5, task.Url);
    insert.bind(6, task.Utf8);
    bindOptional(insert, 7, decimalInt(task.HttpMethod));
    bindOptional(insert, 8, decimal(task.TotalNum));
    bindOptional(insert, 9, decimal(task.TotalPage));
    insert.bind(10, task.TermName);
    // A SearchID already in the table fails here on its primary key.
    return insert.exec();
}

Result<std::optional<TaskRow>> ReadTask(int searchId) {
    Query query;
    // Finds a task whether or not it is flagged deleted. No row gives an empty optional, not a
    // failure.
    if (auto opened = OpenQuery(query, "SELECT * FROM SearchTask" + whereTask(searchId)); !opened)
        return opened.failure();
    if (query.eof())
        return std::optional<TaskRow>();
    return std::optional<TaskRow>(taskRow(query));
}

Result<std::vector<TaskRow>> ListTasks() {
    Query query;
    if (auto opened = OpenQuery(query, "SELECT * FROM SearchTask WHERE Del=0 ORDER BY SearchID");
        !opened) {
        return opened.failure();
    }
    std::vector<TaskRow> tasks;
    // The loop ends on eof, which a read error also sets; the status check below tells the two
    // apart.
    for (; !query.eof(); query.next())
        tasks.push_back(taskRow(query));
    if (auto read = query.status(); !read)
        return read.failure();
    return tasks;
}

Result<void> AddPageDone(int searchId) {
    return ExecuteSQL("UPDATE SearchTask SET Page=Page+1" + whereTask(searchId));
}

Result<void> MarkTaskFinishedInTable(int searchId) {
    return ExecuteSQL("UPDATE SearchTask SET IsFinish=1" + whereTask(searchId));
}

Result<std::optional<long long>> ReadNum(int searchId) {
    Query query;
    if (auto opened = OpenQuery(query, "SELECT Num FROM SearchTask" + whereTask(searchId));
        !opened) {
        return opened.failure();
    }
    // An empty optional means the task does not exist, which a Num of 0 could not show.
    if (query.eof())
        return std::optional<long long>();
    return std::optional<long long>(query.fieldInt("Num"));
}

Result<void> MarkTaskDeleted(int searchId) {
    return ExecuteSQL("UPDATE SearchTask SET Del=1" + whereTask(searchId));
}

Result<std::unordered_set<std::string>> StoredMemberIds(int searchId) {
    Query query;
    if (auto opened = OpenQuery(query, "SELECT \"会员帐号\" FROM Company" + whereTask(searchId) +
                                           " AND \"会员帐号\"<>''");
        !opened) {
        return opened.failure();
    }
    std::unordered_set<std::string> ids;
    // The one selected column is read by index, and the set drops a member stored more than once.
    for (; !query.eof(); query.next())
        ids.insert(query.text(0));
    if (auto read = query.status(); !read)
        return read.failure();
    return ids;
}

Result<void> CommitCompanyBatch(int searchId, const std::vector<CompanyRecord>& rows) {
    Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    Statement insert(insertCompanySql());
    if (!insert.prepared())
        return insert.prepared();
    for (const CompanyRecord& row : rows) {
        insert.bind(1, static_cast<long long>(searchId));
        for (std::size_t i = 0; i < kCompanyColumnCount; ++i) {
            insert.bind(static_cast<int>(i) + 2, row.values[i]);
        }
        if (auto inserted = insert.exec(); !inserted)
            return inserted;
    }
    // ?1 is used twice, so both counters rise by the batch size: 25 rows add 25 to each. An empty
    // batch adds 0 but still checks that the task exists.
    Statement advance("UPDATE SearchTask SET InfoNum=InfoNum+?1, Num=Num+?1 WHERE SearchID=?2");
    advance.bind(1, static_cast<long long>(rows.size()));
    advance.bind(2, static_cast<long long>(searchId));
    if (auto advanced = advance.exec(); !advanced)
        return advanced;
    // Rows without their task's counters would break Num = stored rows.
    if (advance.changedRows() != 1)
        return Failure{"task " + std::to_string(searchId) + " does not exist"};
    // Every return above leaves before this commit, so an insert error or a missing task never
    // reaches it.
    return transaction.commit();
}

Result<long long> CountCompanies(int searchId) {
    Query query;
    if (auto opened =
            OpenQuery(query, "SELECT COUNT(*) AS Companies FROM Company" + whereTask(searchId));
        !opened) {
        return opened.failure();
    }
    return query.fieldInt("Companies");
}

Result<void> PurgeDeletedTasks() {
    Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    // Companies go first, because their subquery finds the flagged tasks that the second statement
    // removes.
    for (const char* statement :
         {"DELETE FROM Company WHERE SearchID IN (SELECT SearchID FROM SearchTask WHERE Del=1)",
          "DELETE FROM SearchTask WHERE Del=1"}) {
        if (auto deleted = ExecuteSQL(statement); !deleted)
            return deleted;
    }
    return transaction.commit();
}

}  // namespace corpgather
