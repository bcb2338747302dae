/*
 * Runs a whole Program in this test process, ends it from inside the event loop once a set number
 * of records were reported stored, and reads back from the database what the run left.
 * EndWhileARunStores records the destruction of the search window, main window and data module so
 * the order of teardown can be compared; ReadTaskLeft then fills in the database side of
 * EndedProgram. CollectingProgram and WaitForCommittedRecords ask the same of a program in another
 * process.
 */
#include "program_ending.h"

#include <memory>

#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "data_module.h"
#include "main_window.h"
#include "program.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "store/settings.h"
#include "store/task_store.h"

namespace corpgather::test {
namespace {

// Records shown before the end: not a whole number of batches, so that the end finds
// records the run has not sent yet.
constexpr int kShownAtEnd = 30;
// With batches of 25 and the end at 30 records, the end comes 5 records into the second batch.
constexpr int kBatch = 25;
constexpr int kEndDeadlineMs = 60000;

}  // namespace

EndedProgram EndWhileARunStores(SimMarket& market, const std::function<void(Program&)>& end) {
    EndedProgram ended;
    // When the options cannot be written, ended keeps its defaults: exitCode -1, stored and
    // counted -1.
    if (!WriteOptions({{"SaveNum", kBatch}, {"IntervalData", 100000}}))
        return ended;
    auto program = std::make_unique<Program>();
    program->mainWindow().show();
    const int id = market.addTask(200);

    const auto frames = program->mainWindow().mdiArea().subWindowList();
    QList<QObject*> watched{&program->mainWindow(), &program->dataModule()};
    if (!frames.isEmpty())
        watched.prepend(frames.first()->widget());
    for (QObject* object : watched) {
        // The name is captured at connection time, so the handler reads nothing of the dying
        // object.
        QObject::connect(object, &QObject::destroyed,
                         [&ended, name = object->objectName()] { ended.destroyed << name; });
    }
    QObject::connect(&program->reports(), &RunReports::stored, &program->mainWindow(), [&] {
        // Counted on each stored signal; end runs exactly once, when the count reaches
        // kShownAtEnd.
        if (++ended.shown == kShownAtEnd)
            end(*program);
    });
    program->runs().start(id);
    // A program that does not end returns -1 here instead of leaving the test waiting.
    QTimer deadline;
    deadline.setSingleShot(true);
    // -1 also matches EndedProgram's default exitCode.
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    deadline.start(kEndDeadlineMs);
    ended.exitCode = qApp->exec();
    deadline.stop();
    // Destroying the program here runs its teardown, which the destroyed list records, before the
    // database is read.
    program.reset();

    ReadTaskLeft(id, ended);
    return ended;
}

void ReadTaskLeft(int searchId, EndedProgram& ended) {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId);
    const Result<long long> stored = CountCompanies(searchId);
    // The fields keep their defaults when the task row is missing or either read fails.
    if (task && *task && stored) {
        ended.stored = *stored;
        ended.counted = (*task)->num;
        ended.finished = (*task)->isFinish == 1;
    }
}

bool CollectingProgram::start() {
    if (!market.started() || !WriteOptions({{"SaveNum", 25}, {"IntervalData", 100000}}))
        return false;
    process = std::make_unique<ProgramProcess>(
        QStringList{"--home", home.path(), "--add-task", market.listingUrl(1)});
    // True only once the window shows and task 0 has committed records within 60 seconds.
    return process->waitForMainWindow() && WaitForCommittedRecords(0, 60000);
}

bool WaitForCommittedRecords(int searchId, int timeoutMs) {
    return QTest::qWaitFor(
        [searchId] {
            const Result<std::optional<long long>> num = ReadNum(searchId);
            // An absent Num counts as 0, so a task without a row yet is not done.
            return num && num->value_or(0) > 0;
        },
        timeoutMs);
}

}  // namespace corpgather::test
