#pragma once

#include <optional>
#include <string>

#include <QStringList>

namespace corpgather::cli {

// `task add|list|run|delete|failures …`
int TaskCommand(const QStringList& arguments);

struct NewTask {
    std::string url;
    std::string searchName = "阿里巴巴";
    std::string termName;
    std::optional<std::string> totalPage;  // read from the first result page when not given
    std::optional<std::string> totalNum;
    int engineId = 0;  // a run forms the page addresses of the marketplace's listing (0) only
};

// Checks the address (one ending in its page number gets the "&" a run reads it by), reads
// the counts from the first result page where they were not given, refuses a task whose run
// would fetch no page, and appends it: kExitOk with its SearchID, or the exit code after
// printing why.
int AddTask(const NewTask& task, int* searchId);

// Opens the database or prints why it cannot; false then.
bool OpenDatabaseOrReport();

// kExitOk when the task exists, else the exit code after printing why not (no such task, or
// the database could not be read).
int CheckTaskExists(int searchId);

}  // namespace corpgather::cli
