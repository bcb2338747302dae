// The site chooser: the catalogue as a tree, and what a mouse press, 选择, a double click, 关闭
// and the arrow keys do to the current site and the chooser's answer.
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "current_site.h"
#include "site_chooser_steps.h"
#include "site_tree.h"
#include "web_site_dialog.h"
#include "website_paths.h"

namespace corpgather {
namespace {

// The catalogue most tests use. Under the root 全部 sit a group holding a nested group, an XML
// comment and two sites of one name, followed by a site at the root's level. In tree order this
// gives eight items. The duplicates are reached as "同名#1" and "同名#2".
const QByteArray kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<engines name="全部" html="all.html">
  <group name="组一" html="g1.html" site="g.example" cfg="g.cfg">
    <site name="站点A" html="a.html" site="a.example" cfg="a.cfg"/>
    <group name="组二"><site name="深处" html="deep.html"/></group>
    <!-- two sites of one name -->
    <site name="同名" html="first.html"/>
    <site name="同名" html="second.html"/>
  </group>
  <site name="站点B" html="b.html" site="b.example"/>
</engines>
)";

// A record unlike every catalogue entry. After a catalogue is refused, CurrentSite must still
// equal it.
const TData kMarker{"标记", "marker.html", "marker.example", "marker.cfg"};

}  // namespace

class SiteChooserTest final : public QObject {
    Q_OBJECT

private:
    // Made in init and dropped in cleanup, so files written by one test never reach the next.
    std::unique_ptr<test::TestHome> home_;

