/*
 * A read-only line edit that holds a square tool button against its right inner edge, and turns
 * the button's click, Enter and a double click into one chooseRequested signal.
 */
#include "site_field.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace corpgather {

SiteField::SiteField(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
    setReadOnly(true);
    button_->setObjectName(QStringLiteral("edtWWWButton"));
    button_->setText(QStringLiteral("…"));
    button_->setAccessibleName(QStringLiteral("选择数据源网站"));
    button_->setToolTip(button_->accessibleName());
    button_->setCursor(Qt::ArrowCursor);
    // The keyboard stays in the field, where Enter does what the button does.
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, &SiteField::chooseRequested);
}

void SiteField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event keeps Enter from reaching the base class or any parent, such as a
        // dialog's default button.
        event->accept();
        emit chooseRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SiteField::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first, so the usual word selection still happens before the chooser is
    // asked for.
    QLineEdit::mouseDoubleClickEvent(event);
    emit chooseRequested();
}

void SiteField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The button is square and fills the height inside the frame: with height 24 and frame 2 it is
    // 20×20 at x = width − 22.
    const int side = height() - 2 * frame;
    button_->setGeometry(width() - frame - side, frame, side, side);
    // The right text margin keeps the text from running under the button.
    setTextMargins(0, 0, side, 0);
}

}  // namespace corpgather
