// Figures of the search page, measured on the program's real windows against the simulator
// (bench/app/search_page_figures.sh runs them on an X display of its own):
//   click  from the press on "开始搜索" to the task-adding dialog shown, over a listing the
//          search page shows: with the first page's counts fetched (the marketplace's engine),
//          without the fetch (another engine), and the fetch alone, as the builder makes it;
//   start  from the start of the process to the main window shown and to each of the search
//          window's three pages loaded (the caller passes the time it started the process).
//
//   search_page_figures click [ROUNDS]
//   search_page_figures start STARTED-MS-SINCE-EPOCH
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

#include "app_test_support.h"
#include "application.h"
#include "main_window.h"
#include "page_test_support.h"
#include "program.h"
#include "run/listing_count_fetch.h"
#include "search_browser.h"
#include "search_company_window.h"
#include "store/database.h"

using namespace corpgather;

namespace {

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread spread(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void print(const char* what, const std::vector<double>& millis) {
    const Spread s = spread(millis);
    std::printf("%s: median %.1f ms, min %.1f ms, max %.1f ms (%zu rounds)\n", what, s.median,
                s.min, s.max, millis.size());
}

// Notes when the task-adding dialog is shown and cancels it at once.
class DialogWatch final : public QObject {
public:
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == u"frmTaskRunTip") {
            shown = true;
            auto* dialog = static_cast<QDialog*>(watched);
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

// Press to dialog, `rounds` times; nothing when a dialog did not come.
std::vector<double> pressToDialog(TfrmSearchCompany& window, int rounds) {
    auto* start = window.findChild<QPushButton*>(QStringLiteral("bbSearch"));
    DialogWatch watch;
    qApp->installEventFilter(&watch);
    std::vector<double> millis;
    for (int round = 0; round < rounds; ++round) {
        watch.shown = false;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(start, Qt::LeftButton);
        if (!test::WaitWithEvents([&] { return watch.shown; }))
            break;
        millis.push_back(clock.nsecsElapsed() / 1e6);
        // The dialog closed and the button enabled again before the next press.
        test::WaitWithEvents(
            [&] { return !QApplication::activeModalWidget() && start->isEnabled(); });
    }
    qApp->removeEventFilter(&watch);
    return millis;
}

int click(int rounds) {
    test::SimMarket market({"--seed", "5", "--pages", "50", "--per-page", "20"});
    if (!market.started())
        return 1;
    Program program;
    TfrmSearchCompany* window = test::ShownSearchWindow(program);
    if (!window)
        return 1;
    SearchBrowser& browser = window->searchBrowser();
    // Searched by script: the accessibility tree the tests click through costs time of its own.
    test::RunScript(browser.view()->page(),
                    QStringLiteral("document.getElementById('keywords').value = '有限';"
                                   "document.getElementById('searchButton').click();"));
    if (!test::WaitWithEvents([&] { return test::CallAndWait(browser, "CanSearch").text == u"1"; }))
        return 1;
    const std::string url = test::CallAndWait(browser, "GetSearchUrl", {0}).text.toStdString();

    const std::vector<double> withFetch = pressToDialog(*window, rounds);
    std::vector<double> fetch;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (!FetchListingCounts(url))
            return 1;
        fetch.push_back(clock.nsecsElapsed() / 1e6);
    }
    test::RunScript(
        browser.view()->page(),
        QStringLiteral("window.GetSearchEngine = function () { return 'other.cfg'; };"));
    const std::vector<double> withoutFetch = pressToDialog(*window, rounds);
    if (static_cast<int>(withFetch.size()) != rounds ||
        static_cast<int>(withoutFetch.size()) != rounds)
        return 1;
    print("click: 开始搜索 to the dialog, the first page's counts fetched", withFetch);
    print("click: the fetch alone (first page, GET, counts cut)", fetch);
    print("click: 开始搜索 to the dialog, another engine (no fetch)", withoutFetch);
    return 0;
}

int start(qint64 startedMs) {
    const auto since = [startedMs] { return QDateTime::currentMSecsSinceEpoch() - startedMs; };
    Program program;
    TfrmMain& main = program.mainWindow();
    std::vector<std::pair<QString, qint64>> loaded;
    for (QWebEngineView* view : main.findChildren<QWebEngineView*>()) {
        QObject::connect(view, &QWebEngineView::loadFinished, view, [view, &loaded, since] {
            loaded.emplace_back(view->objectName(), since());
        });
    }
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    const qint64 shown = since();
    if (!test::WaitWithEvents([&] { return loaded.size() == 3; }))
        return 1;
    std::printf("start: main window shown %lld ms", static_cast<long long>(shown));
    for (const auto& [name, at] : loaded)
        std::printf(", %s loaded %lld ms", qPrintable(name), static_cast<long long>(at));
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString figure = arguments.value(1);
    test::TestHome home;
    if (!OpenDatabase())
        return 1;
    if (figure == u"click")
        return click(arguments.value(2, QStringLiteral("10")).toInt());
    if (figure == u"start")
        return start(arguments.value(2).toLongLong());
    std::fprintf(stderr,
                 "usage: search_page_figures click [ROUNDS] | start STARTED-MS-SINCE-EPOCH\n");
    return 2;
}
