#pragma once

#include <optional>

#include <QDialog>
#include <QString>

class QDomElement;
class QPushButton;
class QTreeWidgetItem;

namespace corpgather {

class SiteTree;

// The site chooser "请选择数据源网站": the site catalogue as a tree. A mouse press in the tree
// makes the record of the item then selected the current site at once, whatever follows;
// 选择 (or a double click) on a site closes the chooser with the current site's name, on a
// group it does nothing; 关闭 and the close box leave the result empty.
class TfrmWebSite final : public QDialog {
    Q_OBJECT

public:
    // catalogFile: the site catalogue, by default WebSite/AllEngine.xml beside the executable.
    explicit TfrmWebSite(QWidget* parent = nullptr, const QString& catalogFile = {});

    // Fills the tree from the catalogue and shows the first level below the top item. False,
    // with the reason for the user in `error` and the tree empty, when the file cannot be read,
    // is no well-formed XML, has no document element `engines`, or holds text between its
    // elements. Comments and processing instructions are passed over.
    bool LoadEngines(QString* error);

    // The chosen site's name; empty unless 选择 or a double click closed the chooser.
    QString result() const { return result_; }

private:
    void AddEngineNode(const QDomElement& element, QTreeWidgetItem* parent);
    void TreeView1MouseDown();
    void bbSelectClick();
    void bbCloseClick();
    void buildLayout();

    QString catalogFile_;
    SiteTree* TreeView1;
    QPushButton* bbSelect;
    QPushButton* bbClose;
    QString result_;
};

// The chooser, run modally over `parent`: the chosen site's name, or empty text when it was
// closed without a choice; CurrentSite may have changed either way. When the catalogue cannot
// be loaded the standard error box says why, nothing changes and the answer is nothing.
std::optional<QString> SelectWebSite(QWidget* parent, const QString& catalogFile = {});

}  // namespace corpgather
