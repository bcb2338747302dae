#pragma once

#include <functional>
#include <memory>

#include <QAccessible>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include "page_script_call.h"

class QWebEnginePage;
class QWebEngineView;

// Helpers of the tests that drive pages in the embedded browsers.
namespace corpgather {

class Program;
class SearchBrowser;
class TfrmSearchCompany;

namespace test {

class SimMarket;

// Runs the event loop until `done` holds, for at most `timeoutMs`; whether it holds. Unlike
// QTest::qWaitFor, which sleeps between its checks, the loop hands every event on at once: the
// browsers' work on this thread (a page load takes many steps of it) goes at full speed.
bool WaitWithEvents(const std::function<bool()>& done, int timeoutMs = 30000);

// Runs `start` and waits until the view's page has finished loading; true when it loaded.
bool LoadAndWait(QWebEngineView* view, const std::function<void()>& start);

// The result of a script in the page's main frame, waited for.
QVariant RunScript(QWebEnginePage* page, const QString& script);

// The page's accessible object of the role and name, waited for: Qt WebEngine builds its
// accessibility tree of a page (frames of other sites included) only after it has loaded.
QAccessibleInterface* WaitForAccessible(QWebEngineView* view, QAccessible::Role role,
                                        const QString& name);

// A left click in the middle of the accessible object, as the user's mouse makes it, once the
// object is scrolled into view. False when it never came into view.
bool ClickAccessible(QWebEngineView* view, QAccessibleInterface* target);

// A shown search browser with the start page ali.html loaded; null (and a failed check) when
// the page did not load.
std::unique_ptr<SearchBrowser> OpenStartPage();

// The program's search window, its main window shown, once the site page in its search browser
// answers calls; null when it did not come.
TfrmSearchCompany* ShownSearchWindow(Program& program);

// SearchBrowser::callFunction, waited for.
ScriptAnswer CallAndWait(SearchBrowser& browser, const QString& name,
                         const QVariantList& arguments = {});

// The start page's search as the user makes it: the keywords typed into their field, the
// filters chosen (empty: left as they are), the button clicked. Returns once the listing's
// filter links show, so that it can be narrowed further.
bool SearchOnStartPage(SearchBrowser& browser, const QString& keywords, const QString& province,
                       const QString& category, const QString& memberType);

// Clicks the link of the listing with that text and waits until the start page reports the
// listing on result page `page`.
bool FollowListingLink(SearchBrowser& browser, const QString& text, int page);

// What the simulator says the listing of `address` holds from its beginPage on.
QJsonObject SimListing(const SimMarket& market, const QString& address);

// The simulator's address of the first page of a search, as its own links write it.
QString SimSearchAddress(const SimMarket& market, const QString& keywords, const QString& province,
                         const QString& category, const QString& memberType);

// Member ids of the companies of a SimListing answer, in listing order.
QStringList ListingMembers(const QJsonObject& listing);

// Requests the simulator saw for the path and query of `address`.
int RequestsFor(const SimMarket& market, const QString& address);

// Adds a fault rule of the simulator (its fields, such as "kind=status&param=503&times=2") for
// the path and query of `address`.
void AddFault(const SimMarket& market, const QString& fields, const QString& address);

// Waits until the script expression is true in the page's main frame.
bool WaitUntilTrue(QWebEnginePage* page, const QString& expression);

}  // namespace test
}  // namespace corpgather
