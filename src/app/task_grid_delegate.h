#pragma once

#include <QStyledItemDelegate>

namespace corpgather {

// Paints the task list's cells: the state icon over the 状态 text, and the share of 总数
// collected as a thin bar behind the 已搜索 text. The texts stay what the model says, so
// screen readers read them as they are.
class TaskGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void paintWithShare(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index, double share) const;
};

}  // namespace corpgather
