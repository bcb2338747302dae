// The search window's browsers as the program opens them: the search page with the site field
// and the start button, the pages of the three browsers, the site chooser reached from the
// site field, and window.external offered in the search browser alone.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QWebEngineView>

#include "app_test_support.h"
#include "application.h"
#include "circular_progress.h"
#include "current_site.h"
#include "main_window.h"
#include "page_test_support.h"
#include "program.h"
#include "search_browser.h"
#include "search_company_window.h"
#include "site_chooser_steps.h"
#include "site_field.h"
#include "store/settings.h"
#include "web_site_dialog.h"

namespace corpgather {

// Each test opens a fresh Program's search window and looks up its widgets by object name.
class SearchWindowBrowsersTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<Program> program_;
    TfrmSearchCompany* window_ = nullptr;

    // findChild returns null when no child of that type and name exists.
    QWebEngineView* view(const char* name) { return window_->findChild<QWebEngineView*>(name); }
    SiteField* siteField() { return window_->findChild<SiteField*>("edtWWW"); }
    // The page of the view once loaded: its file under WebSite.
    QString pageOf(const char* name) {
        // Waits until the page reports readyState complete and returns an empty string if it never
        // does. Otherwise it returns the URL path without its leading slash, so "/ali.html" gives
        // "ali.html".
        QWebEngineView* browser = view(name);
        if (!test::WaitUntilTrue(browser->page(), "document.readyState === 'complete'"))
            return {};
        return browser->url().path().mid(1);
    }

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        // The current site is reset before the Program exists, so a site chosen in an earlier test
        // does not carry over.
        CurrentSite() = DefaultSite();
        program_ = std::make_unique<Program>();
        window_ = test::ShownSearchWindow(*program_);
        QVERIFY(window_);
    }
    void cleanup() {
        // The Program is released before the home.
        program_.reset();
        home_.reset();
    }

    void theSearchPageAndTheBrowsersPages() {
        SiteField* field = siteField();
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->text(), QStringLiteral("阿里巴巴-公司搜索(中文)"));
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->width(), 240);
        QCOMPARE(field->accessibleName(), QStringLiteral("数据源网站"));
        // The button sits inside the field's own rectangle.
        QVERIFY(field->rect().contains(field->button().geometry()));
        QCOMPARE(field->button().accessibleName(), QStringLiteral("选择数据源网站"));
        QCOMPARE(field->parentWidget()->height(), 63);
        auto* hint = field->parentWidget()->findChild<QLabel*>();
        QCOMPARE(hint->text(), QStringLiteral("点击下拉框选择更多搜索网站"));

        auto* start = window_->findChild<QPushButton*>("bbSearch");
        QCOMPARE(start->text(), QStringLiteral("开始搜索"));
        QCOMPARE(start->accessibleName(), start->text());
        QCOMPARE(start->size(), QSize(121, 28));
        QVERIFY(start->isEnabled());
        QCOMPARE(start->parentWidget()->height(), 41);
        auto* progress = window_->findChild<CircularProgress*>("MyProgress1");
        QCOMPARE(progress->size(), QSize(20, 20));
        QVERIFY(!progress->isVisible() && !progress->isSpinning());
        // The spinner sits left of the start button, centred on the same height, and stays hidden
        // and still until a search runs.
        QVERIFY(progress->geometry().right() < start->x());
        QCOMPARE(progress->geometry().center().y(), start->geometry().center().y());

        // The search browser between the two strips, on the current site's page for the
        // marketplace of the settings.
        QWebEngineView* search = view("wbSearch");
        // The search browser's rectangle in window coordinates must start at or below the bottom
        // of the site field's 63-pixel strip and end above the start button's strip.
        const QRect between(search->mapTo(window_, QPoint(0, 0)), search->size());
        QVERIFY(between.top() >= field->parentWidget()->mapTo(window_, QPoint(0, 63)).y());
        QVERIFY(between.bottom() < start->parentWidget()->mapTo(window_, QPoint(0, 0)).y());
        QCOMPARE(pageOf("wbSearch"), QStringLiteral("ali.html"));
        QCOMPARE(QUrlQuery(search->url()).queryItemValue("market"),
                 QString::fromStdString(GetHosts().market));
        QCOMPARE(pageOf("wbMain"), QStringLiteral("indexhtml/free.htm"));
        QCOMPARE(pageOf("wbCompanyList"), QStringLiteral("ComSearchInfo.html"));

        // The right pane follows the page shown on the left.
        QVERIFY(view("wbMain")->isVisible() && !view("wbCompanyList")->isVisible());
        window_->pages().setCurrentIndex(TfrmSearchCompany::TaskPage);
        QVERIFY(!view("wbMain")->isVisible() && view("wbCompanyList")->isVisible());
        window_->pages().setCurrentIndex(TfrmSearchCompany::SearchPage);
        QVERIFY(view("wbMain")->isVisible() && search->isVisible());
    }

    // The site field's button, Enter in it and a double click on it open the chooser; its
    // answer goes into the field, and the search browser shows the current site's page,
    // whatever the answer.
    void theSiteFieldOpensTheChooser_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("page");
        // The rows pair the chooser's answer with the page shown. Double-clicking 使用说明 fills the
        // field and shows indexhtml/free.htm. Clicking 采集任务与数据 then closing leaves the field empty
        // but still shows ComSearchInfo.html. Closing at once keeps ali.html.
        QTest::newRow("the button, a site chosen")
            << "button" << QStringList{"expander 帮助", "dclick 使用说明"} << "使用说明"
            << "indexhtml/free.htm";
        QTest::newRow("Enter, a site clicked, 关闭")
            << "enter" << QStringList{"expander 帮助", "click 采集任务与数据", "close"} << ""
            << "ComSearchInfo.html";
        QTest::newRow("a double click, 关闭 at once")
            << "double click" << QStringList{"close"} << ""
            << "ali.html";
    }

    void theSiteFieldOpensTheChooser() {
        QFETCH(QString, way);
        QFETCH(QStringList, steps);
        QFETCH(QString, field);
        QFETCH(QString, page);
        bool chooserShown = false;
        // The handler is registered before the trigger because the chooser runs modally: the
        // click, key or double click returns only after the steps have closed it.
        test::OnModal([](QWidget* w) { return w->objectName() == u"frmWebSite"; },
                      [&](QWidget* chooser) {
                          chooserShown = true;
                          for (const QString& step : steps)
                              test::ChooserStep(*static_cast<TfrmWebSite*>(chooser), step);
                      });
        // The spy exists before the trigger, so the load the chooser causes cannot be missed.
        QSignalSpy loaded(view("wbSearch"), &QWebEngineView::loadFinished);
        SiteField* edtWWW = siteField();
        if (way == u"button") {
            QTest::mouseClick(&edtWWW->button(), Qt::LeftButton);
        } else if (way == u"enter") {
            edtWWW->setFocus();
            QTest::keyClick(edtWWW, Qt::Key_Return);
        } else {
            QTest::mouseDClick(edtWWW, Qt::LeftButton);
        }
        QVERIFY(chooserShown);
        QCOMPARE(edtWWW->text(), field);
        // At least one load must finish before the page is compared.
        QVERIFY(test::WaitWithEvents([&] { return loaded.count() > 0; }));
        QCOMPARE(pageOf("wbSearch"), page);
    }

    // Each browser is checked only after its page has loaded, so a blank page cannot pass the
    // undefined cases.
    void windowExternalIsOfferedInTheSearchBrowserAlone() {
        const QString members =
            "typeof window.external.ShowAboutBox + ',' + typeof window.external.SwitchUI";
        const QList<std::pair<const char*, QString>> expected = {
            {"wbSearch", "function,function"},
            {"wbMain", "undefined,undefined"},
            {"wbCompanyList", "undefined,undefined"}};
        for (const auto& [name, answer] : expected) {
            QVERIFY(!pageOf(name).isEmpty());
            QCOMPARE(test::RunScript(view(name)->page(), members).toString(), answer);
        }
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::SearchWindowBrowsersTest)
#include "search_window_browsers_test.moc"
