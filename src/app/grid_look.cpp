/*
 * Gives a table view the look all grids share: fonts with fallback families at a fixed pixel size,
 * whole rows selected one at a time, no editing, and fixed 20 px rows and header.
 */
#include "grid_look.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace corpgather {
namespace {

constexpr int kRowHeight = 20;
constexpr int kFontPixels = 12;

QFont pixelFont(const QStringList& families) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(kFontPixels);
    return font;
}

}  // namespace

void SetGridLook(QTableView& grid) {
    // Families are tried in order, so a system without Tahoma uses DejaVu Sans.
    grid.setFont(pixelFont({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}));
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setWordWrap(false);
    // The number column is the model's first column, with its header "序号".
    grid.verticalHeader()->hide();
    // The vertical header is hidden but still sets the row height, which is fixed so the user
    // cannot drag rows taller.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = grid.horizontalHeader();
    header->setFont(
        pixelFont({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                   QStringLiteral("AR PL UMing CN"), QStringLiteral("Droid Sans Fallback")}));
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setFixedHeight(kRowHeight);
    header->setHighlightSections(false);
    header->setAccessibleName(grid.accessibleName() + QStringLiteral("列标题"));
}

}  // namespace corpgather
