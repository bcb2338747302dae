#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include "page_script_call.h"

class QWebEngineView;

namespace corpgather {

class BrowserPane;

// The search browser wbSearch, for the search page of the search window:
//   auto* browser = new SearchBrowser(parent);   // its view is named "wbSearch"
//   browser->openSitePage(CurrentSite().html);   // WebSite/ali.html?market=<Hosts/Market>
//   browser->callFunctions({{"GetSearchID"}, {"GetSearchUrl", {0}}}, done);
// where `done` receives the answers, or the first failure. SearchTaskBuilder does all that
// "开始搜索" asks of the page with it. Its page offers window.external (TMyExternal) and hands
// each navigation inside the page's frames to the page's FrameNavigated(address) (SearchPage).
// Where the browsers cannot run the widget shows why, and every call fails at once with a
// clear text.
class SearchBrowser final : public QWidget {
    Q_OBJECT

public:
    struct Call {
        QString name;
        QVariantList arguments = {};
    };
    struct ScriptAnswers {
        bool ok = false;
        QStringList texts;  // one per call, in order, when ok
        QString failure;    // for the user, when not ok
    };

    explicit SearchBrowser(QWidget* parent = nullptr);
    // Calls still waiting are dropped: their callbacks are never made.
    ~SearchBrowser() override;

    BrowserPane& pane() const { return *pane_; }
    // Nothing where the browsers cannot run.
    QWebEngineView* view() const;

    // Opens the site page WebSite/<html> beside the executable, handing it the marketplace host
    // of the settings (section Hosts, key Market, read now) as "?market=host[:port]".
    void openSitePage(const QString& html);

    // Calls the global function `name` of the page's main frame and hands its answer to `done`,
    // always later and on this thread, unless this object is gone by then. A missing function,
    // one that throws, a page whose process ended and a page that cannot run give a failed
    // answer with a text for the user.
    void callFunction(const QString& name, const QVariantList& arguments,
                      std::function<void(const ScriptAnswer&)> done);
    // Calls the functions one after another, each once the one before has answered; stops at
    // the first failure, which `done` receives.
    void callFunctions(const QList<Call>& calls, std::function<void(const ScriptAnswers&)> done);

private:
    void failPendingCalls(const QString& reason);

    BrowserPane* pane_;
    quint64 nextCall_ = 0;
    QHash<quint64, std::function<void(const ScriptAnswer&)>> pending_;
};

}  // namespace corpgather
