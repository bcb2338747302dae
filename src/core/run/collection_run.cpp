#include "run/collection_run.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QMetaObject>
#include <QObject>

#include "fetch/transfer_set.h"
#include "run/company_display.h"
#include "run/company_list_lock.h"
#include "run/fill_in_companies.h"
#include "run/listing_walk.h"
#include "run/run_requests.h"
#include "run/search_time.h"
#include "run/task_claim.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"
#include "text/event_log.h"
#include "text/url_params.h"

namespace corpgather {
namespace {

constexpr int kDefaultSaveNum = 25;
constexpr int kDefaultIntervalData = 500;
constexpr int kMaxConcurrency = 16;
constexpr char kPageKey[] = "beginPage=";
// A marketplace that refuses a run, or whose pages changed, fails every result page: after
// this many in a row the run gives up instead of walking the rest of the task.
constexpr int kFailedListingsToGiveUp = 5;

int atLeastOne(int value, int fallback) {
    return value >= 1 ? value : fallback;
}

std::string taskText(int searchId) {
    return "任务 " + std::to_string(searchId);
}

}  // namespace

// What the delivery thread knows of a run's reports. Set by the owner (retired) and by whoever
// delivers the end first, so that the end is reported once.
struct TThreadData::Delivery {
    std::atomic<bool> retired{false};
    std::atomic<bool> endDelivered{false};
    std::atomic<RunOutcome> outcome{RunOutcome::Stopped};
};

// The thread body and the state of one run.
class TThreadData::Body final {
public:
    Body(int searchId, RunObserver& observer, QObject* context, std::shared_ptr<RunControl> control,
         TaskClaim claim, std::shared_ptr<Delivery> delivery)
        : searchId_(searchId),
          observer_(observer),
          context_(context),
          control_(std::move(control)),
          claim_(std::move(claim)),
          delivery_(std::move(delivery)) {}

    // Reports the start and collects; the outcome is the run's end, not reported yet.
    RunOutcome run();
    // Posts the end without waiting for it: nothing of the run is left to do.
    void reportEnd(RunOutcome outcome);
    void abortFetch() { transfers_.abort(); }
    // The run's control changed: a run waiting for its requests looks again.
    void wakeup() { transfers_.wakeup(); }

private:
    RunOutcome collect();
    // Walks the result pages of the plan; false when the run must end before the last page
    // (stop, failed commit, too many failed pages in a row); outcome_ says which.
    bool walkPages(WalkPlan plan);
    // A result page that failed or is no listing: recorded for the next run.
    bool listingFailed(long long page, const std::string& address, int attempts,
                       const std::string& error);
    // Returns false when the run must end (stop or failed commit); outcome_ says which.
    bool save(CompanyRecord record, std::vector<FailedPage> failedPages);
    bool commitPending();

    template <typename Call>
    void report(Call call);

    const int searchId_;
    RunObserver& observer_;
    QObject* const context_;
    const std::shared_ptr<RunControl> control_;
    TaskClaim claim_;  // held from start() until the run has stored its last rows
    const std::shared_ptr<Delivery> delivery_;

