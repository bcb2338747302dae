/*
 * Handles the --add-task command-line option and turns a listing address into a task.
 * DescribeListing checks the address, takes the next SearchID and fetches the first page's counts
 * on a worker thread, while a local event loop keeps the window responsive. It then fills a
 * TSearchTask for the 阿里巴巴 engine. AddTaskForListing opens the search window and hands it the
 * task, or shows the reason for a failure in a message box.
 */
#include "add_task_argument.h"

#include <optional>
#include <thread>

#include <QCommandLineParser>
#include <QEventLoop>
#include <QUrl>
#include <QUrlQuery>

#include "main_window.h"
#include "message_box.h"
#include "run/listing_count_fetch.h"
#include "search_company_window.h"
#include "text/url_params.h"

namespace corpgather {
namespace {

const QCommandLineOption& option() {
    // One static option object, so the one registered with the parser is the same one whose value
    // is read later.
    static const QCommandLineOption addTask(
        QStringLiteral("add-task"),
        QStringLiteral("Opens the task-adding dialog for a result listing address."),
        QStringLiteral("URL"));
    return addTask;
}

// The first page is fetched on a thread of its own: with TryNum attempts of TimeOut seconds
// each, the window must not freeze meanwhile.
std::optional<ListingCounts> fetchCounts(const std::string& url, std::string& error) {
    std::optional<ListingCounts> counts;
    QEventLoop loop;
    std::thread fetch([&] {
        counts = FetchListingCounts(url, &error);
        // The quit is queued to the loop; if the fetch ends before exec() starts, the quit waits
        // until the loop runs, so the loop never misses it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The thread has already posted its quit, so join returns at once; counts and error are both
    // still alive here.
    fetch.join();
    return counts;
}

}  // namespace

void AddTaskOption(QCommandLineParser& parser) {
    parser.addOption(option());
}

QString AddTaskUrl(const QCommandLineParser& parser) {
    return parser.value(option());
}

Result<TSearchTask> DescribeListing(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    // Invalid addresses, schemes other than http and https, and addresses without a host are
    // turned away before any SearchID is taken or any page is fetched.
    if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https") ||
        parsed.host().isEmpty())
        return Failure{"不是有效的网址：" + url.toStdString()};
    const std::string address = url.toStdString();
    // The address must carry a beginPage= parameter holding an integer.
    if (!GetUrlParamInt(address, "beginPage="))
        return Failure{"网址中没有页码（beginPage=）：" + address};
    const Result<int> id = NextSearchID();
    if (!id)
        return id.failure();
    std::string error;
    const std::optional<ListingCounts> counts = fetchCounts(address, error);
    if (!counts)
        return Failure{"无法读取搜索结果的第一页：" + error};

    TSearchTask task;
    task.SearchID = std::to_string(*id);
    task.EngineID = "0";
    task.SearchEngine = "2alibaba.cfg";
    task.SearchName = "阿里巴巴";
    task.Url = address;
    task.Utf8 = "0";
    task.HttpMethod = "0";
    task.TotalNum = counts->totalNum;
    task.TotalPage = counts->totalPage;
    // The keywords parameter, fully decoded, becomes the task's name: keywords=led%20lamp gives
    // "led lamp".
    task.TermName = QUrlQuery(parsed)
                        .queryItemValue(QStringLiteral("keywords"), QUrl::FullyDecoded)
                        .toStdString();
    return task;
}

void AddTaskForListing(TfrmMain& mainWindow, const QString& url) {
    // The search window is opened before the listing is described.
    TfrmSearchCompany* window = mainWindow.openSearchWindow();
    const Result<TSearchTask> task = DescribeListing(url);
    if (!task) {
        MsgBox(QString::fromStdString(task.error()), QStringLiteral("提示"), kMsgBoxOk);
        return;
    }
    window->ShowTaskRunTip(*task);
}

}  // namespace corpgather
