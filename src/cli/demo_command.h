#pragma once

#include <QStringList>

namespace corpgather::cli {

// `demo [--pages N] [--per-page N] [--latency-ms N] [--seed N]`: starts the marketplace
// simulator beside this program, points the hosts of a new folder of its own at it, creates a
// task for its listing and runs it, then tells where the data went. The folder is made inside
// the named program folder (--home, CORPGATHER_HOME), else in the temporary folder, so that no
// program folder's own database and settings change.
int DemoCommand(const QStringList& arguments);

}  // namespace corpgather::cli
