/*
 * Drives pages in the embedded web views from tests the way a user would, and waits on them
 * without blocking the browser's work on this thread. Nearly every helper rests on WaitWithEvents,
 * which spins a local event loop while polling a condition, and on RunScript, which turns the
 * callback of runJavaScript into a returned value through await. Accessible objects are found by
 * walking the view's accessibility tree and are clicked with real mouse events at their screen
 * rectangle, so the page sees user input rather than script calls. The simulator helpers build
 * addresses and query its control interface, so tests can compare what the page fetched with what
 * the simulator served.
 */
#include "page_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app_test_support.h"
#include "main_window.h"
#include "program.h"
#include "search_browser.h"
#include "search_company_window.h"
#include "text/gbk.h"

namespace corpgather::test {
namespace {

// The patience of every wait on a page: loads, script answers, accessible objects and listing
// changes.
constexpr int kPageWaitMs = 30000;
// How often WaitWithEvents checks its condition; kept short so that a wait ends almost as soon as
// the condition holds.
constexpr int kCheckMs = 20;

// Depth-first search for the first node whose role matches and whose trimmed name equals `name`.
// Children are visited in index order, so among duplicates the earliest in that order wins.
QAccessibleInterface* findAccessible(QAccessibleInterface* node, QAccessible::Role role,
                                     const QString& name, int depth = 0) {
    // The depth limit ends the walk of a branch deeper than 64 levels with nothing found.
    if (!node || depth > 64)
        return nullptr;
    if (node->role() == role && node->text(QAccessible::Name).trimmed() == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = findAccessible(node->child(i), role, name, depth + 1))
            return found;
    }
    return nullptr;
}

// Starts a question with `ask`, which hands the function it is given to whatever answers, and
// runs the event loop until the answer came; nothing when it did not within the patience.
template <typename Answer, typename Ask>
std::optional<Answer> await(const Ask& ask) {
    // Held in a shared pointer so that an answer arriving after this function has returned writes
    // into memory the callback still owns.
    auto answer = std::make_shared<std::optional<Answer>>();
    QEventLoop loop;
    // The QPointer turns null once the loop is destroyed, so a late answer does not quit a loop
    // that is gone.
    QPointer<QEventLoop> waiting(&loop);
    ask([answer, waiting](const Answer& given) {
        *answer = given;
        if (waiting)
            waiting->quit();
    });
    // An asker that answers synchronously has already filled the answer; running the loop then
    // would wait the whole patience, since nothing would quit it.
    if (!*answer) {
        // The loop is the timer's context, so the timer goes with the loop and cannot quit a later
        // one.
        QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *answer;
}

// Text of the start page's element with id "state", where the page reports the listing it shows;
// empty when the script got no answer.
QString stateText(SearchBrowser& browser) {
    return RunScript(browser.view()->page(),
                     QStringLiteral("document.getElementById('state').textContent"))
        .toString();
}

// The path and query of an address, as a request names them.
QString requestTarget(const QString& address) {
    return QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
}

// The text as GBK bytes, percent-encoded byte by byte; unreserved ASCII stays as it is and empty
// text gives an empty value.
QString gbkPercent(const QString& text) {
    const std::string gbk = Utf8ToGbk(text.toStdString());
    return QString::fromLatin1(QByteArray::fromStdString(gbk).toPercentEncoding());
}

}  // namespace

// Checked once before any loop, so a condition that already holds returns at once.
bool WaitWithEvents(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    // The deadline is looked at only on a tick, so a wait can overrun timeoutMs by up to one
    // kCheckMs interval.
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    check.setInterval(kCheckMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start();
    loop.exec();
    // The result is the condition itself rather than the deadline, so a condition that came true
    // on the last tick still counts.
    return done();
}

bool LoadAndWait(QWebEngineView* view, const std::function<void()>& start) {
    // The spy is attached before start() runs, so a load that finishes during the wait is caught.
    QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
    start();
    // False both on timeout and when the last loadFinished carried false.
    return loaded.wait(kPageWaitMs) && loaded.last().value(0).toBool();
}

// A null QVariant comes back when the page gave no answer within kPageWaitMs, with a warning
// logged.
QVariant RunScript(QWebEnginePage* page, const QString& script) {
    const std::optional<QVariant> result =
        await<QVariant>([&](auto answer) { page->runJavaScript(script, answer); });
    if (!result)
        qWarning("the page did not answer a script");
    return result.value_or(QVariant());
}

QAccessibleInterface* WaitForAccessible(QWebEngineView* view, QAccessible::Role role,
                                        const QString& name) {
    // Turning accessibility on makes Qt build the interfaces queried below; the tree is searched
    // afresh on each tick because it fills in as the page loads.
    QAccessible::setActive(true);
    QAccessibleInterface* found = nullptr;
    const bool seen = WaitWithEvents(
        [&] {
            found = findAccessible(QAccessible::queryAccessibleInterface(view), role, name);
            return found != nullptr;
        },
        kPageWaitMs);
    // found is reassigned on every check, so only a node from a successful check is returned.
    return seen ? found : nullptr;
}

bool ClickAccessible(QWebEngineView* view, QAccessibleInterface* target) {
    // Mouse events go to the view's focus proxy when it has one, the widget that takes the page's
    // input, otherwise to the view.
    QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
    // The visible area in global coordinates, the same coordinates accessible rects are given in.
    const QRect shown(surface->mapToGlobal(QPoint(0, 0)), surface->size());
    // Focusing scrolls the object into view, as the user would scroll to it.
    if (!shown.contains(target->rect()) && target->actionInterface()) {
        target->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        if (!WaitWithEvents([&] { return shown.contains(target->rect()); }, kPageWaitMs))
            return false;
    }
    // The object's global centre is mapped back into the surface's coordinates for the click; an
    // object without an action interface is clicked where it is.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                      surface->mapFromGlobal(target->rect().center()));
    return true;
}

// Null when the window was never exposed, the view does not exist or ali.html failed to load.
std::unique_ptr<SearchBrowser> OpenStartPage() {
    auto browser = std::make_unique<SearchBrowser>();
    browser->resize(720, 700);
    browser->show();
    if (!QTest::qWaitForWindowExposed(browser.get()) || !browser->view() ||
        !LoadAndWait(browser->view(), [&] { browser->openSitePage(QStringLiteral("ali.html")); }))
        return nullptr;
    return browser;
}

// The first MDI frame's widget is taken as the search window; the wait ends once the page defines
// CanSearch and has finished loading, the point from which its functions can be called.
TfrmSearchCompany* ShownSearchWindow(Program& program) {
    TfrmMain& main = program.mainWindow();
    main.show();
    const QList<QMdiSubWindow*> frames = main.mdiArea().subWindowList();
    if (!QTest::qWaitForWindowExposed(&main) || frames.isEmpty())
        return nullptr;
    auto* window = static_cast<TfrmSearchCompany*>(frames.first()->widget());
    QWebEngineView* view = window->searchBrowser().view();
    if (!view || !WaitUntilTrue(view->page(), QStringLiteral("typeof CanSearch === 'function' && "
                                                             "document.readyState === 'complete'")))
        return nullptr;
    return window;
}

ScriptAnswer CallAndWait(SearchBrowser& browser, const QString& name,
                         const QVariantList& arguments) {
    // Without an answer within the patience, a failed answer with an explanatory message takes its
    // place, so callers always get a ScriptAnswer.
    return await<ScriptAnswer>([&](auto answer) { browser.callFunction(name, arguments, answer); })
        .value_or(ScriptAnswer{false, QStringLiteral("no answer within the test's patience")});
}

bool SearchOnStartPage(SearchBrowser& browser, const QString& keywords, const QString& province,
                       const QString& category, const QString& memberType) {
    QWebEngineView* view = browser.view();
    QAccessibleInterface* field =
        WaitForAccessible(view, QAccessible::EditableText, QStringLiteral("关键词"));
    if (!field || !ClickAccessible(view, field))
        return false;
    // Chinese is typed through an input method, which hands over the composed text.
    if (!keywords.isEmpty()) {
        // A commit-only input method event inserts the whole string at the caret at once, as an
        // input method does on commit, with no key event per character.
        QInputMethodEvent typed;
        typed.setCommitString(keywords);
        QCoreApplication::sendEvent(view->focusProxy(), &typed);
    }
    // The drop-down lists open in pop-ups of the browser's own; their values are chosen the
    // way the page would see a choice, with its change event.
    const QStringList filters{province, category, memberType};
    const QStringList ids{QStringLiteral("province"), QStringLiteral("category"),
                          QStringLiteral("memberType")};
    // filters and ids pair by index: province goes to the element with id "province", and so on;
    // an empty filter leaves its list alone.
    for (int i = 0; i < ids.size(); ++i) {
        if (filters[i].isEmpty())
            continue;
        // The change event is dispatched by hand since setting value from a script fires none, and
        // the page reacts only to that event.
        RunScript(view->page(), QStringLiteral("(function (list) { list.value = '%1';"
                                               " list.dispatchEvent(new Event('change')); })"
                                               "(document.getElementById('%2'))")
                                    .arg(filters[i], ids[i]));
    }
    QAccessibleInterface* button =
        WaitForAccessible(view, QAccessible::Button, QStringLiteral("搜索公司"));
    if (!button || !ClickAccessible(view, button))
        return false;
    // Both the filter link and the state line are waited for, since the listing can be narrowed
    // only once both show.
    return WaitForAccessible(view, QAccessible::Link, QStringLiteral("不限")) != nullptr &&
           WaitWithEvents([&] { return stateText(browser).startsWith(QStringLiteral("当前列表")); },
                          kPageWaitMs);
}

bool FollowListingLink(SearchBrowser& browser, const QString& text, int page) {
    // The listing shown may already be on that page (a filter link from a first page), so
    // the page has taken the link once its listing's address has changed.
    const auto listing = [&] {
        // `current` is a variable of the page's script; the script yields an empty string while it
        // is unset.
        return RunScript(browser.view()->page(), QStringLiteral("current ? current.href : ''"))
            .toString();
    };
    const QString before = listing();
    QAccessibleInterface* link = WaitForAccessible(browser.view(), QAccessible::Link, text);
    if (!link || !ClickAccessible(browser.view(), link))
        return false;
    // For page 3 the mark reads "（第 3 页）", looked for anywhere within the state text.
    const QString mark = QStringLiteral("（第 %1 页）").arg(page);
    // Requires a new listing address as well as the mark, so a state already reporting that page
    // does not pass by itself.
    return WaitWithEvents([&] { return listing() != before && stateText(browser).contains(mark); },
                          kPageWaitMs);
}

// The address is percent-encoded whole so its own ? and & stay inside the url parameter of the
// control request; an answer that is not a JSON object gives an empty object.
QJsonObject SimListing(const SimMarket& market, const QString& address) {
    return QJsonDocument::fromJson(
               market.control(QStringLiteral("listing?url=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(address))))
        .object();
}

QString SimSearchAddress(const SimMarket& market, const QString& keywords, const QString& province,
                         const QString& category, const QString& memberType) {
    // The parameters go in this fixed order with beginPage=1&n=y, since RequestsFor and AddFault
    // compare request targets exactly.
    return market.baseUrl() + QStringLiteral("/search/company_search.htm?keywords=") +
           gbkPercent(keywords) + QStringLiteral("&province=") + gbkPercent(province) +
           QStringLiteral("&category=") + gbkPercent(category) + QStringLiteral("&memberType=") +
           gbkPercent(memberType) + QStringLiteral("&beginPage=1&n=y");
}

QStringList ListingMembers(const QJsonObject& listing) {
    QStringList members;
    // A missing companies array gives an empty list; a company without memberId adds an empty
    // string, keeping positions aligned with the listing.
    for (const QJsonValue& company : listing.value(QStringLiteral("companies")).toArray())
        members.append(company.toObject().value(QStringLiteral("memberId")).toString());
    return members;
}

int RequestsFor(const SimMarket& market, const QString& address) {
    const QString target = requestTarget(address);
    int count = 0;
    // Only exact matches of the path and query count, so the same path with other query values or
    // another order is not counted.
    for (const QJsonValue& request : QJsonDocument::fromJson(market.control("requests")).array())
        count += request.toObject().value("target").toString() == target ? 1 : 0;
    return count;
}

void AddFault(const SimMarket& market, const QString& fields, const QString& address) {
    // fields are passed as they are, already in query form; only the match target is encoded.
    market.control(QStringLiteral("fault?") + fields + QStringLiteral("&match=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(requestTarget(address))));
}

bool WaitUntilTrue(QWebEnginePage* page, const QString& expression) {
    // Each tick runs the expression anew and waits for its answer; no answer gives a null
    // QVariant, which counts as false.
    return WaitWithEvents([&] { return RunScript(page, expression).toBool(); }, kPageWaitMs);
}

}  // namespace corpgather::test
