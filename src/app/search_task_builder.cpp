/*
 * Builds one search task description through a chain of asynchronous steps, each started from the
 * callback of the one before, so no step blocks the calling thread. The browser's script answers
 * fill task_ field by field, and for one engine a worker thread fetches the listing's counts in
 * between. busy_ is set on entry and cleared on every exit path, by refused, abandoned, built or
 * fail, which is what lets start() run again. Every script callback holds a QPointer, so an answer
 * that arrives after the builder is destroyed is dropped.
 */
#include "search_task_builder.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include "fetch/web_client.h"
#include "run/listing_count_fetch.h"
#include "search_browser.h"
#include "text/event_log.h"

namespace corpgather {
namespace {

// Compared with GetSearchEngine's answer; only this exact engine name sends the building through
// fetchCounts, and every other engine goes straight to readTerm.
constexpr char kMarketEngine[] = "2alibaba.cfg";

}  // namespace

SearchTaskBuilder::SearchTaskBuilder(SearchBrowser& browser, QObject* parent)
    : QObject(parent), browser_(browser) {}

SearchTaskBuilder::~SearchTaskBuilder() {
    // client_ is set only while a fetch is in flight. The watcher is a child of this object, so
    // its finished handler cannot run after destruction and nothing is emitted.
    if (client_)
        client_->abort();
}

void SearchTaskBuilder::start() {
    // A second click during a building is dropped rather than queued.
    if (busy_)
        return;
    busy_ = true;
    // Clears what the previous building left, so a task for a non-market engine keeps TotalNum and
    // TotalPage empty.
    task_ = {};
    QPointer<SearchTaskBuilder> self(this);
    browser_.callFunction(QStringLiteral("CanSearch"), {}, [self](const ScriptAnswer& answer) {
        if (!self)
            return;
        if (!answer.ok)
            return self->fail(answer.text);
        // Only the exact text "-1" refuses; any other answer, an empty one included, goes on. A
        // refusal clears busy_ without emitting failed.
        if (answer.text == u"-1") {
            self->busy_ = false;
            emit self->refused();
            return;
        }
        emit self->building();
        self->readPage();
    });
}

void SearchTaskBuilder::readPage() {
    // The task's SearchID comes from the task table and not from the page: GetSearchID's answer
    // goes to EngineID instead.
    const Result<int> searchId = NextSearchID();
    if (!searchId) {
        return fail(QStringLiteral("无法读取搜索任务表：") +
                    QString::fromStdString(searchId.error()));
    }
    task_.SearchID = std::to_string(*searchId);
    QPointer<SearchTaskBuilder> self(this);
    browser_.callFunctions({{QStringLiteral("GetSearchID")},
                            {QStringLiteral("GetSearchEngine")},
                            {QStringLiteral("GetSearchName")},
                            {QStringLiteral("GetSearchCount")},
                            {QStringLiteral("GetSearchUrl"), {0}},
                            {QStringLiteral("IsUTF8")},
                            {QStringLiteral("GetHttpMethod")}},
                           [self](const SearchBrowser::ScriptAnswers& answers) {
                               if (!self)
                                   return;
                               if (!answers.ok)
                                   return self->fail(answers.failure);
                               // The answers come in the order of the calls above. Index 3,
                               // GetSearchCount, is requested but never read.
                               TSearchTask& task = self->task_;
                               task.EngineID = answers.texts[0].toStdString();
                               task.SearchEngine = answers.texts[1].toStdString();
                               task.SearchName = answers.texts[2].toStdString();
                               task.Url = answers.texts[4].toStdString();
                               task.Utf8 = answers.texts[5].toStdString();
                               task.HttpMethod = answers.texts[6].toStdString();
                               if (task.SearchEngine == kMarketEngine)
                                   self->fetchCounts();
                               else
                                   self->readTerm();
                           });
}

void SearchTaskBuilder::fetchCounts() {
    using Outcome = std::pair<std::optional<ListingCounts>, std::string>;
    // The worker lambda takes its own copy of the shared pointer, so the client outlives the reset
    // below even while the fetch is still running.
    client_ = std::make_shared<WebClient>();
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Reset before anything else, so the destructor never aborts a fetch that has already
        // finished.
        client_.reset();
        const Outcome outcome = watcher->result();
        // A failed fetch is only logged and reported as abandoned, not as failed, so the user gets
        // no message.
        if (!outcome.first) {
            WriteLog("开始搜索：搜索结果的第一页读取失败，任务未建立：" + task_.Url + "：" +
                     outcome.second);
            busy_ = false;
            emit abandoned();
            return;
        }
        task_.TotalNum = outcome.first->totalNum;
        task_.TotalPage = outcome.first->totalPage;
        readTerm();
    });
    // The URL is captured by value, so the worker thread never reads task_, which only this
    // object's thread writes.
    watcher->setFuture(QtConcurrent::run([client = client_, url = task_.Url] {
        std::string error;
        std::optional<ListingCounts> counts = FetchListingCounts(url, *client, &error);
        return Outcome(std::move(counts), std::move(error));
    }));
}

void SearchTaskBuilder::readTerm() {
    QPointer<SearchTaskBuilder> self(this);
    browser_.callFunction(QStringLiteral("GetSearchTerm"), {0}, [self](const ScriptAnswer& answer) {
        if (!self)
            return;
        if (!answer.ok)
            return self->fail(answer.text);
        self->task_.TermName = answer.text.toStdString();
        self->busy_ = false;
        emit self->built(self->task_);
    });
}

// Clearing busy_ here is what lets start() begin a new building after any script or table failure.
void SearchTaskBuilder::fail(const QString& message) {
    busy_ = false;
    emit failed(message);
}

}  // namespace corpgather
