/*
 * Shows either a web view or a message label in one stacked widget. open() switches to the view
 * and loads the address. showMessage() switches to the label, and message() returns the label's
 * text only while the label shows.
 */
#include "browser_pane.h"

#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "web_engine_setup.h"

namespace corpgather {

BrowserPane::BrowserPane(const QString& viewName, QWidget* parent, const PageMaker& makePage)
    : QStackedWidget(parent), message_(new QLabel(this)) {
    setObjectName(viewName + QStringLiteral("Pane"));
    message_->setObjectName(viewName + QStringLiteral("Message"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setMargin(12);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is added first, so it can be shown even when no view is ever made.
    addWidget(message_);

    const WebEngineStatus& engine = WebEngineAvailability();
    // view_ stays null here, so open() does nothing and the message stays.
    if (!engine.usable) {
        showMessage(BrowserUnavailableText(engine.reason));
        return;
    }
    view_ = new QWebEngineView(this);
    view_->setObjectName(viewName);
    // The page is given the view as parent, so it is destroyed with the view.
    view_->setPage(makePage ? makePage(BrowserProfile(), view_)
                            : new QWebEnginePage(BrowserProfile(), view_));
    addWidget(view_);
    setCurrentWidget(view_);
    connect(
        view_->page(), &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            // Only a normal termination is ignored; any other end shows the message with its exit
            // code.
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            showMessage(
                QStringLiteral("网页进程意外结束（退出码 %1），请重新打开页面。").arg(exitCode));
        });
}

QString BrowserPane::message() const {
    return currentWidget() == message_ ? message_->text() : QString();
}

void BrowserPane::open(const QUrl& url) {
    if (!view_)
        return;
    // Switching back to the view is what brings the page back after a crash message.
    setCurrentWidget(view_);
    view_->load(url);
}

void BrowserPane::showMessage(const QString& text) {
    message_->setText(text);
    message_->setAccessibleName(text);
    setCurrentWidget(message_);
}

}  // namespace corpgather
