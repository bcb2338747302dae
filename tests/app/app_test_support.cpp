/*
 * Implements the test helpers: a temporary program folder that the program's paths point at, a
 * polling timer that acts on modal windows from inside whatever event loop the code under test
 * runs, message-box answering built on that timer, and a simulated marketplace process. Answering
 * several boxes chains one OnModal per box, each set up only after the previous box was answered.
 * SimMarket learns its port from the simulator's first output line and writes hosts into the
 * current program folder, so a TestHome must exist before it.
 */
#include "app_test_support.h"

#include <memory>

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include "base/app_paths.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"

namespace corpgather::test {
namespace {

// Used both as OnModal's deadline and as the timeout of a control request.
constexpr int kModalDeadlineMs = 20000;

}  // namespace

TestHome::TestHome() {
    // Any connection left open in an earlier folder is closed before the paths are redirected.
    CloseDatabase();
    SetAppPathOverride(dir_.path().toStdString());
}

TestHome::~TestHome() {
    // Closed before the temporary folder is removed by the member's destructor; an empty path ends
    // the override.
    CloseDatabase();
    SetAppPathOverride({});
}

void TestHome::writeFile(const QString& name, const QByteArray& content) const {
    QFile file(this->file(name));
    // A file that cannot be opened is left unwritten without notice.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray TestHome::readFile(const QString& name) const {
    QFile file(this->file(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void OnModal(const std::function<bool(QWidget*)>& match,
             const std::function<void(QWidget*)>& action, bool* expired) {
    // Parented to the application, so it outlives the caller and keeps ticking inside nested event
    // loops.
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(kModalDeadlineMs);
    // The window acted on; an action that leaves it open must not leave the test waiting in it.
    struct Acted {
        bool done = false;
        QPointer<QWidget> window;
    };
    // Shared by every tick of the copied lambda, so the one-time action and the window it acted on
    // persist between ticks.
    auto acted = std::make_shared<Acted>();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        // Once acted on, polling stops as soon as that window is deleted or hidden; while it stays
        // open, the deadline below still applies.
        if (acted->done && (acted->window.isNull() || !acted->window->isVisible()))
            return finish();
        QWidget* modal = QApplication::activeModalWidget();
        if (!acted->done && modal && modal->isVisible() && match(modal)) {
            acted->done = true;
            acted->window = modal;
            action(modal);
            return;
        }
        // The deadline counts from the call to OnModal, not from when the window appears.
        if (!deadline.hasExpired())
            return;
        finish();
        if (expired)
            *expired = true;
        // Closes every modal window, matched or not, so the code waiting in them returns.
        while (QWidget* open = QApplication::activeModalWidget())
            open->close();
    });
    timer->start();
}

namespace {

void answerBox(QMessageBox::StandardButton button, SeenBox* seen,
               const std::function<void()>& next) {
    OnModal([](QWidget* widget) { return qobject_cast<QMessageBox*>(widget) != nullptr; },
            [=](QWidget* widget) {
                auto* box = static_cast<QMessageBox*>(widget);
                if (seen) {
                    *seen = {true, box->text(), box->windowTitle(), box->icon(),
                             box->standardButtons()};
                }
                if (button == QMessageBox::NoButton)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(button)->click();
                // The next answer is set up only after this click, so a chain answers boxes
                // strictly in the order they appear.
                if (next)
                    next();
            });
}

void answerInTurn(QList<QMessageBox::StandardButton> buttons, QList<SeenBox>* seen) {
    if (buttons.isEmpty())
        return;
    // Each answer writes into its own slot, and the slot's pointer is kept by the answer until its
    // box comes.
    seen->append(SeenBox());
    SeenBox* current = &seen->last();
    const QMessageBox::StandardButton button = buttons.takeFirst();
    // The lambda holds a copy of the remaining buttons: {Ok, Cancel} answers this box with Ok and
    // leaves {Cancel} for the next one.
    answerBox(button, current, [=] { answerInTurn(buttons, seen); });
}

}  // namespace

void AnswerNextBox(QMessageBox::StandardButton button, SeenBox* seen) {
    answerBox(button, seen, {});
}

void AnswerBoxes(const QList<QMessageBox::StandardButton>& buttons, QList<SeenBox>* seen) {
    seen->clear();
    // Reserving the full count keeps later appends from moving the slots that earlier answers
    // point at.
    seen->reserve(buttons.size());
    answerInTurn(buttons, seen);
}

bool WaitForTray() {
    return QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
}

QString BinDir() {
    return QStringLiteral(CORPGATHER_BIN_DIR);
}

QString Today() {
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
}

SimMarket::SimMarket(const QStringList& arguments) {
    process_.setProgram(BinDir() + QStringLiteral("/marketplace-sim"));
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    // On failure port_ stays 0, and started() reports false.
    if (!process_.waitForStarted() ||
        !QTest::qWaitFor([this] { return process_.canReadLine(); }, 10000))
        return;
    // The simulator's first output line is the port it listens on.
    port_ = process_.readLine().trimmed().toInt();
    const std::string port = ":" + std::to_string(port_);
    // A failure to write the hosts also leaves started() false.
    if (!WriteHosts({"127.0.0.1" + port, ".shop.localhost" + port, "company.localhost" + port,
                     "member.localhost" + port}))
        port_ = 0;
}

SimMarket::~SimMarket() {
    process_.terminate();
    // Killed if it has not exited after 5 seconds; the final wait reaps the process.
    if (!process_.waitForFinished(5000))
        process_.kill();
    process_.waitForFinished();
}

QString SimMarket::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QByteArray SimMarket::control(const QString& endpoint) const {
    QNetworkAccessManager network;
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl(baseUrl() + QStringLiteral("/__sim/") + endpoint)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits at most the deadline; a reply still unfinished then gives whatever it has, possibly
    // nothing.
    QTimer::singleShot(kModalDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

QString SimMarket::listingUrl(int beginPage) const {
    return QStringLiteral(
               "http://127.0.0.1:%1/company/company_search.htm?keywords=abc&beginPage=%2&n=y")
        .arg(port_)
        .arg(beginPage);
}

int SimMarket::addTask(int pages, int firstPage) {
    const Result<int> id = NextSearchID();
    // TotalNum counts 20 companies per page, and TotalPage is the last page: addTask(3, 2) stores
    // "60" and "4".
    if (!id || !AddTask({std::to_string(*id), "0", "2alibaba.cfg", "阿里巴巴",
                         listingUrl(firstPage).toStdString(), "0", "0", std::to_string(pages * 20),
                         std::to_string(firstPage + pages - 1), "abc"}))
        return -1;
    return *id;
}

long long CountRows(const char* table) {
    Query query;
    // The table name is joined into the statement text, so callers pass fixed names; the result is
    // -1 when the statement cannot be opened.
    if (!OpenSQL(query, std::string("SELECT count(*) AS n FROM ") + table))
        return -1;
    return query.fieldInt("n");
}

}  // namespace corpgather::test
