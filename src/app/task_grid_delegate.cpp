/*
 * A delegate that adds two drawings to the standard painting of the task list's cells. In the
 * State column the state icon is drawn over the normally painted cell. In the Collected column a
 * cell whose model gives a share is painted in layers: background, then a progress bar, then the
 * text.
 */
#include "task_grid_delegate.h"

#include <QApplication>
#include <QPainter>

#include "task_list_model.h"
#include "task_state.h"

namespace corpgather {
namespace {

constexpr int kIconIndent = 8;
constexpr int kBarHeight = 3;

}  // namespace

void TaskGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // A Collected cell with no valid share, such as the empty row or one whose total is not a
    // positive number, falls through to the ordinary painting.
    if (index.column() == TaskListModel::Collected) {
        const QVariant share = index.data(TaskListModel::ShareRole);
        if (share.isValid()) {
            paintWithShare(painter, option, index, share.toDouble());
            return;
        }
    }
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != TaskListModel::State)
        return;
    const QVariant state = index.data(TaskListModel::StateRole);
    if (!state.isValid())
        return;
    const QPixmap& icon = StateIcon(static_cast<TaskState>(state.toInt()));
    if (!icon.isNull())
        painter->drawPixmap(option.rect.adjusted(kIconIndent, 0, 0, 0), icon);
}

void TaskGridDelegate::paintWithShare(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index, double share) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The text is taken out of the copy so that drawControl paints only the background and
    // selection; it is drawn again last.
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    // Background and selection first, then the bar, then the text over both.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    const QRect area = option.rect.adjusted(2, 0, -2, -2);
    // The bar sits on the bottom 3 px of the area, which is the cell inset by 2 px left, right and
    // bottom. With a 48 px cell the area is 44 px, and a share of 0.5 gives a 22 px bar.
    QRect bar(area.left(), area.bottom() - kBarHeight + 1, 0, kBarHeight);
    bar.setWidth(qRound(area.width() * share));
    QColor fill = option.palette.color(QPalette::Highlight);
    // The partly transparent highlight colour keeps the bar visible on a selected row as well.
    fill.setAlpha(160);
    painter->fillRect(bar, fill);
    const QPalette::ColorRole textRole =
        (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The font is set only for this text, and restore hands the painter back unchanged to the next
    // cell.
    painter->save();
    painter->setFont(cell.font);
    style->drawItemText(painter, option.rect, int(cell.displayAlignment), option.palette,
                        option.state & QStyle::State_Enabled, text, textRole);
    painter->restore();
}

}  // namespace corpgather
