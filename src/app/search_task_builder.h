#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "store/task_store.h"

namespace corpgather {

class SearchBrowser;
class WebClient;

// What "开始搜索" does between the click and the task-adding dialog: the description of a task
// built from the search page's answers and the listing's counts, in this order:
//   1. CanSearch: "-1" ends it here (refused), nothing else happens;
//   2. building(): the window disables its start button and starts its indicator;
//   3. SearchID: NextSearchID;
//   4. GetSearchID, GetSearchEngine, GetSearchName, GetSearchCount (not used), GetSearchUrl(0),
//      IsUTF8, GetHttpMethod;
//   5. for the engine "2alibaba.cfg" only, the listing's first page fetched (TimeOut, TryNum)
//      on a worker thread, TotalNum and TotalPage cut from it; when every attempt fails the
//      building ends silently (abandoned);
//   6. GetSearchTerm(0);
//   7. built(task): the window stops its indicator, enables its button and shows the dialog.
// A script call that fails (a missing function, a script error) or an unreadable task table
// ends it with failed(message), for the user; the window then enables its button again. The
// user-interface thread never waits, so the window stays responsive throughout.
class SearchTaskBuilder final : public QObject {
    Q_OBJECT

public:
    explicit SearchTaskBuilder(SearchBrowser& browser, QObject* parent = nullptr);
    // Aborts a fetch in flight; nothing is reported afterwards.
    ~SearchTaskBuilder() override;

    // Ignored while a building is going.
    void start();
    bool isBusy() const { return busy_; }

signals:
    void refused();
    void building();
    void built(const corpgather::TSearchTask& task);
    void abandoned();
    void failed(const QString& message);

private:
    void readPage();
    void fetchCounts();
    void readTerm();
    void fail(const QString& message);

    SearchBrowser& browser_;
    bool busy_ = false;
    TSearchTask task_;
    std::shared_ptr<WebClient> client_;
};

}  // namespace corpgather
