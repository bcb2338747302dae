#pragma once

#include <QTimer>
#include <QWidget>

namespace corpgather {

// A small ring of segments of which one is lit, moving on every 64 ms while it spins: the sign
// that the program is busy with something that has no measurable progress.
class CircularProgress final : public QWidget {
    Q_OBJECT

public:
    explicit CircularProgress(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int lit_ = 0;
};

}  // namespace corpgather
