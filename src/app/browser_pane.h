#pragma once

#include <functional>

#include <QStackedWidget>
#include <QUrl>

class QLabel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace corpgather {

// One of the program's embedded browsers: a QWebEngineView on the program's profile or, where
// the browsers cannot run (WebEngineAvailability), a message in its place. When the page's
// process ends abnormally the message replaces the page until the next open().
class BrowserPane final : public QStackedWidget {
    Q_OBJECT

public:
    // The page of the view, made on the given profile with the view as its parent.
    using PageMaker = std::function<QWebEnginePage*(QWebEngineProfile*, QObject* parent)>;

    // viewName: the view's object name (wbSearch, wbMain, wbCompanyList); makePage: a page of
    // the caller's kind, the standard one when empty.
    explicit BrowserPane(const QString& viewName, QWidget* parent = nullptr,
                         const PageMaker& makePage = {});

    // Nothing where the browsers cannot run.
    QWebEngineView* view() const { return view_; }
    // The text shown in place of the page; empty while the page shows.
    QString message() const;

    void open(const QUrl& url);

private:
    void showMessage(const QString& text);

    QWebEngineView* view_ = nullptr;
    QLabel* message_;
};

}  // namespace corpgather
