/*
 * Turns short text steps into mouse and key actions on the site chooser. A step is a verb, then
 * optionally a space and an item label, where a label may end in #n to pick the nth item with that
 * text. SiteItem finds the item by walking the tree, and ChooserStep acts on the item's on-screen
 * rectangle or on the chooser's two buttons.
 */
#include "site_chooser_steps.h"

#include <QPushButton>
#include <QTest>

#include "site_tree.h"
#include "web_site_dialog.h"

namespace corpgather::test {

// "帮助#2" gives the second item whose first column reads 帮助, and a plain label gives the first. A
// count of zero, a negative count or text that is not a number after # can never reach zero, so
// the result is null.
QTreeWidgetItem* SiteItem(SiteTree* tree, const QString& label) {
    const QString text = label.section(u'#', 0, 0);
    int wanted = label.contains(u'#') ? label.section(u'#', 1).toInt() : 1;
    // QTreeWidgetItemIterator visits items depth first, children of collapsed items included.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text && --wanted == 0)
            return *it;
    }
    return nullptr;
}

// The verb is the first word and the name is the rest, which may contain spaces. Verbs without a
// name, such as close, down or empty, use no item and an empty rectangle.
void ChooserStep(TfrmWebSite& chooser, const QString& step) {
    auto* tree = chooser.findChild<SiteTree*>("TreeView1");
    QWidget* area = tree->viewport();
    const QString verb = step.section(u' ', 0, 0);
    const QString name = step.section(u' ', 1);
    QTreeWidgetItem* item = name.isEmpty() ? nullptr : SiteItem(tree, name);
    // A named item that is not in the tree fails the test and ends the step.
    QVERIFY2(name.isEmpty() || item, qPrintable(step));
    const QRect rect = item ? tree->visualItemRect(item) : QRect();
    if (verb == u"click") {
        QTest::mouseClick(area, Qt::LeftButton, {}, rect.center());
    } else if (verb == u"right") {
        QTest::mouseClick(area, Qt::RightButton, {}, rect.center());
    } else if (verb == u"expander") {
        // The expander is clicked half an indentation left of the item's rectangle, beside the
        // item's text.
        QTest::mouseClick(area, Qt::LeftButton, {},
                          QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
    } else if (verb == u"dclick") {
        QTest::mouseDClick(area, Qt::LeftButton, {}, rect.center());
    } else if (verb == u"empty") {
        // The click lands in the middle, 5 pixels above the viewport's bottom edge.
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() - 5));
    } else if (verb == u"down" || verb == u"up") {
        QTest::keyClick(tree, verb == u"down" ? Qt::Key_Down : Qt::Key_Up);
    } else if (verb == u"select") {
        chooser.findChild<QPushButton*>("bbSelect")->click();
    } else if (verb == u"close") {
        chooser.findChild<QPushButton*>("bbClose")->click();
    } else {
        // Any other verb fails the test, naming the step.
        QFAIL(qPrintable("unknown step " + step));
    }
}

}  // namespace corpgather::test
