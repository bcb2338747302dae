/*
 * A table view for the task list that turns its pop-up menu entries and double clicks into signals
 * carrying a row number. The menu actions are created once in the constructor and re-labelled each
 * time the menu opens, from the state the model reports for the current row. InitTaskGrid must run
 * before any menu is shown, because the model pointer it stores is what showPopupMenu checks
 * first.
 */
#include "task_grid.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "grid_look.h"
#include "task_grid_delegate.h"
#include "task_list_model.h"

namespace corpgather {
namespace {

// Widths in pixels for the first five columns, in the model's column order Number to Total.
// SearchId, the sixth, is hidden.
constexpr int kWidths[] = {32, 32, 81, 48, 48};

QAction* menuEntry(QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    // The object name lets the entry be found by name, separate from its visible text.
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

TaskGrid::TaskGrid(QWidget* parent) : QTableView(parent), pm1_(new QMenu(this)) {
    setObjectName(QStringLiteral("grdTask"));
    setAccessibleName(QStringLiteral("搜索任务"));
    pm1_->setObjectName(QStringLiteral("pm1"));
    pm1_->setAccessibleName(QStringLiteral("任务操作"));
    nTask_ = menuEntry(pm1_, "N_Task", QStringLiteral("开始采集"));
    nDelete_ = menuEntry(pm1_, "N_Delete", QStringLiteral("删除任务"));
    n3_ = menuEntry(pm1_, "N3", QStringLiteral("导出"));
    // Each entry acts on the row the menu was opened on, which stays the current row.
    connect(nTask_, &QAction::triggered, this, [this] { emit toggleRequested(currentRow()); });
    connect(nDelete_, &QAction::triggered, this, [this] { emit deleteRequested(currentRow()); });
    connect(n3_, &QAction::triggered, this, [this] { emit exportRequested(currentRow()); });

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit currentTaskChosen(index.row()); });
}

void TaskGrid::InitTaskGrid(TaskListModel* model) {
    model_ = model;
    setModel(model);
    // The delegate is parented to the grid, so the grid deletes it.
    setItemDelegate(new TaskGridDelegate(this));
    SetGridLook(*this);
    for (int column = 0; column < static_cast<int>(std::size(kWidths)); ++column)
        setColumnWidth(column, kWidths[column]);
    setColumnHidden(TaskListModel::SearchId, true);
}

int TaskGrid::currentRow() const {
    // An invalid index, with nothing current, gives -1, which the model's row lookups treat as no
    // task.
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TaskGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A right click makes its row current; the menu key acts on the current row.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex pressed = indexAt(event->pos());
        // A right click on empty space leaves the current row unchanged, so the menu then acts on
        // that row.
        if (pressed.isValid())
            setCurrentIndex(pressed);
        showPopupMenu(event->pos());
    } else {
        // For the menu key the menu opens at the centre of the current cell.
        showPopupMenu(visualRect(currentIndex()).center());
    }
}

void TaskGrid::showPopupMenu(const QPoint& position) {
    // Before InitTaskGrid there is no model, so no menu is shown.
    if (!model_)
        return;
    const std::optional<TaskState> state = model_->stateAt(currentRow());
    // No current row, or the empty last row, gives no state, so the menu is not offered there.
    if (!state)
        return;
    // A finished task hides the start and stop entry, so its "任务完成" text is set but not shown.
    nTask_->setVisible(*state != TaskState::Finished);
    nTask_->setText(*state == TaskState::Running ? QStringLiteral("停止采集")
                                                 : QStringLiteral("开始采集"));
    if (*state == TaskState::Finished)
        nTask_->setText(QStringLiteral("任务完成"));
    pm1_->popup(viewport()->mapToGlobal(position));
}

}  // namespace corpgather
