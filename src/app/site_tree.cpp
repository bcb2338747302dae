#include "site_tree.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace corpgather {

SiteTree::SiteTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void SiteTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        QTreeWidget::mousePressEvent(event);
    emit mouseDown();
}

// The second press of a double click arrives as this event alone: it is a press as well.
void SiteTree::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        emit mouseDown();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
    emit mouseDown();
    emit doubleClicked();
}

}  // namespace corpgather
