// Opens the main window and each dialog in turn and saves a picture of each, taken from the
// X screen with ImageMagick's import: corpgather-screenshots OUTPUT-FOLDER. Run by
// tools/screenshots.sh on a display of its own with a tray host; the search page searches the
// simulated marketplace.
#include <QAbstractButton>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

#include "about_dialog.h"
#include "app_test_support.h"
#include "application.h"
#include "main_window.h"
#include "option_dialog.h"
#include "page_test_support.h"
#include "program.h"
#include "search_browser.h"
#include "search_company_window.h"
#include "store/database.h"
#include "store/task_store.h"
#include "tray_icon.h"

namespace corpgather {
namespace {

QString outputFolder;
bool allSaved = true;

// Saves the part of the screen that `area` (global coordinates) covers, once it is painted.
void shoot(const QString& name, const QRect& area) {
    QTest::qWait(400);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect crop = area.intersected(screen);
    const QString geometry = QStringLiteral("%1x%2+%3+%4")
                                 .arg(crop.width())
                                 .arg(crop.height())
                                 .arg(crop.x())
                                 .arg(crop.y());
    const QString file = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
    const int status =
        QProcess::execute(QStringLiteral("import"), {"-window", "root", "-crop", geometry, file});
    qInfo("%s %s: %s", qPrintable(file), qPrintable(geometry), status == 0 ? "saved" : "failed");
    allSaved = allSaved && status == 0;
}

void shootModal(const QString& objectName, const std::function<void(QWidget*)>& more) {
    test::OnModal([=](QWidget* w) { return w->objectName() == objectName; },
                  [=](QWidget* w) {
                      shoot(objectName, w->frameGeometry());
                      more(w);
                  });
}

// The search page with a listing of the simulated marketplace, searched as the user would.
void shootSearch(TfrmMain& window, TfrmSearchCompany& search) {
    SearchBrowser& browser = search.searchBrowser();
    test::RunScript(browser.view()->page(),
                    QStringLiteral("document.getElementById('keywords').value = '有限';"
                                   "document.getElementById('searchButton').click();"));
    if (!test::WaitWithEvents(
            [&] { return test::CallAndWait(browser, QStringLiteral("CanSearch")).text == u"1"; }))
        qWarning("the search page shows no listing");
    QTest::qWait(1000);
    shoot(QStringLiteral("frmSearchCompany_search"), window.frameGeometry());
}

void run(Program& program) {
    TfrmMain& window = program.mainWindow();
    // The main window with the search window's pages loaded.
    TfrmSearchCompany* search = test::ShownSearchWindow(program);
    if (!search || !test::WaitUntilTrue(search->findChild<QWebEngineView*>("wbMain")->page(),
                                        QStringLiteral("document.readyState === 'complete'")))
        qWarning("the search window's pages did not load");
    shoot(QStringLiteral("frmMain"), window.frameGeometry());
    shoot(QStringLiteral("desktop"), QGuiApplication::primaryScreen()->geometry());
    if (search)
        shootSearch(window, *search);

    QMenuBar* bar = window.menuBar();
    for (QAction* menu : bar->actions()) {
        bar->setActiveAction(menu);
        QTest::qWait(200);
        shoot(QStringLiteral("mm1_") + menu->menu()->objectName(),
              window.frameGeometry().united(menu->menu()->geometry()));
        menu->menu()->hide();
    }

    shootModal(QStringLiteral("frmOption"), [](QWidget* dialog) {
        dialog->findChild<QTabWidget*>()->setCurrentIndex(1);
        shoot(QStringLiteral("frmOption_task"), dialog->frameGeometry());
        static_cast<QDialog*>(dialog)->reject();
    });
    ShowOptionDialog(&window);

    shootModal(QStringLiteral("frmAbout"), [](QWidget* dialog) { dialog->close(); });
    OpenAboutDialog(&window);

    test::OnModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [](QWidget* box) {
                      shoot(QStringLiteral("N12_question"), box->frameGeometry());
                      static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
                  });
    window.findChild<QAction*>(QStringLiteral("N12"))->trigger();

    // The task page with the tasks of main(), then the task-adding dialog over it.
    search = static_cast<TfrmSearchCompany*>(window.mdiArea().subWindowList().first()->widget());
    search->pages().setCurrentIndex(TfrmSearchCompany::TaskPage);
    shoot(QStringLiteral("frmSearchCompany_tasks"), window.frameGeometry());
    shootModal(QStringLiteral("frmTaskRunTip"),
               [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    search->ShowTaskRunTip({"2", "0", "2alibaba.cfg", "阿里巴巴",
                            "http://127.0.0.1:1/company/company_search.htm?beginPage=1&", "0", "0",
                            "800", "40", "灯具"});

    QMenu* trayMenu = window.trayIcon().icon().contextMenu();
    const QRect tray = window.trayIcon().icon().geometry();
    trayMenu->popup(tray.topLeft() - QPoint(0, trayMenu->sizeHint().height()));
    QTest::qWait(200);
    shoot(QStringLiteral("PopupMenu1"),
          trayMenu->geometry().united(tray).adjusted(-40, -10, 10, 10));
    trayMenu->hide();
}

}  // namespace
}  // namespace corpgather

int main(int argc, char** argv) {
    corpgather::Application app(argc, argv);
    if (argc != 2) {
        qWarning("usage: corpgather-screenshots OUTPUT-FOLDER");
        return 2;
    }
    corpgather::outputFolder = QString::fromLocal8Bit(argv[1]);
    if (!corpgather::test::WaitForTray())
        qWarning("no tray host: the tray menu is left out");
    // Two tasks for the task page, one of them finished.
    for (const char* id : {"0", "1"}) {
        static_cast<void>(
            corpgather::AddTask({id, "0", "2alibaba.cfg", "阿里巴巴",
                                 "http://127.0.0.1:1/company/company_search.htm?beginPage=1&", "0",
                                 "0", "400", "20", std::string("五金 ") + id}));
    }
    static_cast<void>(corpgather::MarkTaskFinishedInTable(0));
    const corpgather::test::SimMarket market({"--seed", "5"});
    if (!market.started())
        qWarning("no simulated marketplace: the search page shows no listing");
    corpgather::Program program;
    corpgather::run(program);
    return corpgather::allSaved ? 0 : 1;
}
