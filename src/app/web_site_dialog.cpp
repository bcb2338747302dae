/*
 * Shows the site catalogue as a tree and returns the name of the site the user picks. LoadEngines
 * checks and parses the XML file. AddEngineNode then turns each element, the root included, into a
 * tree item carrying its name, html, site and cfg attributes. A mouse press copies the selected
 * item's record into CurrentSite, and 选择 or a double click returns that current site's name, so
 * the result follows the last press. SelectWebSite ties the steps together: it loads first and
 * runs the dialog modally only on success.
 */
#include "web_site_dialog.h"

#include <QDomDocument>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "app_identity.h"
#include "current_site.h"
#include "message_box.h"
#include "site_tree.h"
#include "website_paths.h"

namespace corpgather {
namespace {

// The item data role under which each tree item keeps its TData record.
constexpr int kRecordRole = Qt::UserRole;

QFrame* panel(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

// The first text found between the catalogue's elements, as a reason; empty when there is none.
QString textInside(const QDomElement& element) {
    // Searches depth first in document order, so the first non-blank text anywhere below wins;
    // text made only of whitespace, such as indentation, is passed over.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText() && !node.nodeValue().trimmed().isEmpty()) {
            return QStringLiteral("第 %1 行的元素 <%2> 中有文字内容，目录只能由元素组成。")
                .arg(node.lineNumber())
                .arg(element.tagName());
        }
        if (node.isElement()) {
            const QString inner = textInside(node.toElement());
            if (!inner.isEmpty())
                return inner;
        }
    }
    return {};
}

}  // namespace

TfrmWebSite::TfrmWebSite(QWidget* parent, const QString& catalogFile)
    : QDialog(parent),
      catalogFile_(catalogFile.isEmpty() ? WebSiteFolder() + QStringLiteral("AllEngine.xml")
                                         : catalogFile) {
    setObjectName(QStringLiteral("frmWebSite"));
    setWindowTitle(QStringLiteral("请选择数据源网站"));
    // Only these hints are set, giving a fixed-size dialog with a title bar, system menu and close
    // box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font = AppFont();
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(688, 453);
    buildLayout();
    connect(TreeView1, &SiteTree::mouseDown, this, &TfrmWebSite::TreeView1MouseDown);
    connect(TreeView1, &SiteTree::doubleClicked, this, &TfrmWebSite::bbSelectClick);
    connect(bbSelect, &QPushButton::clicked, this, &TfrmWebSite::bbSelectClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmWebSite::bbCloseClick);
}

void TfrmWebSite::buildLayout() {
    panel(QStringLiteral("pnlTop"), this, QRect(0, 0, 688, 41));
    QFrame* pnlMain = panel(QStringLiteral("pnlMain"), this, QRect(0, 41, 688, 371));
    QFrame* pnlLeft = panel(QStringLiteral("pnlLeft"), pnlMain, QRect(0, 0, 240, 371));
    QFrame* pnlBottom = panel(QStringLiteral("pnlBottom"), this, QRect(0, 412, 688, 41));

    TreeView1 = new SiteTree(pnlLeft);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("数据源网站"));
    auto* fill = new QVBoxLayout(pnlLeft);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(TreeView1);

    bbSelect = new QPushButton(QStringLiteral("选择"), pnlBottom);
    bbSelect->setObjectName(QStringLiteral("bbSelect"));
    bbSelect->setGeometry(268, 8, 72, 24);
    bbClose = new QPushButton(QStringLiteral("关闭"), pnlBottom);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setGeometry(348, 8, 72, 24);
    for (QPushButton* button : {bbSelect, bbClose}) {
        button->setAccessibleName(button->text());
        // Enter in the tree chooses nothing; only the buttons and a double click do.
        button->setAutoDefault(false);
    }
}

bool TfrmWebSite::LoadEngines(QString* error) {
    // The tree is cleared first, so every failure below returns with it empty.
    TreeView1->clear();
    QFile file(catalogFile_);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取网站目录 %1：%2").arg(catalogFile_, file.errorString());
        return false;
    }
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    // On a parse failure Qt fills in the message and the line and column of the fault, and all
    // three go into the user's message.
    if (!document.setContent(&file, &parseError, &line, &column)) {
        *error = QStringLiteral("网站目录 %1 不是完好的 XML（第 %2 行第 %3 列：%4）。")
                     .arg(catalogFile_)
                     .arg(line)
                     .arg(column)
                     .arg(parseError);
        return false;
    }
    const QDomElement engines = document.documentElement();
    // The comparison is exact, so a root named Engines is rejected.
    if (engines.tagName() != u"engines") {
        *error = QStringLiteral("网站目录 %1 中没有 engines 元素。").arg(catalogFile_);
        return false;
    }
    if (const QString text = textInside(engines); !text.isEmpty()) {
        *error = QStringLiteral("网站目录 %1 ").arg(catalogFile_) + text;
        return false;
    }
    // The root engines element itself becomes the one top-level item, and its children form the
    // levels below it.
    AddEngineNode(engines, nullptr);
    // Item 0 always exists here because AddEngineNode has just created it; expanding it shows the
    // first level.
    TreeView1->topLevelItem(0)->setExpanded(true);
    return true;
}

void TfrmWebSite::AddEngineNode(const QDomElement& element, QTreeWidgetItem* parent) {
    // A missing attribute yields an empty string, so an element without a name appears as a blank
    // item.
    const TData record{
        element.attribute(QStringLiteral("name")), element.attribute(QStringLiteral("html")),
        element.attribute(QStringLiteral("site")), element.attribute(QStringLiteral("cfg"))};
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    item->setText(0, record.name);
    item->setData(0, kRecordRole, QVariant::fromValue(record));
    // Only child elements recurse; comments and processing instructions are skipped.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        AddEngineNode(child, item);
    }
}

void TfrmWebSite::TreeView1MouseDown() {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (!selected.isEmpty())
        CurrentSite() = selected.first()->data(0, kRecordRole).value<TData>();
}

void TfrmWebSite::bbSelectClick() {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    // An item with children is a group and is never chosen. With no selection, the name of
    // whatever site is current is taken.
    if (!selected.isEmpty() && selected.first()->childCount() > 0)
        return;
    result_ = CurrentSite().name;
    accept();
}

void TfrmWebSite::bbCloseClick() {
    reject();
}

std::optional<QString> SelectWebSite(QWidget* parent, const QString& catalogFile) {
    TfrmWebSite chooser(parent, catalogFile);
    QString error;
    // When loading fails the dialog is never shown and CurrentSite is untouched.
    if (!chooser.LoadEngines(&error)) {
        ShowErrorBox(error);
        return std::nullopt;
    }
    chooser.exec();
    // Empty when the chooser was closed with 关闭, the close box or Escape.
    return chooser.result();
}

}  // namespace corpgather
