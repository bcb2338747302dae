#include "task_commands.h"

#include <climits>
#include <cstdio>

#include <QCommandLineParser>
#include <QUrl>

#include "cli_app.h"
#include "command_line.h"
#include "foreground_run.h"
#include "run/listing_count_fetch.h"
#include "store/database.h"
#include "store/failed_pages.h"
#include "store/task_store.h"
#include "task_input.h"
#include "text/url_params.h"
#include "text/whole_number.h"
#include "text_table.h"

namespace corpgather::cli {
namespace {

constexpr char kTaskUsage[] =
    "Usage: corpgather-cli task add|list|run|delete|failures ... [--home DIR]\n"
    "\n"
    "  task add --url URL ...    add a search task and print its SearchID\n"
    "  task list                 list the tasks with their state and counts\n"
    "  task run ID               run a task in the foreground (Ctrl-C stops it resumably)\n"
    "  task delete ID            delete a task and its records\n"
    "  task failures ID          list the pages of a task that could not be fetched\n"
    "\n"
    "`corpgather-cli task VERB --help` tells more of each.\n";

constexpr char kAddUsage[] =
    "Usage: corpgather-cli task add --url URL [--name TEXT] [--term TEXT] [--total-page N]\n"
    "                               [--total-num N] [--engine-id 0] [--home DIR]\n"
    "\n"
    "Adds a search task for a result listing of the marketplace and prints its SearchID.\n"
    "\n"
    "  --url URL         the listing's address, with its page number (beginPage=N)\n"
    "  --name TEXT       the data source's name (default 阿里巴巴)\n"
    "  --term TEXT       the task's name (default: the address's search words)\n"
    "  --total-page N    the last result page to fetch, N >= the address's page number\n"
    "  --total-num N     the number of results, N >= 0\n"
    "  --engine-id 0     the data source; only 0, the marketplace's listing, can run\n"
    "\n"
    "Counts not given are read from the first result page; give both to add a task whose\n"
    "first page cannot be read now.\n";

constexpr char kListUsage[] =
    "Usage: corpgather-cli task list [--home DIR]\n"
    "\n"
    "Lists the tasks: ID, state (open or finished), records stored, results in total, pages\n"
    "gone through of the pages to fetch, pages that failed and wait for the next run, and name.\n";

constexpr char kRunUsage[] =
    "Usage: corpgather-cli task run ID [--home DIR]\n"
    "\n"
    "Runs the task in the foreground and shows its progress. Ctrl-C stops it at a safe point\n"
    "with every record so far stored; running it again goes on from there. Pages that still\n"
    "fail after their tries are kept: the run then ends unfinished (exit status 4) and the\n"
    "next run tries them again.\n";

constexpr char kFailuresUsage[] =
    "Usage: corpgather-cli task failures ID [--home DIR]\n"
    "\n"
    "Lists the task's pages that could not be fetched: kind (listing, contact, profile), page\n"
    "number or member, attempts, when it last failed, the error and the address.\n";

constexpr char kDeleteUsage[] =
    "Usage: corpgather-cli task delete ID [--home DIR]\n"
    "\n"
    "Deletes the task and its records.\n";

std::optional<int> parseId(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

const char* stateText(const TaskRow& task) {
    return task.isFinish == 1 ? "finished" : "open";
}

int list(const QStringList& arguments) {
    QCommandLineParser parser;
    if (const auto code = ParseCommandLine(parser, "task list", arguments, kListUsage))
        return *code;
    if (!parser.positionalArguments().isEmpty())
        return Fail(kExitBadInput, "unexpected argument: " + parser.positionalArguments().first());
    if (!OpenDatabaseOrReport())
        return kExitDatabase;
    const Result<std::vector<TaskRow>> tasks = ListTasks();
    if (!tasks)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot list the tasks: " + tasks.error()));
    const Result<std::map<int, long long>> failed = CountFailedPagesByTask();
    if (!failed)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot count the failed pages: " + failed.error()));
    TextTable table({{"ID", Align::Left},
                     {"STATE", Align::Left},
                     {"STORED", Align::Right},
                     {"TOTAL", Align::Right},
                     {"PAGE", Align::Right},
                     {"FAILED", Align::Right},
                     {"NAME", Align::Left}});
    for (const TaskRow& task : *tasks) {
        const std::string total = task.totalNum ? std::to_string(*task.totalNum) : "-";
        const std::string pages =
            std::to_string(task.page) + "/" +
            (task.totalPage ? std::to_string(*task.totalPage) : std::string("-"));
        const auto failedPages = failed->find(task.searchId);
        table.add({std::to_string(task.searchId), stateText(task), std::to_string(task.num), total,
                   pages, std::to_string(failedPages == failed->end() ? 0LL : failedPages->second),
                   task.termName});
    }
    std::fputs(table.text().c_str(), stdout);
    return kExitOk;
}

// The task's failed pages, one a line: what failed, how often, when last and why.
int failures(int id) {
    const Result<std::vector<FailedPage>> pages = ListFailedPages(id);
    if (!pages)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot read the failed pages: " + pages.error()));
    if (pages->empty()) {
        std::printf("task %d has no failed pages\n", id);
        return kExitOk;
    }
    std::printf("%-8s %-16s %8s  %-19s  %s\n", "KIND", "PAGE/MEMBER", "ATTEMPTS", "LAST FAILED",
                "ERROR / ADDRESS");
    for (const FailedPage& page : *pages) {
        const std::string where =
            page.kind == PageKind::Listing ? std::to_string(page.pageNo) : page.memberId;
        // The address goes below its error, under the same column.
        std::printf("%-8s %-16s %8d  %-19s  %s\n%57s%s\n",
                    std::string(PageKindName(page.kind)).c_str(), where.c_str(), page.attempts,
                    page.failedAt.c_str(), page.lastError.c_str(), "", page.url.c_str());
    }
    return kExitOk;
}

// A whole number of the command line, written plainly, within the bounds.
std::optional<long long> wholeNumber(const QString& text, long long min, long long max) {
    WholeNumberRules rules;
    rules.min = min;
    rules.max = max;
    return ParseWholeNumber(text.toStdString(), rules);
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
    if (const auto code = ParseCommandLine(parser, "task add", arguments, kAddUsage))
        return *code;
    if (!parser.positionalArguments().isEmpty())
        return Fail(kExitBadInput, "unexpected argument: " + parser.positionalArguments().first());
    if (!parser.isSet(url))
        return Fail(kExitBadInput, "task add needs --url URL");

    NewTask task;
    task.url = TextArgument(parser.value(url));
    if (parser.isSet(name))
        task.searchName = TextArgument(parser.value(name));
    task.termName =
        parser.isSet(term) ? TextArgument(parser.value(term)) : TaskNameFromUrl(task.url);
    if (parser.isSet(totalPage)) {
        const auto value = wholeNumber(parser.value(totalPage), 1, INT_MAX);
        if (!value)
            return Fail(kExitBadInput, "--total-page needs a whole number from 1 to 2147483647");
        task.totalPage = std::to_string(*value);
    }
    if (parser.isSet(totalNum)) {
        const auto value = wholeNumber(parser.value(totalNum), 0, LLONG_MAX);
        if (!value)
            return Fail(kExitBadInput, "--total-num needs a whole number, 0 or more");
        task.totalNum = std::to_string(*value);
    }
    if (parser.isSet(engineId)) {
        const auto value = wholeNumber(parser.value(engineId), INT_MIN, INT_MAX);
        if (!value)
            return Fail(kExitBadInput, "--engine-id needs a whole number");
        // A run forms the page addresses of the marketplace's listing (0) only.
        if (*value != 0) {
            return Fail(kExitBadInput,
                        QString("--engine-id %1 cannot run: only 0, the marketplace's listing")
                            .arg(*value));
        }
        task.engineId = static_cast<int>(*value);
    }
    if (!OpenDatabaseOrReport())
        return kExitDatabase;
    int searchId = 0;
    const int code = AddTask(task, &searchId);
    if (code != kExitOk)
        return code;
    std::printf("%d\n", searchId);
    return kExitOk;
}

int withTask(const QStringList& arguments, const char* verb, const char* usage,
             int (*action)(int)) {
    QCommandLineParser parser;
    if (const auto code = ParseCommandLine(parser, QString("task ") + verb, arguments, usage))
        return *code;
    const QStringList words = parser.positionalArguments();
    if (words.size() != 1)
        return Fail(kExitBadInput, QString("task %1 needs one task ID").arg(verb));
    const std::optional<int> id = parseId(words.first());
    if (!id)
        return Fail(kExitBadInput, "not a task ID: " + words.first());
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
    Fail(kExitDatabase, QString::fromStdString(opened.error()));
    return false;
}

int CheckTaskExists(int searchId) {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId);
    if (!task)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot read task " + std::to_string(searchId) + ": " +
                                           task.error()));
    if (!*task)
        return Fail(kExitBadInput, QString("unknown task %1").arg(searchId));
    return kExitOk;
}