    TransferSet transfers_;  // every transfer of the run, on its one multi handle
    std::optional<RunRequests> requests_;
    RequestOptions options_;  // the options of every request of the run
    MarketplaceHosts hosts_;
    TaskRow task_;
    int batchSize_ = kDefaultSaveNum;
    std::vector<CompanyRecord> pending_;
    std::vector<FailedPage> pendingFailures_;  // failed company pages of the pending rows
    bool pageCountHolds_ = true;  // Page counts only an unbroken row of pages taken completely
    int failedInARow_ = 0;        // result pages failed since the last one taken
    long long storedBefore_ = 0;  // Num when the run started
    long long storedByRun_ = 0;   // committed or pending rows of this run
    bool committedAny_ = false;
    int recordNo_ = 0;
    long long runRecordCount_ = 0;
    RunOutcome outcome_ = RunOutcome::Finished;
};

template <typename Call>
void TThreadData::Body::report(Call call) {
    if (!context_) {
        call();
        return;
    }
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    auto control = control_;
    auto delivery = delivery_;
    QMetaObject::invokeMethod(
        context_,
        [call = std::move(call), delivered, control, delivery] {
            // A report that was still queued when the owner retired the run would reach lists
            // that no longer expect this run.
            if (!delivery->retired)
                call();
            *delivered = true;
            control->notify();
        },
        Qt::QueuedConnection);
    // A stop abandons the wait, so a stopping owner on the delivery thread never deadlocks.
    control_->waitUntil([&] { return delivered->load(); });
}

RunOutcome TThreadData::Body::run() {
    // Queued reports may run after this object is gone: they capture only values and the
    // observer, which outlives the delivery context.
    RunObserver* observer = &observer_;
    const int id = searchId_;
    report([observer, id] { observer->taskRunning(id); });
    const RunOutcome outcome = collect();
    // Everything is stored: another run of the task may begin before this end is reported.
    claim_.release();
    return outcome;
}

void TThreadData::Body::reportEnd(RunOutcome outcome) {
    delivery_->outcome = outcome;
    auto deliver = [observer = &observer_, id = searchId_, outcome, delivery = delivery_] {
        if (!delivery->endDelivered.exchange(true))
            observer->taskEnded(id, outcome);
    };
    if (context_)
        QMetaObject::invokeMethod(context_, std::move(deliver), Qt::QueuedConnection);
    else
        deliver();
}

RunOutcome TThreadData::Body::collect() {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId_);
    if (!task || !*task) {
        WriteLog("任务 " + std::to_string(searchId_) + " 无法读取：" +
                 (task ? std::string("没有这个任务") : task.error()));
        return RunOutcome::Failed;
    }
    task_ = **task;
    options_.readTimeout = std::chrono::seconds(GetTimeOut());
    hosts_ = GetHosts();
    batchSize_ = atLeastOne(GetSaveNum(), kDefaultSaveNum);
    const int concurrency = std::clamp(GetConcurrency(), 1, kMaxConcurrency);
    // Connections of member shops serve a company's two pages; a few more than the companies
    // under way keep the marketplace's own connection among them.
    transfers_.keepConnections(concurrency + 4);
    // A wait before another try is a safe point: a stop ends it at once, a pause holds the
    // request after it.
    requests_.emplace(transfers_, *control_, MakeRetryPolicy(GetTryNum(), GetRetryDelay()),
                      std::chrono::milliseconds(std::max(0, GetHostDelay())));

    if (task_.engineId != 0) {
        WriteLog("任务 " + std::to_string(searchId_) +
                 " 的数据来源不受支持（EngineID=" + std::to_string(task_.engineId) + "）");
        return RunOutcome::Failed;
    }
    const std::optional<int> beginPage = GetUrlParamInt(task_.url, kPageKey);
    if (!beginPage) {
        WriteLog("任务 " + std::to_string(searchId_) + " 的地址中没有可读的 beginPage= 值：" +
                 task_.url);
        return RunOutcome::Failed;
    }
    const long long startPage = std::max<long long>(*beginPage, task_.page);

    WalkPlan plan;
    plan.searchId = searchId_;
    plan.url = task_.url;
    plan.startPage = startPage;
    plan.lastPage = task_.totalPage.value_or(0);
    plan.pagesDone = task_.page;
    plan.infoNum = task_.infoNum;
    plan.concurrency = concurrency;
    plan.hosts = hosts_;
    // Without the stored members the run would store every company of its pages again.
    Result<std::unordered_set<std::string>> stored = StoredMemberIds(searchId_);
    if (!stored) {
        WriteLog("任务 " + std::to_string(searchId_) + " 无法读取已保存的会员：" + stored.error());
        return RunOutcome::Failed;
    }
    plan.storedMembers = std::move(stored).value();
    storedBefore_ = task_.num;

