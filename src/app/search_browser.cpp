/*
 * Hosts the search page in a BrowserPane and runs the page's global functions asynchronously. Each
 * call gets an id, and its callback waits in pending_ until runJavaScript answers, the render
 * process ends or the widget is destroyed. callFunctions chains calls through chainCalls, so each
 * one starts only after the one before has answered.
 */
#include "search_browser.h"

#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "browser_pane.h"
#include "search_page.h"
#include "store/settings.h"
#include "website_paths.h"

namespace corpgather {
namespace {

// Recurses once per call, copying the remaining list and the answers so far into each callback.
// With calls {A, B}: A answers "x" and texts becomes [x], then B answers "y" and done gets ok with
// [x, y]. If B fails, done gets only B's failure text.
void chainCalls(QPointer<SearchBrowser> browser, QList<SearchBrowser::Call> calls,
                SearchBrowser::ScriptAnswers answers,
                std::function<void(const SearchBrowser::ScriptAnswers&)> done) {
    if (calls.isEmpty()) {
        answers.ok = true;
        done(answers);
        return;
    }
    const SearchBrowser::Call call = calls.takeFirst();
    browser->callFunction(call.name, call.arguments, [=](const ScriptAnswer& answer) mutable {
        if (!answer.ok) {
            done({false, {}, answer.text});
            return;
        }
        answers.texts.append(answer.text);
        if (browser)
            chainCalls(browser, calls, answers, done);
    });
}

}  // namespace

SearchBrowser::SearchBrowser(QWidget* parent)
    : QWidget(parent),
      pane_(new BrowserPane(QStringLiteral("wbSearch"), this,
                            [](QWebEngineProfile* profile, QObject* owner) {
                                return new SearchPage(profile, owner);
                            })) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
    if (QWebEngineView* view = pane_->view()) {
        connect(view->page(), &QWebEnginePage::renderProcessTerminated, this,
                [this] { failPendingCalls(QStringLiteral("搜索页面的进程意外结束。")); });
    }
}

SearchBrowser::~SearchBrowser() {
    // The page answers its waiting scripts as it goes; that must happen while this object is
    // still whole, and reach no caller.
    pending_.clear();
    delete pane_;
}

QWebEngineView* SearchBrowser::view() const {
    return pane_->view();
}

void SearchBrowser::openSitePage(const QString& html) {
    QUrl url = LocalPageUrl(html);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("market"), QString::fromStdString(GetHosts().market));
    url.setQuery(query);
    pane_->open(url);
}

void SearchBrowser::callFunction(const QString& name, const QVariantList& arguments,
                                 std::function<void(const ScriptAnswer&)> done) {
    QWebEngineView* view = pane_->view();
    if (!view) {
        // A zero timer keeps done from running before callFunction returns, as on the script path;
        // the timer's context drops it if this widget is destroyed first.
        QTimer::singleShot(0, this, [name, done] { done(NoBrowserAnswer(name)); });
        return;
    }
    // Ids start at 1 and only grow. An answer arriving after failPendingCalls has emptied the
    // table finds no entry, and take removes the entry it does find, so each done runs at most
    // once.
    const quint64 id = ++nextCall_;
    pending_.insert(id, std::move(done));
    QPointer<SearchBrowser> self(this);
    view->page()->runJavaScript(FunctionCallScript(name, arguments),
                                [self, id, name](const QVariant& result) {
                                    if (!self)
                                        return;
                                    const auto done = self->pending_.take(id);
                                    if (done)
                                        done(ReadFunctionCall(name, result));
                                });
}

void SearchBrowser::callFunctions(const QList<Call>& calls,
                                  std::function<void(const ScriptAnswers&)> done) {
    chainCalls(this, calls, {}, std::move(done));
}

void SearchBrowser::failPendingCalls(const QString& reason) {
    // The table is swapped out before any callback runs, so a callback that starts a new call adds
    // to a fresh table rather than the one being iterated.
    const auto pending = std::exchange(pending_, {});
    for (const auto& done : pending)
        done({false, reason});
}

}  // namespace corpgather
