// window.external: the program's object for pages in the search browser, and none in the
// program's other browsers.
#include <QAbstractButton>
#include <QInputDialog>
#include <QTest>
#include <QWebEngineView>

#include "app_test_support.h"
#include "application.h"
#include "browser_pane.h"
#include "page_test_support.h"
#include "search_browser.h"
#include "website_paths.h"

namespace corpgather {

// Each test gets a fresh TestHome and a search browser opened on the start page. The browser is
// built after the home and released before it, so it never outlives the home it was opened in.
class ExternalObjectTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<SearchBrowser> browser_;

    QWebEnginePage* page() const { return browser_->view()->page(); }

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        // OpenStartPage gives a null pointer when it fails, and the QVERIFY stops the test there
        // before page() could dereference it.
        browser_ = test::OpenStartPage();
        QVERIFY(browser_);
    }
    void cleanup() {
        browser_.reset();
        home_.reset();
    }

    // The script calls ShowAboutBox twice and only returns once it has run to the end. The result
    // "before,first,second" therefore shows that both calls ran in order and that each call
    // returned only after its box was closed.
    void showAboutBoxHoldsTheScriptUntilEachBoxIsClosed() {
        bool answered = false;
        QVariant result;
        // runJavaScript returns at once; the callback fires later, stores the script's value and
        // sets answered, which the box handler reads to tell whether the script is still held.
        page()->runJavaScript(
            "var steps = ['before']; window.external.ShowAboutBox(); steps.push('first');"
            " window.external.ShowAboutBox(); steps.push('second'); steps.join(',')",
            [&](const QVariant& value) {
                result = value;
                answered = true;
            });
        QList<test::SeenBox> boxes;
        bool waitedInBox = false;
        // A separate handler is installed for each of the two boxes. Each handler records what its
        // box showed and then closes that box with OK.
        for (int box = 0; box < 2; ++box) {
            test::SeenBox seen;
            bool closed = false;
            test::OnModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                          [&](QWidget* w) {
                              auto* shown = static_cast<QMessageBox*>(w);
                              seen = {true, shown->text(), shown->windowTitle(), shown->icon(),
                                      shown->standardButtons()};
                              // The script is held while the box is open, however long.
                              QTest::qWait(300);
                              // This becomes true only if the script's result has still not
                              // arrived after 300 ms with the box open, which proves the call
                              // blocks the script.
                              waitedInBox = !answered;
                              shown->button(QMessageBox::Ok)->click();
                              closed = true;
                          });
            QVERIFY(QTest::qWaitFor([&] { return closed; }, 30000));
            boxes.append(seen);
            // The check runs inside the loop, so the script must be held by the second box as well
            // as the first.
            QVERIFY(waitedInBox);
        }
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 30000));
        QCOMPARE(result.toString(), QStringLiteral("before,first,second"));
        // Both boxes must be identical: text "ok", the program caption, no icon and a lone OK
        // button.
        for (const test::SeenBox& seen : boxes) {
            QCOMPARE(seen.text, QStringLiteral("ok"));
            QCOMPARE(seen.caption, QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
            QCOMPARE(seen.icon, QMessageBox::NoIcon);
            QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    // Each row is a script and the string it must produce on the start page.
    void offersExactlyItsTwoMembers_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        // The keys must appear in this order, and there must be no others.
        QTest::newRow("members") << "Object.keys(window.external).join(',')"
                                 << "ShowAboutBox,SwitchUI";
        // SwitchUI returns undefined and leaves the start page's title unchanged.
        QTest::newRow("SwitchUI does nothing")
            << "String(window.external.SwitchUI()) + ':' + document.title"
            << "undefined:阿里巴巴-公司搜索";
        // A name the object lacks reads as undefined, so calling it throws a TypeError, which the
        // script catches and reports.
        QTest::newRow("another name is a missing member")
            << "try { window.external.Navigate('x'); 'no error' }"
               " catch (e) { e.name + ':' + (window.external.Navigate === undefined) }"
            << "TypeError:true";
        // The assignment leaves no property behind, so the page cannot extend the object.
        QTest::newRow("the page cannot add one")
            << "window.external.Extra = function () {}; typeof window.external.Extra"
            << "undefined";
        // After assigning {} to window.external, the name still yields the program's object with
        // its ShowAboutBox function.
        QTest::newRow("nor replace the object")
            << "window.external = {}; typeof window.external.ShowAboutBox"
            << "function";
    }

    void offersExactlyItsTwoMembers() {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QCOMPARE(test::RunScript(page(), script).toString(), expected);
        // None of the rows may leave a modal box open, so SwitchUI and the failed calls show
        // nothing.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // After navigating the search browser to another local page, the new page must also get the
    // object.
    void everyPageOfTheSearchBrowserGetsTheObject() {
        QVERIFY(test::LoadAndWait(browser_->view(),
                                  [&] { browser_->openSitePage("indexhtml/free.htm"); }));
        QCOMPARE(test::RunScript(page(), "Object.keys(window.external).join(',')").toString(),
                 QStringLiteral("ShowAboutBox,SwitchUI"));
    }

    // A prompt the page makes itself, even one that looks like a call, stays an ordinary prompt.
    void aPromptWithoutTheSecretIsOrdinary() {
        bool sawPrompt = false;
        // The handler rejects the input dialog, and a cancelled JavaScript prompt yields null,
        // which the script turns into the string "null".
        test::OnModal([](QWidget* w) { return qobject_cast<QInputDialog*>(w) != nullptr; },
                      [&](QWidget* w) {
                          sawPrompt = true;
                          static_cast<QInputDialog*>(w)->reject();
                      });
        QCOMPARE(test::RunScript(page(), "String(prompt('corpgather-external:guess:ShowAboutBox'))")
                     .toString(),
                 QStringLiteral("null"));
        QVERIFY(sawPrompt);
    }

    // The same local page is loaded into two other panes, named as the program names them. Both
    // members must be absent there.
    void theOtherBrowsersOfferNoProgramObject() {
        for (const QString& name : {QStringLiteral("wbMain"), QStringLiteral("wbCompanyList")}) {
            BrowserPane pane(name);
            pane.resize(400, 300);
            pane.show();
            QVERIFY(pane.view());
            // The pane passes its name on to its view, which is how the page-side object is
            // withheld from these browsers.
            QCOMPARE(pane.view()->objectName(), name);
            QVERIFY(test::LoadAndWait(pane.view(), [&] {
                pane.open(LocalPageUrl(QStringLiteral("indexhtml/free.htm")));
            }));
            QCOMPARE(test::RunScript(pane.view()->page(),
                                     "typeof window.external.ShowAboutBox + ':' +"
                                     " typeof window.external.SwitchUI")
                         .toString(),
                     QStringLiteral("undefined:undefined"));
        }
    }
};

}  // namespace corpgather

CORPGATHER_PAGE_TEST_MAIN(corpgather::ExternalObjectTest)
#include "external_object_test.moc"
