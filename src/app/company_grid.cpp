#include "company_grid.h"

#include <algorithm>

#include "company_list_model.h"
#include "current_task.h"
#include "grid_look.h"
#include "store/settings.h"

namespace corpgather {
namespace {

constexpr int kNumberWidth = 32;
constexpr int kNameWidth = 145;
constexpr int kTextWidth = 81;
// The options dialog offers 500 to 50,000; a hand-edited value outside is brought into range,
// so that a page never has no rows nor more than the list was built for.
constexpr int kDefaultDisplay = 500;
constexpr int kMaxDisplay = 50000;
constexpr int kFollowMs = 40;

int pageSize() {
    const int display = GetDisplay();
    if (display < 1)
        return kDefaultDisplay;
    return std::min(display, kMaxDisplay);
}

}  // namespace

CompanyGrid::CompanyGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("grdCompany"));
    setAccessibleName(QStringLiteral("企业名录"));
    setAutoScroll(false);
    follow_.setSingleShot(true);
    follow_.setInterval(kFollowMs);
    connect(&follow_, &QTimer::timeout, this, [this] { scrollTo(currentIndex()); });
}

void CompanyGrid::InitCompanyGrid(CompanyListModel* model) {
    model_ = model;
    model_->beginPage(pageSize());
    setModel(model);
    SetGridLook(*this);
    setColumnWidth(0, kNumberWidth);
    setColumnWidth(1, kNameWidth);
    for (int column = 2; column < CompanyListModel::kIdColumn; ++column)
        setColumnWidth(column, kTextWidth);
    setColumnHidden(CompanyListModel::kIdColumn, true);
}

void CompanyGrid::ShowCompanyRecord(int searchId, const QStringList& texts) {
    if (!model_)
        return;
    const int mode = GetComListDisplay();
    if ((mode == 1 && searchId != CurrentTaskID()) || (mode != 0 && mode != 1))
        return;
    // The record came by value and the list belongs to this thread alone, so it takes no lock
    // that runs hold while they write their batches: the window never waits for the disk.
    const int display = pageSize();
    const int shown = model_->shownCount();
    // A Display changed during collection takes effect with the next page; the page in hand is
    // never written beyond its rows.
    if (shown % display == 0 || shown >= model_->pageRows())
        model_->beginPage(display);
    const int row = model_->append(texts);
    // The list follows the newest record.
    setCurrentIndex(model_->index(row, 1));
    if (!follow_.isActive())
        follow_.start();
}

}  // namespace corpgather
