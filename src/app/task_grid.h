#pragma once

#include <QTableView>

class QAction;
class QMenu;

namespace corpgather {

class TaskListModel;

// The task list grdTask with its pop-up menu pm1. The view only says what the user asked for,
// by row; the search window's task control carries it out.
class TaskGrid final : public QTableView {
    Q_OBJECT

public:
    explicit TaskGrid(QWidget* parent = nullptr);

    // Shows the model with the list's columns, headers and widths; SearchID hidden.
    void InitTaskGrid(TaskListModel* model);
    QMenu& popupMenu() { return *pm1_; }
    // The grid's current row; -1 when none.
    int currentRow() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

signals:
    void toggleRequested(int row);    // N_Task: start or pause
    void deleteRequested(int row);    // N_Delete
    void exportRequested(int row);    // N3
    void currentTaskChosen(int row);  // double click

private:
    // The menu is offered only on a task's row, its first entry set from the row's state.
    void showPopupMenu(const QPoint& position);

    TaskListModel* model_ = nullptr;
    QMenu* pm1_;
    QAction* nTask_;
    QAction* nDelete_;
    QAction* n3_;
};

}  // namespace corpgather