    const Result<std::vector<FailedPage>> failedBefore = ListFailedPages(searchId_);
    if (!failedBefore) {
        WriteLog(taskText(searchId_) + " 无法读取获取失败的页面：" + failedBefore.error());
        return RunOutcome::Failed;
    }
    const FetchPage fetch = [this](const std::string& url, const RequestOptions& options) {
        return requests_->fetch(url, options);
    };
    if (!FillInFailedCompanies(searchId_, *failedBefore, fetch, options_, hosts_, *control_))
        return RunOutcome::Stopped;
    // A listing page recorded as failed is fetched again even where Page says otherwise, so
    // that no failure can outlive every later run.
    plan.firstPage = startPage;
    for (const FailedPage& page : *failedBefore) {
        if (page.kind == PageKind::Listing && page.pageNo >= *beginPage) {
            plan.failedListings.insert(page.pageNo);
            plan.firstPage = std::min(plan.firstPage, page.pageNo);
        }
    }
    // InfoNum passes over the first page's entries an earlier run stored, which holds only
    // while the stored companies are the listing's first ones: a failed result page breaks that
    // (the companies after it were stored), and the stored members pass over them instead.
    plan.skipInfoNum = plan.failedListings.empty();

    const bool completed = walkPages(std::move(plan));
    if (!commitPending())
        return RunOutcome::Failed;
    if (!completed)
        return outcome_ == RunOutcome::Finished ? RunOutcome::Stopped : outcome_;

    const Result<long long> missing = CountFailedPages(searchId_);
    if (!missing) {
        WriteLog(taskText(searchId_) + " 无法统计获取失败的页面：" + missing.error());
        return RunOutcome::Failed;
    }
    if (*missing > 0) {
        WriteLog(taskText(searchId_) + " 有 " + std::to_string(*missing) +
                 " 个页面获取失败，任务未完成；再次运行任务可重试这些页面");
        return RunOutcome::Incomplete;
    }
    // As with the page counter: the records are stored, and the next run of the task finds no
    // page left and marks it again.
    static_cast<void>(MarkTaskFinishedInTable(searchId_));
    return RunOutcome::Finished;
}

bool TThreadData::Body::walkPages(WalkPlan plan) {
    ListingWalk walk(std::move(plan), *requests_, options_);
    while (true) {
        WalkStep step = walk.next();
        switch (step.kind) {
            case WalkStep::End:
                return true;
            case WalkStep::Stopped:
                return false;
            case WalkStep::ListingFailed:
                if (!listingFailed(step.page, step.address, step.attempts, step.error))
                    return false;
                break;
            case WalkStep::ListingTaken:
                failedInARow_ = 0;
                break;
            case WalkStep::Company:
                if (!save(std::move(step.record), std::move(step.failed)))
                    return false;
                break;
            case WalkStep::ListingDone:
                // A page counts as gone through only once its records are stored: a run ended
                // between the two would otherwise never take the page's last records again.
                if (!commitPending())
                    return false;
                // A failed statement does not end the run: the page's records are stored, and
                // the next run takes the page again and passes over them. Page then stops
                // before it.
                if (!MarkListingPageTaken(searchId_, step.page,
                                          pageCountHolds_ && step.page > task_.page))
                    pageCountHolds_ = false;
                break;
        }
    }
}

bool TThreadData::Body::listingFailed(long long page, const std::string& address, int attempts,
                                      const std::string& error) {
    // Page stops here: the next run fetches from this page on.
    pageCountHolds_ = false;
    ++failedInARow_;
    FailedPage failed{PageKind::Listing, address, page, {}, attempts, error, {}};
    if (const Result<void> recorded = RecordFailedPage(searchId_, failed); !recorded) {
        // Unrecorded, the page would be lost to later runs: the task must not end as finished.
        WriteLog(taskText(searchId_) + " 无法记录获取失败的页面：" + recorded.error());
        outcome_ = RunOutcome::Failed;
        return false;
    }
    if (failedInARow_ < kFailedListingsToGiveUp)
        return true;
    WriteLog(taskText(searchId_) + " 连续 " + std::to_string(failedInARow_) +
             " 个结果页获取失败：网站可能在拒绝访问，或页面已改版；任务停止，未完成");
    outcome_ = RunOutcome::Incomplete;
    return false;
}

