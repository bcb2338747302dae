/*
 * Implements the `task` command and the shared steps other commands use: opening the database with
 * a report, checking that a task exists, and adding a task. TaskCommand picks a verb. add, run and
 * delete check their arguments before opening the database and then call the task store. Each
 * failure is printed through Fail and answered with the exit code of its kind: bad input, database
 * or fetch.
 */
#include "task_commands.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QUrl>
#include <QUrlQuery>

#include "cli_app.h"
#include "foreground_run.h"
#include "run/listing_count_fetch.h"
#include "store/database.h"
#include "store/task_store.h"
#include "text/url_params.h"

namespace corpgather::cli {
namespace {

// Any text toInt rejects, including an empty one or one past the int range, gives nothing.
std::optional<int> parseId(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// Accepts only what toLongLong parses; the value itself is dropped, and the caller keeps the
// original text.
bool isWholeNumber(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// The search words of a listing address, for the task's name.
std::string termFromUrl(const std::string& url) {
    const QUrlQuery query(QUrl(QString::fromStdString(url)));
    // An address without keywords gives an empty name.
    return query.queryItemValue("keywords", QUrl::FullyDecoded).toStdString();
}

const char* stateText(const TaskRow& task) {
    // Any isFinish other than 1 counts as open.
    return task.isFinish == 1 ? "finished" : "open";
}

int list() {
    const Result<std::vector<TaskRow>> tasks = ListTasks();
    if (!tasks)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot list the tasks: " + tasks.error()));
    // The header widths match the rows below; a missing total shows "-", and PAGE reads the
    // current page over the last page, such as 3/10 or 3/-.
    std::printf("%-6s %-9s %8s %8s %11s  %s\n", "ID", "STATE", "STORED", "TOTAL", "PAGE", "NAME");
    for (const TaskRow& task : *tasks) {
        const std::string total = task.totalNum ? std::to_string(*task.totalNum) : "-";
        const std::string pages =
            std::to_string(task.page) + "/" +
            (task.totalPage ? std::to_string(*task.totalPage) : std::string("-"));
        std::printf("%-6d %-9s %8lld %8s %11s  %s\n", task.searchId, stateText(task), task.num,
                    total.c_str(), pages.c_str(), task.termName.c_str());
    }
    return kExitOk;
}

int add(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption url("url", "Result listing address.", "URL");
    const QCommandLineOption name("name", "Data-source name.", "TEXT");
    const QCommandLineOption term("term", "Task name (search term).", "TEXT");
    const QCommandLineOption totalPage("total-page", "Last result page.", "N");
    const QCommandLineOption totalNum("total-num", "Result count.", "N");
    const QCommandLineOption engineId("engine-id", "Data-source site number.", "N");
    parser.addOptions({url, name, term, totalPage, totalNum, engineId});
    if (!parser.parse(QStringList{"task add"} + arguments))
        return Fail(kExitBadInput, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Fail(kExitBadInput, "unexpected argument: " + parser.positionalArguments().first());
    if (!parser.isSet(url))
        return Fail(kExitBadInput, "task add needs --url URL");

    NewTask task;
    task.url = parser.value(url).toStdString();
    if (parser.isSet(name))
        task.searchName = parser.value(name).toStdString();
    // Without --term, the name comes from the keywords in the address.
    task.termName = parser.isSet(term) ? parser.value(term).toStdString() : termFromUrl(task.url);
    // Both counts share one check: each must be a whole number but is stored as the text given,
    // and the error names the option, as in --total-page.
    for (const auto& [option, target] :
         {std::pair{&totalPage, &task.totalPage}, std::pair{&totalNum, &task.totalNum}}) {
        if (!parser.isSet(*option))
            continue;
        if (!isWholeNumber(parser.value(*option)))
            return Fail(kExitBadInput, "--" + option->names().first() + " needs a whole number");
        *target = parser.value(*option).toStdString();
    }
    if (parser.isSet(engineId)) {
        const std::optional<int> value = parseId(parser.value(engineId));
        if (!value)
            return Fail(kExitBadInput, "--engine-id needs a whole number");
        task.engineId = *value;
    }
    // The database opens only after every option passes.
    if (!OpenDatabaseOrReport())
        return kExitDatabase;
    int searchId = 0;
    const int code = AddTask(task, &searchId);
    if (code != kExitOk)
        return code;
    std::printf("%d\n", searchId);
    return kExitOk;
}

// Shared by run and delete: exactly one numeric ID, an open database and an existing task are
// required, in that order, before the action runs.
int withTask(const QStringList& arguments, const char* verb, int (*action)(int)) {
    if (arguments.size() != 1)
        return Fail(kExitBadInput, QString("task %1 needs one task ID").arg(verb));
    const std::optional<int> id = parseId(arguments.first());
    if (!id)
        return Fail(kExitBadInput, "not a task ID: " + arguments.first());
    if (!OpenDatabaseOrReport())
        return kExitDatabase;
    if (const int code = CheckTaskExists(*id); code != kExitOk)
        return code;
    return action(*id);
}

int runTask(int id) {
    return RunInForeground(id);
}

int deleteTask(int id) {
    // The purge runs only after the mark succeeds; an error from either step is reported the same
    // way.
    Result<void> deleted = MarkTaskDeleted(id);
    if (deleted)
        deleted = PurgeDeletedTasks();
    if (!deleted)
        return Fail(kExitDatabase, QString::fromStdString("cannot delete: " + deleted.error()));
    return kExitOk;
}

}  // namespace

bool OpenDatabaseOrReport() {
    const Result<void> opened = OpenDatabase();
    if (opened)
        return true;
    // The code returned by Fail is dropped; callers return kExitDatabase themselves.
    Fail(kExitDatabase,
         QString::fromStdString("cannot open database " + DatabasePath() + ": " + opened.error()));
    return false;
}

int CheckTaskExists(int searchId) {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId);
    // A read error and a missing task are told apart: the first is a database failure, the second
    // is bad input.
    if (!task)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot read task " + std::to_string(searchId) + ": " +
                                           task.error()));
    if (!*task)
        return Fail(kExitBadInput, QString("unknown task %1").arg(searchId));
    return kExitOk;
}

int AddTask(const NewTask& task, int* searchId) {
    // StrictMode refuses malformed addresses; only http or https with a host passes.
    const QUrl parsed(QString::fromStdString(task.url), QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https") ||
        parsed.host().isEmpty())
        return Fail(kExitBadInput, QString::fromStdString("not an http address: " + task.url));
    // With engine ID 0, the address must carry a beginPage= value as GetUrlParamInt reads it; any
    // other engine ID skips this check.
    if (task.engineId == 0 && !GetUrlParamInt(task.url, "beginPage="))
        return Fail(
            kExitBadInput,
            QString::fromStdString("the address has no page number (beginPage=N&): " + task.url));

    TSearchTask row;
    row.EngineID = std::to_string(task.engineId);
    row.SearchEngine = "2alibaba.cfg";
    row.SearchName = task.searchName;
    row.Url = task.url;
    row.Utf8 = "0";
    row.HttpMethod = "0";
    row.TermName = task.termName;
    row.TotalPage = task.totalPage.value_or("");
    row.TotalNum = task.totalNum.value_or("");
    // The first result page is fetched only when a count is missing, and a count that was given is
    // never replaced by the fetched one.
    if (!task.totalPage || !task.totalNum) {
        std::string error;
        const std::optional<ListingCounts> counts = FetchListingCounts(task.url, &error);
        // A failed fetch ends the add before any ID is drawn or any row is stored.
        if (!counts)
            return Fail(kExitFailed, QString::fromStdString("cannot read the first result page (" +
                                                            error + "); give --total-page"));
        if (!task.totalPage)
            row.TotalPage = counts->totalPage;
        if (!task.totalNum)
            row.TotalNum = counts->totalNum;
    }

    // The ID is drawn just before the row is stored, and *searchId is written only after the store
    // succeeds.
    const Result<int> id = NextSearchID();
    if (!id)
        return Fail(kExitDatabase, QString::fromStdString("cannot number the task: " + id.error()));
    row.SearchID = std::to_string(*id);
    // The qualified name reaches the task store's AddTask in namespace corpgather, not this
    // function of the same name.
    if (const auto added = corpgather::AddTask(row); !added)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot store the task: " + added.error()));
    *searchId = *id;
    return kExitOk;
}

int TaskCommand(const QStringList& arguments) {
    // With no arguments, value(0) gives an empty verb, which falls through to the usage error.
    const QString verb = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (verb == "add")
        return add(rest);
    // list uses none of the remaining words; any extra ones are ignored.
    if (verb == "list") {
        if (!OpenDatabaseOrReport())
            return kExitDatabase;
        return list();
    }
    if (verb == "run")
        return withTask(rest, "run", runTask);
    if (verb == "delete")
        return withTask(rest, "delete", deleteTask);
    return Fail(kExitBadInput, "task needs one of: add, list, run, delete");
}

}  // namespace corpgather::cli
