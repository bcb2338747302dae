/*
 * Shows a frameless modal prompt that adds a search task to the search window after a short
 * countdown and then offers to start it. One one-second timer drives two phases, told apart by
 * added_. In the first, the stop button counts down and, at zero, AddTask hands the task to the
 * window. In the second, the stop button gives way to the start and continue buttons, and a second
 * countdown ends by starting the task. Each way out stops the timer before done, and the exit code
 * is 1 once the task is stored, else 0.
 */
#include "task_run_tip_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "circular_progress.h"
#include "message_box.h"
#include "search_company_window.h"

namespace corpgather {
namespace {

// Width of the frame that paintEvent draws; the client area sits inside it on every side.
constexpr int kBorder = 2;
constexpr QSize kClientSize(288, 129);
constexpr QSize kButtonSize(121, 25);
constexpr int kCountdown = 5;

QPushButton* button(const char* name, const QString& text, QPoint at, QWidget* parent) {
    auto* created = new QPushButton(text, parent);
    created->setObjectName(QString::fromLatin1(name));
    created->setGeometry(QRect(at, kButtonSize));
    return created;
}

QString counted(const QString& caption, int counter) {
    return caption + QLatin1Char('(') + QString::number(counter) + QLatin1Char(')');
}

}  // namespace

TfrmTaskRunTip::TfrmTaskRunTip(TfrmSearchCompany& window, const TSearchTask& task, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      window_(window),
      task_(task),
      client_(new QWidget(this)),
      timer1_(new QTimer(this)) {
    setObjectName(QStringLiteral("frmTaskRunTip"));
    setWindowTitle(QStringLiteral("任务操作"));
    setAccessibleName(windowTitle());
    setModal(true);
    // The client size plus the border on both sides: 288 + 4 by 129 + 4, so 292 by 133.
    setFixedSize(kClientSize + QSize(2 * kBorder, 2 * kBorder));
    client_->setGeometry(QRect(QPoint(kBorder, kBorder), kClientSize));

    lblTip_ = new QLabel(client_);
    lblTip_->setObjectName(QStringLiteral("lblTip"));
    QFont tipFont = lblTip_->font();
    // Several families are listed so a similar Song face is found on systems that lack SimSun.
    tipFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                         QStringLiteral("AR PL UMing CN"), QStringLiteral("Droid Sans Fallback")});
    tipFont.setPixelSize(16);
    lblTip_->setFont(tipFont);
    lblTip_->move(40, 37);

    myProgress1_ = new CircularProgress(client_);
    myProgress1_->setObjectName(QStringLiteral("MyProgress1"));
    myProgress1_->setGeometry(71, 69, 20, 20);

    bbAddTask_ = button("bbAddTask", counted(QStringLiteral("停止任务添加"), kCountdown),
                        QPoint(95, 67), client_);
    bbAutoSearch_ = button("bbAutoSearch", counted(QStringLiteral("开始自动搜索"), kCountdown),
                           QPoint(21, 95), client_);
    bbContinueAddTask_ =
        button("bbContinueAddTask", QStringLiteral("继续添加任务"), QPoint(150, 95), client_);
    connect(bbAddTask_, &QPushButton::clicked, this, &TfrmTaskRunTip::bbAddTaskClick);
    connect(bbAutoSearch_, &QPushButton::clicked, this, &TfrmTaskRunTip::bbAutoSearchClick);
    connect(bbContinueAddTask_, &QPushButton::clicked, this,
            &TfrmTaskRunTip::bbContinueAddTaskClick);

    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TfrmTaskRunTip::Timer1Timer);

    bbAutoSearch_->hide();
    bbContinueAddTask_->hide();
    lblTip_->setText(QStringLiteral("正在添加任务，请稍等......"));
    lblTip_->adjustSize();
}

void TfrmTaskRunTip::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(owner->geometry().center());
        move(frame.topLeft());
    }
    // A repeated show while the timer runs, or after the task was stored, does not restart the
    // spinner or the countdown.
    if (!timer1_->isActive() && !added_) {
        myProgress1_->start();
        timer1_->start();
    }
}

void TfrmTaskRunTip::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Dark));
    pen.setWidth(kBorder);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// With counter_ starting at 5, the first five ticks count the label down to 0 and the sixth adds
// the task, about six seconds after showing. The second phase likewise starts the task on the
// sixth tick after adding.
void TfrmTaskRunTip::Timer1Timer() {
    if (!added_) {
        myProgress1_->move(69, 68);
        if (counter_ > 0) {
            --counter_;
            bbAddTask_->setText(counted(QStringLiteral("停止任务添加"), counter_));
            return;
        }
        // On failure AddTask has already stopped the timer and closed the dialog, so the layout is
        // left as it was.
        if (!AddTask())
            return;
        bbAddTask_->hide();
        bbAddTask_->setEnabled(false);
        lblTip_->setText(QStringLiteral("任务添加完成......"));
        lblTip_->adjustSize();
        // Centres the label horizontally in the client area; for example, a 128-pixel-wide label
        // lands at x = (288 - 128) / 2 = 80.
        lblTip_->move((kClientSize.width() - lblTip_->width()) / 2, lblTip_->y());
        myProgress1_->move(21, 95);
        bbAutoSearch_->move(bbAutoSearch_->x(), 67);
        bbContinueAddTask_->move(bbContinueAddTask_->x(), 67);
        bbAutoSearch_->show();
        bbContinueAddTask_->show();
        // Restarts the count for the second phase, which is shown on the start button.
        counter_ = kCountdown;
        return;
    }
    if (counter_ > 0) {
        --counter_;
        bbAutoSearch_->setText(counted(QStringLiteral("开始自动搜索"), counter_));
        return;
    }
    timer1_->stop();
    bbAutoSearchClick();
}

bool TfrmTaskRunTip::AddTask() {
    const Result<void> added = window_.AddTask(task_);
    if (added) {
        added_ = true;
        return true;
    }
    // Nothing was stored or listed: the dialog has nothing left to offer.
    timer1_->stop();
    myProgress1_->stop();
    MsgBox(QStringLiteral("添加任务失败：") + QString::fromStdString(added.error()),
           QStringLiteral("提示"), kMsgBoxOk);
    done(0);
    return false;
}

// Reachable only in the first phase, since the button is hidden once the task is stored; the task
// is never added and the result is 0.
void TfrmTaskRunTip::bbAddTaskClick() {
    timer1_->stop();
    done(0);
}

void TfrmTaskRunTip::bbContinueAddTaskClick() {
    timer1_->stop();
    done(1);
}

// Also reached when the second countdown runs out.
void TfrmTaskRunTip::bbAutoSearchClick() {
    timer1_->stop();
    window_.StartAddedTask();
    done(1);
}

// Escape and the close request both end here, returning 1 if the task was already stored so the
// caller still learns it was added.
void TfrmTaskRunTip::reject() {
    timer1_->stop();
    done(added_ ? 1 : 0);
}

// The dialog lives on the stack for the length of exec; its parent is the window holding the
// search window, and showEvent centres the dialog over it.
int RunTaskRunTip(TfrmSearchCompany& window, const TSearchTask& task) {
    TfrmTaskRunTip dialog(window, task, window.window());
    return dialog.exec();
}

}  // namespace corpgather
