#pragma once

#include <QString>

class QTreeWidgetItem;

// The user's steps in the site chooser, for the tests that drive it.
namespace corpgather {

class SiteTree;
class TfrmWebSite;

namespace test {

// "站点A", or "同名#2" for the second item of that text, in tree order.
QTreeWidgetItem* SiteItem(SiteTree* tree, const QString& label);

// One step of the user: "click NAME", "right NAME", "expander NAME", "dclick NAME", "empty",
// "down", "up", "select", "close". A step that cannot be made fails the test.
void ChooserStep(TfrmWebSite& chooser, const QString& step);

}  // namespace test
}  // namespace corpgather