bool TThreadData::Body::save(CompanyRecord record, std::vector<FailedPage> failedPages) {
    record[CompanyColumn::SearchTime] = FormatSearchTime(QDateTime::currentDateTime());
    record[CompanyColumn::SearchSource] = task_.searchName;
    record[CompanyColumn::MemberType].clear();
    CompanyDisplayTexts texts = MakeDisplayTexts(record, recordNo_ + 1);
    pending_.push_back(std::move(record));
    std::move(failedPages.begin(), failedPages.end(), std::back_inserter(pendingFailures_));
    ++storedByRun_;

    // The first record goes to the table at once, later ones in batches.
    if (!committedAny_ || static_cast<int>(pending_.size()) >= batchSize_) {
        if (!commitPending())
            return false;
    }

    ++recordNo_;
    const long long collected = storedBefore_ + storedByRun_;
    RunObserver* observer = &observer_;
    const int id = searchId_;
    report([observer, id, collected] { observer->collectedCountChanged(id, collected); });
    report([observer, id, texts = std::move(texts)] { observer->companyStored(id, texts); });

    // The pause holds every request of the run, those of the companies under way included; a
    // stop ends it at once.
    ++runRecordCount_;
    if (runRecordCount_ % atLeastOne(GetIntervalData(), kDefaultIntervalData) == 0) {
        requests_->holdUntil(std::chrono::steady_clock::now() +
                             std::chrono::seconds(GetIntervalTime()));
    }
    return true;
}

bool TThreadData::Body::commitPending() {
    if (pending_.empty())
        return true;
    const Result<void> committed = [&] {
        std::lock_guard lock(CompanyListLock());
        return CommitCompanyBatch(searchId_, pending_, pendingFailures_);
    }();
    if (!committed) {
        WriteLog("任务 " + std::to_string(searchId_) + " 保存 " + std::to_string(pending_.size()) +
                 " 条记录失败：" + committed.error());
        storedByRun_ -= static_cast<long long>(pending_.size());
        pending_.clear();
        pendingFailures_.clear();
        outcome_ = RunOutcome::Failed;
        return false;
    }
    pending_.clear();
    pendingFailures_.clear();
    committedAny_ = true;
    return true;
}

TThreadData::TThreadData(int searchId, RunObserver& observer, QObject* deliveryContext)
    : searchId_(searchId),
      observer_(observer),
      deliveryContext_(deliveryContext),
      control_(std::make_shared<RunControl>()),
      delivery_(std::make_shared<Delivery>()) {}

TThreadData::~TThreadData() {
    stop();
    wait();
}

Result<void> TThreadData::start() {
    if (thread_.joinable() || control_->stopRequested())
        return {};
    Result<TaskClaim> claim = TaskClaim::Take(searchId_);
    if (!claim)
        return claim.failure();
    InitWebClients();
    body_ = std::make_unique<Body>(searchId_, observer_, deliveryContext_, control_,
                                   std::move(claim).value(), delivery_);
    alive_ = true;
    thread_ = std::thread([this] {
        const RunOutcome outcome = body_->run();
        // Ended before the end is reported, so that a handler of the report sees no run.
        alive_ = false;
        body_->reportEnd(outcome);
    });
    return {};
}

void TThreadData::pause() {
    control_->pause();
}

void TThreadData::resume() {
    control_->resume();
    if (body_)
        body_->wakeup();
}

void TThreadData::stop() {
    control_->stop();
    if (body_)
        body_->abortFetch();
}

void TThreadData::wait() {
    if (thread_.joinable())
        thread_.join();
}

void TThreadData::retire() {
    delivery_->retired = true;
    if (body_ && !delivery_->endDelivered.exchange(true))
        observer_.taskEnded(searchId_, delivery_->outcome);
}

bool TThreadData::isPaused() const {
    return control_->isPaused();
}

}  // namespace corpgather
