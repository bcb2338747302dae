/*
 * Records run reports under a mutex and drives whole collection runs against a simulator inside a
 * temporary program folder. SimulatedMarket's home member is built before the simulator, so the
 * hosts file and the database go into that folder. The helpers add tasks, start a run and wait for
 * it, then read back stored rows and the simulator's request log for assertions.
 */
#include "support/run_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"

namespace corpgather::test {

void RecordingObserver::add(Event event) {
    // Only the append is locked; every reader copies the whole list under the same lock and works
    // on that copy.
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void RecordingObserver::taskRunning(int searchId) {
    add({Event::Running, searchId});
}

void RecordingObserver::collectedCountChanged(int searchId, long long count) {
    add({Event::Count, searchId, count});
}

void RecordingObserver::companyStored(int searchId, const CompanyDisplayTexts& texts) {
    add({Event::Stored, searchId, 0, texts});
    // The callback runs after add has released the lock, so it may call events() itself.
    if (onStored)
        onStored(texts);
}

void RecordingObserver::taskEnded(int searchId, RunOutcome outcome) {
    add({Event::Ended, searchId, 0, {}, outcome});
}

std::vector<RecordingObserver::Event> RecordingObserver::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<long long> RecordingObserver::counts() const {
    std::vector<long long> counts;
    for (const Event& event : events())
        if (event.kind == Event::Count)
            counts.push_back(event.count);
    return counts;
}

size_t RecordingObserver::storedCount() const {
    size_t stored = 0;
    for (const Event& event : events())
        stored += event.kind == Event::Stored;
    return stored;
}

std::optional<RunOutcome> RecordingObserver::outcome() const {
    // The first Ended event wins; the result is nullopt while the run has not reported its end.
    for (const Event& event : events())
        if (event.kind == Event::Ended)
            return event.outcome;
    return std::nullopt;
}

SimulatedMarket::SimulatedMarket(std::vector<std::string> simArguments)
    : sim_(std::make_unique<SimProcess>(std::move(simArguments))) {
    // With port 8080 this is ":8080", appended to every host below, e.g. "company.localhost:8080".
    const std::string port = ":" + std::to_string(sim_->port());
    if (const auto written = WriteHosts({"127.0.0.1" + port, ".shop.localhost" + port,
                                         "company.localhost" + port, "member.localhost" + port});
        !written) {
        throw std::runtime_error("cannot write hosts: " + written.error());
    }
    if (const auto opened = OpenDatabase(); !opened)
        throw std::runtime_error("cannot open database: " + opened.error());
}

std::string SimulatedMarket::listingUrl(int beginPage) const {
    return sim_->baseUrl() +
           "/company/company_search.htm?keywords=abc&beginPage=" + std::to_string(beginPage) +
           "&n=y";
}

int SimulatedMarket::addTask(const std::string& url, std::optional<int> totalPage,
                             const std::string& name) {
    // The new id comes from NextSearchID and is returned so that the test can run and inspect this
    // task.
    const int id = NextSearchID().value();
    TSearchTask task;
    task.SearchID = std::to_string(id);
    task.EngineID = "0";
    task.SearchEngine = "2alibaba.cfg";
    task.SearchName = name;
    task.Url = url;
    task.Utf8 = "0";
    task.HttpMethod = "0";
    // nullopt is stored as an empty text, while 3 becomes "3".
    task.TotalPage = totalPage ? std::to_string(*totalPage) : "";
    task.TermName = "abc";
    if (const auto added = AddTask(task); !added)
        throw std::runtime_error("cannot add task: " + added.error());
    return id;
}

void SimulatedMarket::setOption(const std::string& key, int value) {
    if (const auto written = WriteOptions({{key, value}}); !written)
        throw std::runtime_error(written.error());
}

std::string SimulatedMarket::requestLog() {
    return HttpGet(sim_->baseUrl() + "/__sim/requests").body;
}

std::vector<std::string> SimulatedMarket::requestTargets() {
    std::vector<std::string> targets;
    // A log that is not a JSON array parses to an empty array, giving no targets.
    const QJsonArray requests =
        QJsonDocument::fromJson(QByteArray::fromStdString(requestLog())).array();
    for (const QJsonValue& request : requests)
        targets.push_back(request.toObject().value("target").toString().toStdString());
    return targets;
}

void SimulatedMarket::clearRequestLog() {
    HttpGet(sim_->baseUrl() + "/__sim/reset");
}

RunOutcome SimulatedMarket::runToEnd(int searchId, RecordingObserver& observer) {
    // start followed by wait runs the task to its end on the run's own thread.
    TThreadData run(searchId, observer);
    run.start();
    run.wait();
    // A run that ended without reporting its outcome counts as Failed.
    return observer.outcome().value_or(RunOutcome::Failed);
}

long long SimulatedMarket::storedRows(int searchId) {
    return CountCompanies(searchId).value();
}

long long SimulatedMarket::num(int searchId) {
    // A task without a Num gives -1.
    return ReadNum(searchId).value().value_or(-1);
}

std::vector<std::string> SimulatedMarket::storedMembers(int searchId) {
    std::vector<std::string> members;
    Query query;
    // A failed query gives an empty list; otherwise rows come in ID order.
    if (!OpenSQL(query, "SELECT \"会员帐号\" FROM Company WHERE SearchID=" +
                            std::to_string(searchId) + " ORDER BY ID"))
        return members;
    for (; !query.eof(); query.next())
        members.push_back(query.text(0));
    return members;
}

}  // namespace corpgather::test
