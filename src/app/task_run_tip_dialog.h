#pragma once

#include <QDialog>

#include "store/task_store.h"

class QLabel;
class QPushButton;
class QTimer;

namespace corpgather {

class CircularProgress;
class TfrmSearchCompany;

// 任务操作: five seconds to cancel, then the task is stored and listed; five more seconds to
// start it at once or go on adding tasks, after which it starts by itself. Timer1 drives both
// countdowns.
class TfrmTaskRunTip final : public QDialog {
    Q_OBJECT

public:
    TfrmTaskRunTip(TfrmSearchCompany& window, const TSearchTask& task, QWidget* parent = nullptr);

    // Escape cancels in the first countdown; once the task is stored it closes without
    // starting it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Timer1Timer();
    void bbAddTaskClick();
    void bbContinueAddTaskClick();
    void bbAutoSearchClick();
    // Stores the task; on failure shows why and closes with nothing added.
    bool AddTask();

    TfrmSearchCompany& window_;
    const TSearchTask task_;
    int counter_ = 5;
    bool added_ = false;
    QWidget* client_;
    QLabel* lblTip_;
    CircularProgress* myProgress1_;
    QPushButton* bbAddTask_;
    QPushButton* bbAutoSearch_;
    QPushButton* bbContinueAddTask_;
    QTimer* timer1_;
};

// Shows the dialog modally over the main window; 1 when a task was added, else 0.
int RunTaskRunTip(TfrmSearchCompany& window, const TSearchTask& task);

}  // namespace corpgather
