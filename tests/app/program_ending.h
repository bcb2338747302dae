#pragma once

#include <functional>
#include <memory>

#include <QStringList>

#include "app_test_support.h"
#include "program_process.h"

namespace corpgather {
class Program;
}

namespace corpgather::test {

// What a program left behind when it was ended while one of its runs was storing records.
struct EndedProgram {
    int exitCode = -1;       // of the event loop; -1 when the end never came
    QStringList destroyed;   // the search window, main window and data module, as they went
    long long shown = 0;     // records the windows were told of
    long long stored = -1;   // the task's records in the database
    long long counted = -1;  // the task's Num
    bool finished = true;    // the task's IsFinish
};

// What the database of the current program folder holds of the task: its records, its Num and
// whether it is finished, into `ended`.
void ReadTaskLeft(int searchId, EndedProgram& ended);

// Waits until task `searchId` of the current program folder, run by a program of another
// process, has committed records; false when none came within `timeoutMs`.
bool WaitForCommittedRecords(int searchId, int timeoutMs);

// Runs the program in the current program folder with a run of a long task on `market`, whose
// batches are larger than the records shown when `end` is done (from inside the event loop,
// as the user's action would be), then destroys the program as RunProgram does.
EndedProgram EndWhileARunStores(SimMarket& market, const std::function<void(Program&)>& end);

// The desktop program in a process of its own, in a program folder of its own, with a long task
// of a simulated marketplace added by --add-task, which the task-adding dialog stores and starts.
struct CollectingProgram {
    TestHome home;
    SimMarket market{{"--pages", "200", "--per-page", "10", "--latency-ms", "1"}};
    std::unique_ptr<ProgramProcess> process;

    // Starts the program; true once its main window shows and its run has committed records.
    bool start();
};

}  // namespace corpgather::test