    // Writes content to catalogue.xml in the test home and returns its path; each call overwrites
    // the previous catalogue.
    QString catalogue(const QByteArray& content) const {
        home_->writeFile("catalogue.xml", content);
        return home_->file("catalogue.xml");
    }

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        // CurrentSite is shared state that the chooser and SelectWebSite change, so each test
        // starts from DefaultSite. The data rows that expect "ali.html" afterwards rely on this
        // reset.
        CurrentSite() = DefaultSite();
    }
    void cleanup() { home_.reset(); }

    void layoutAndFirstLevelShown() {
        TfrmWebSite chooser(nullptr, catalogue(kCatalogue));
        QString error;
        // Nothing is checked on the tree until LoadEngines has succeeded; on failure the error
        // text is printed with the failure.
        QVERIFY2(chooser.LoadEngines(&error), qPrintable(error));
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("请选择数据源网站"));
        QCOMPARE(chooser.size(), QSize(688, 453));
        // Equal minimum and maximum sizes keep the chooser from being resized.
        QCOMPARE(chooser.minimumSize(), chooser.maximumSize());
        QVERIFY(!(chooser.windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(chooser.font().pixelSize(), 12);
        auto* tree = chooser.findChild<SiteTree*>("TreeView1");
        QCOMPARE(tree->width(), 240);
        QCOMPARE(tree->indentation(), 19);
        QCOMPARE(tree->accessibleName(), QStringLiteral("数据源网站"));
        const QList<std::pair<const char*, QRect>> buttons = {{"bbSelect", {268, 8, 72, 24}},
                                                              {"bbClose", {348, 8, 72, 24}}};
        for (const auto& [name, geometry] : buttons) {
            auto* button = chooser.findChild<QPushButton*>(name);
            QCOMPARE(button->geometry(), geometry);
            QCOMPARE(button->accessibleName(), button->text());
        }
        // Only the root element becomes a top-level item. 站点B, written at the root's level in the
        // file, is therefore a child of 全部, which gives two children.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* top = tree->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("全部"));
        // Only the root starts expanded; 组一 and the groups inside it stay closed until the user
        // opens them.
        QVERIFY(top->isExpanded());
        QCOMPARE(top->childCount(), 2);
        QCOMPARE(top->child(0)->text(0), QStringLiteral("组一"));
        QVERIFY(!top->child(0)->isExpanded());
        QStringList order;
        // The iterator also walks collapsed branches, so the list holds every item depth-first,
        // including both items named 同名.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            order << (*it)->text(0);
        QCOMPARE(order,
                 QStringList({"全部", "组一", "站点A", "组二", "深处", "同名", "同名", "站点B"}));
        // The chooser opens with no selection; the "empty" and arrow-key data rows depend on this.
        QVERIFY(tree->selectedItems().isEmpty());
    }

    // Each row gives ChooserStep strings and then what must hold afterwards: the html of
    // CurrentSite, whether the chooser is still shown, and the chooser's result, which is empty
    // when nothing was chosen.
    void pressesChooseTheCurrentSite_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("current");  // html of CurrentSite afterwards
        QTest::addColumn<bool>("open");        // the chooser still open
        QTest::addColumn<QString>("result");

        QTest::newRow("click a site, 选择")
            << QStringList{"click 站点B", "select"} << "b.html" << false << "站点B";
        // 组一 has its own html, g1.html, so clicking the group already makes it current. 选择 on a
        // group then leaves the chooser open with an empty result.
        QTest::newRow("click a group, 选择 does nothing")
            << QStringList{"click 组一", "select"} << "g1.html" << true << "";
        QTest::newRow("click a site, 关闭")
            << QStringList{"click 站点B", "close"} << "b.html" << false << "";
        QTest::newRow("double click a site")
            << QStringList{"expander 组一", "dclick 站点A"} << "a.html" << false << "站点A";
        QTest::newRow("double click a group opens it")
            << QStringList{"dclick 组一"} << "g1.html" << true << "";
        QTest::newRow("arrow keys alone leave the current site")
            << QStringList{"click 组一", "down", "select"} << "g1.html" << false << "组一";
        QTest::newRow("arrow keys only, 选择 on a site answers the default")
            << QStringList{"down", "down", "down", "select"} << "ali.html" << false
            << "阿里巴巴-中文";
        QTest::newRow("a right press selects nothing")
            << QStringList{"click 站点B", "right 组一", "select"} << "b.html" << false << "站点B";
        // 组一 is collapsed, so "up" from 站点B selects 组一. The press on empty space copies that
        // selected item, which makes g1.html current while the chooser stays open.
        QTest::newRow("a press on empty space copies the selected item")
            << QStringList{"click 站点B", "up", "empty"} << "g1.html" << true << "";
        QTest::newRow("a press on an expander selects nothing")
            << QStringList{"click 站点B", "expander 组一"} << "b.html" << true << "";
        // "#2" picks the second item with that text in tree order, the one carrying second.html.
        // The expander step opens 组一 first so both items can be pressed, and it selects nothing
        // itself.
        QTest::newRow("two sites of one name are two items")
            << QStringList{"expander 组一", "click 同名#2"} << "second.html" << true << "";
        QTest::newRow("the other of them")
            << QStringList{"expander 组一", "click 同名#1"} << "first.html" << true << "";
        // With no selection, a press on empty space has nothing to copy, and a right press never
        // copies, so the default site stays current.
        QTest::newRow("no item selected: nothing copied")
            << QStringList{"empty", "right 站点B"} << "ali.html" << true << "";
    }

    void pressesChooseTheCurrentSite() {
        QFETCH(QStringList, steps);
        QFETCH(QString, current);
        QFETCH(bool, open);
        QFETCH(QString, result);
        TfrmWebSite chooser(nullptr, catalogue(kCatalogue));
        QString error;
        QVERIFY(chooser.LoadEngines(&error));
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        for (const QString& step : steps) {
            test::ChooserStep(chooser, step);
            // ChooserStep fails the test on a step it cannot make. Returning at once keeps the
            // later steps and comparisons from running on that state.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(CurrentSite().html, current);
        QCOMPARE(chooser.isVisible(), open);
        QCOMPARE(chooser.result(), result);
        // For 站点A the whole record is compared, so every attribute of the element, not only html,
        // must reach CurrentSite.
        if (current == u"a.html")
            QCOMPARE(CurrentSite(), (TData{"站点A", "a.html", "a.example", "a.cfg"}));
    }

    void reopeningShowsTheTreeAfresh() {
        const QString file = catalogue(kCatalogue);
        // SelectWebSite shows the chooser modally, and this handler acts inside it: it opens two
        // levels of groups and double-clicks 深处, whose name becomes the answer.
        test::OnModal([](QWidget* w) { return w->objectName() == "frmWebSite"; },
                      [](QWidget* w) {
                          auto* chooser = static_cast<TfrmWebSite*>(w);
                          test::ChooserStep(*chooser, "expander 组一");
                          test::ChooserStep(*chooser, "expander 组二");
                          test::ChooserStep(*chooser, "dclick 深处");
                      });
        QCOMPARE(SelectWebSite(nullptr, file), std::optional<QString>("深处"));
        QCOMPARE(CurrentSite().html, QStringLiteral("deep.html"));

        QStringList expanded;
        bool selection = true;
        test::OnModal([](QWidget* w) { return w->objectName() == "frmWebSite"; },
                      [&](QWidget* w) {
                          auto* tree = w->findChild<SiteTree*>("TreeView1");
                          for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                              if ((*it)->isExpanded())
                                  expanded << (*it)->text(0);
                          }
                          selection = !tree->selectedItems().isEmpty();
                          w->close();
                      });
        // Closing answers an empty string, not nullopt; nullopt comes only from a catalogue that
        // cannot be used.
        QCOMPARE(SelectWebSite(nullptr, file), std::optional<QString>(""));
        // On the second opening only the root is expanded and nothing is selected, so the tree's
        // state is not carried over, while CurrentSite still holds deep.html from the first
        // choice.
        QCOMPARE(expanded, QStringList{"全部"});
        QVERIFY(!selection);
        QCOMPARE(CurrentSite().html, QStringLiteral("deep.html"));
    }

    void aCatalogueOfOneElementOffersIt() {
        test::OnModal([](QWidget* w) { return w->objectName() == "frmWebSite"; },
                      [](QWidget* w) {
                          auto* chooser = static_cast<TfrmWebSite*>(w);
                          test::ChooserStep(*chooser, "click 唯一");
                          test::ChooserStep(*chooser, "select");
                      });
        // The root element itself has no children here, and it still gives one item that can be
        // clicked and chosen.
        QCOMPARE(SelectWebSite(nullptr, catalogue(R"(<engines name="唯一" html="one.html"/>)")),
                 std::optional<QString>("唯一"));
        QCOMPARE(CurrentSite().html, QStringLiteral("one.html"));
    }

    void commentsArePassedOver() {
        // An element named s still becomes an item under the root, while the comment and the
        // processing instruction add none, so the count is 1.
        TfrmWebSite chooser(nullptr, catalogue(R"(<engines name="a"><!-- x --><s name="b"/>)"
                                               R"(<?note y?></engines>)"));
        QString error;
        QVERIFY2(chooser.LoadEngines(&error), qPrintable(error));
        QCOMPARE(chooser.findChild<SiteTree*>("TreeView1")->topLevelItem(0)->childCount(), 1);
    }

    void aCatalogueThatCannotBeUsedIsReportedAndChangesNothing_data() {
        // A null QByteArray in the "missing" row means no file is written, so none.xml does not
        // exist.
        QTest::addColumn<QByteArray>("content");  // none: no file
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QByteArray() << "无法读取";
        QTest::newRow("empty file") << QByteArray(" ") << "不是完好的 XML";
        QTest::newRow("not well-formed")
            << QByteArray("<engines name=\"a\"><s name=\"b\"></engines>") << "不是完好的 XML";
        QTest::newRow("no engines")
            << QByteArray("<sites name=\"a\"><s name=\"b\"/></sites>") << "没有 engines";
        QTest::newRow("text between the elements")
            << QByteArray("<engines name=\"a\">\n<s name=\"b\">hello</s></engines>") << "第 2 行";
    }

    void aCatalogueThatCannotBeUsedIsReportedAndChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        const QString file = content.isNull() ? home_->file("none.xml") : catalogue(content);
        // Setting the marker first lets the last comparison show that a refused catalogue leaves
        // CurrentSite as it was.
        CurrentSite() = kMarker;
        test::SeenBox box;
        // The error box is modal, so it is answered before SelectWebSite is called; the box's
        // icon, caption and text are kept for the checks below.
        test::AnswerNextBox(QMessageBox::Ok, &box);
        QCOMPARE(SelectWebSite(nullptr, file), std::nullopt);
        QVERIFY(box.seen);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        QVERIFY2(box.text.contains(said), qPrintable(box.text));
        QCOMPARE(CurrentSite(), kMarker);
    }

    // The catalogue shipped beside the program offers the default site first, and every page
    // it names is there.
    void theShippedCatalogue() {
        // Built without a file, the chooser loads the catalogue shipped beside the program.
        TfrmWebSite chooser;
        QString error;
        QVERIFY2(chooser.LoadEngines(&error), qPrintable(error));
        auto* tree = chooser.findChild<SiteTree*>("TreeView1");
        QTreeWidgetItem* site = test::SiteItem(tree, DefaultSite().name);
        QVERIFY(site);
        const TData record = site->data(0, Qt::UserRole).value<TData>();
        QCOMPARE(record.html, QStringLiteral("ali.html"));
        QCOMPARE(record.cfg, QStringLiteral("alibaba.cfg"));
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString html = (*it)->data(0, Qt::UserRole).value<TData>().html;
            // Only leaves are checked against WebSiteFolder, because a group may have no page of
            // its own, as 组二 in the test catalogue shows.
            if ((*it)->childCount() == 0)
                QVERIFY2(QFile::exists(WebSiteFolder() + html), qPrintable(html));
        }
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::SiteChooserTest)
#include "site_chooser_test.moc"
