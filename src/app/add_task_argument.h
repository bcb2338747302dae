#pragma once

#include <QString>

#include "base/result.h"
#include "store/task_store.h"

class QCommandLineParser;

namespace corpgather {

class TfrmMain;

// The desktop program's --add-task URL: once the program has started, the task-adding dialog
// opens for that result listing, as it does for the listing the search page shows.
void AddTaskOption(QCommandLineParser& parser);
QString AddTaskUrl(const QCommandLineParser& parser);

// The description of a task over a listing address: the next SearchID, the result and page
// counts read from its first page (off the user-interface thread, which goes on handling
// events), the search words as the task's name. A failure says why, for the user.
Result<TSearchTask> DescribeListing(const QString& url);

// The task-adding dialog for the listing, in the program's search window; a listing that
// cannot be described is reported instead.
void AddTaskForListing(TfrmMain& mainWindow, const QString& url);

}  // namespace corpgather
