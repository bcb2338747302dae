#pragma once

#include <QTest>

#include "main_window.h"
#include "run/run_registry.h"
#include "run_reports.h"

namespace corpgather::test {

// What the program builds after its data module: the report delivery, the run registry and the
// main window, torn down in the reverse order (the window first, so that no run outlives it).
struct ProgramWindows {
    RunReports reports;
    RunRegistry runs{reports, &reports};
    TfrmMain main{runs, reports};

    bool show() {
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }
};

}  // namespace corpgather::test
