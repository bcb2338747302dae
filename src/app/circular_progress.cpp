/*
 * Draws a ring of 12 strokes whose brightest stroke advances on each 64 ms timer tick. start() and
 * stop() only run and halt the timer. paintEvent gives each stroke a shade from how far it lies
 * behind lit_.
 */
#include "circular_progress.h"

#include <QPainter>

namespace corpgather {
namespace {

constexpr int kSegments = 12;
constexpr int kStepMs = 64;

}  // namespace

CircularProgress::CircularProgress(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("正在处理"));
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps from 11 back to 0.
        lit_ = (lit_ + 1) % kSegments;
        update();
    });
}

void CircularProgress::start() {
    timer_.start();
}

void CircularProgress::stop() {
    timer_.stop();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Sized from the shorter side, so the ring stays round in a wide or tall widget.
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor colour = palette().color(QPalette::Highlight);
    QPen pen;
    pen.setWidthF(side / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int segment = 0; segment < kSegments; ++segment) {
        // The lit segment is full, the ones behind it fade.
        const int behind = (lit_ - segment + kSegments) % kSegments;
        QColor shade = colour;
        // Full for the lit stroke, 1/6 less per step behind it, never below 0.15: three steps
        // behind gives 0.5, six or more give 0.15.
        shade.setAlphaF(std::max(0.15, 1.0 - behind / 6.0));
        pen.setColor(shade);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        // A 30° turn after each stroke spaces the twelve strokes evenly around the circle.
        painter.rotate(360.0 / kSegments);
    }
}

}  // namespace corpgather