int AddTask(const NewTask& task, int* searchId) {
    const QUrl parsed(QString::fromStdString(task.url), QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https") ||
        parsed.host().isEmpty())
        return Fail(kExitBadInput, QString::fromStdString("not an http address: " + task.url));
    const std::string url = WalkableUrl(task.url);
    const std::optional<int> beginPage = GetUrlParamInt(url, "beginPage=");
    if (!beginPage)
        return Fail(
            kExitBadInput,
            QString::fromStdString("the address has no page number (beginPage=N): " + task.url));

    TSearchTask row;
    row.EngineID = std::to_string(task.engineId);
    row.SearchEngine = "2alibaba.cfg";
    row.SearchName = task.searchName;
    row.Url = url;
    row.Utf8 = "0";
    row.HttpMethod = "0";
    row.TermName = task.termName;
    row.TotalPage = task.totalPage.value_or("");
    row.TotalNum = task.totalNum.value_or("");
    if (!task.totalPage || !task.totalNum) {
        std::string error;
        const std::optional<ListingCounts> counts = FetchListingCounts(url, &error);
        if (!counts)
            return Fail(kExitFailed, QString::fromStdString(
                                         "cannot read the first result page (" + error +
                                         "); give both --total-page N and --total-num N to add "
                                         "the task without it"));
        if (!task.totalPage)
            row.TotalPage = counts->totalPage;
        if (!task.totalNum)
            row.TotalNum = counts->totalNum;
    }
    const std::optional<long long> pages = ParseWholeNumber(row.TotalPage, {.blanks = " \t"});
    if (!pages) {
        return Fail(kExitFailed,
                    QString::fromStdString("the first result page shows no page count (\"" +
                                           row.TotalPage + "\"); give --total-page N"));
    }
    const std::string source = task.totalPage ? "--total-page" : "the listing's page count";
    if (const auto why = WhyNothingToWalk(*beginPage, *pages, source))
        return Fail(kExitBadInput, QString::fromStdString(*why));

    const Result<int> id = NextSearchID();
    if (!id)
        return Fail(kExitDatabase, QString::fromStdString("cannot number the task: " + id.error()));
    row.SearchID = std::to_string(*id);
    if (const auto added = corpgather::AddTask(row); !added)
        return Fail(kExitDatabase,
                    QString::fromStdString("cannot store the task: " + added.error()));
    *searchId = *id;
    return kExitOk;
}

int TaskCommand(const QStringList& arguments) {
    // Up to the verb, which reads the rest.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto code = ParseCommandLine(parser, "task", arguments, kTaskUsage))
        return *code;
    const QString verb = parser.positionalArguments().value(0);
    const QStringList rest = parser.positionalArguments().mid(1);
    if (verb == "add")
        return add(rest);
    if (verb == "list")
        return list(rest);
    if (verb == "run")
        return withTask(rest, "run", kRunUsage, runTask);
    if (verb == "delete")
        return withTask(rest, "delete", kDeleteUsage, deleteTask);
    if (verb == "failures")
        return withTask(rest, "failures", kFailuresUsage, failures);
    return Fail(kExitBadInput,
                "task needs one of: add, list, run, delete, failures (see task --help)");
}

}  // namespace corpgather::cli
