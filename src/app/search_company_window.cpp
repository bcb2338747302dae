#include "search_company_window.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "company_grid.h"
#include "company_list_model.h"
#include "run_reports.h"
#include "store/task_store.h"
#include "task_control.h"
#include "task_grid.h"
#include "task_list_model.h"
#include "task_run_tip_dialog.h"

namespace corpgather {
namespace {

constexpr int kLeftPaneWidth = 280;
constexpr int kCompanyGridHeight = 240;

// A named place that the page or browser it stands for fills later: a widget with an empty
// layout without margins.
QWidget* place(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

}  // namespace

TfrmSearchCompany::TfrmSearchCompany(RunRegistry& runs, RunReports& reports, QWidget* parent)
    : QWidget(parent),
      taskModel_(new TaskListModel(this)),
      companyModel_(new CompanyListModel(this)) {
    setObjectName(QStringLiteral("frmSearchCompany"));
    setWindowTitle(QStringLiteral("企业名录搜索"));
    setAccessibleName(windowTitle());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildLeftPane();
    buildRightPane();
    control_ = new TaskControl(runs, reports, *grdTask_, *taskModel_, this);
    connect(&reports, &RunReports::stored, grdCompany_, &CompanyGrid::ShowCompanyRecord);

    pgcTask_->setCurrentIndex(SearchPage);
    Tab01Show();
    // The lists and the runs are set up only over a table without deleted tasks: a task whose
    // records were half purged must not be shown or started.
    if (!PurgeDeletedTasks())
        return;
    control_->LoadTaskGrid();
    grdCompany_->InitCompanyGrid(companyModel_);
}

TfrmSearchCompany::~TfrmSearchCompany() {
    control_->StopAllThreads();
}

void TfrmSearchCompany::buildLeftPane() {
    pgcTask_ = new QTabWidget(this);
    pgcTask_->setObjectName(QStringLiteral("pgcTask"));
    pgcTask_->setAccessibleName(QStringLiteral("任务页"));
    pgcTask_->setFixedWidth(kLeftPaneWidth);
    pgcTask_->setDocumentMode(true);
    pgcTask_->addTab(place("Tab01", QStringLiteral("精确搜索"), pgcTask_),
                     QStringLiteral("精确搜索"));
    pgcTask_->addTab(place("Tab02", QStringLiteral("简单搜索"), pgcTask_),
                     QStringLiteral("简单搜索"));
    pgcTask_->setTabVisible(SimpleSearchPage, false);
    QWidget* taskPage = place("Tab03", QStringLiteral("搜索任务"), pgcTask_);
    grdTask_ = new TaskGrid(taskPage);
    taskPage->layout()->addWidget(grdTask_);
    pgcTask_->addTab(taskPage, QStringLiteral("搜索任务"));
    connect(pgcTask_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == SearchPage)
            Tab01Show();
        else if (page == TaskPage)
            Tab03Show();
    });
    layout()->addWidget(pgcTask_);
}

void TfrmSearchCompany::buildRightPane() {
    auto* right = new QWidget(this);
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlMain1_ = place("pnlMain1", QStringLiteral("信息"), right);
    pnlMain1_->layout()->addWidget(place("wbMain", QStringLiteral("信息页"), pnlMain1_));
    layout->addWidget(pnlMain1_);

    pnlMain2_ = place("pnlMain2", QStringLiteral("企业名录"), right);
    grdCompany_ = new CompanyGrid(pnlMain2_);
    grdCompany_->setFixedHeight(kCompanyGridHeight);
    pnlMain2_->layout()->addWidget(grdCompany_);
    pnlMain2_->layout()->addWidget(place("wbCompanyList", QStringLiteral("名录说明"), pnlMain2_));
    static_cast<QVBoxLayout*>(pnlMain2_->layout())->setStretch(1, 1);
    layout->addWidget(pnlMain2_);

    this->layout()->addWidget(right);
}

void TfrmSearchCompany::Tab01Show() {
    pnlMain2_->hide();
    pnlMain1_->show();
}

void TfrmSearchCompany::Tab03Show() {
    pnlMain1_->hide();
    pnlMain2_->show();
}

int TfrmSearchCompany::ShowTaskRunTip(const TSearchTask& task) {
    return RunTaskRunTip(*this, task);
}

Result<void> TfrmSearchCompany::AddTask(const TSearchTask& task) {
    return control_->AddTask(task);
}

void TfrmSearchCompany::StartAddedTask() {
    const int row = grdTask_->currentRow();
    const std::optional<int> id = taskModel_->searchIdAt(row);
    if (!id)
        return;
    pgcTask_->setCurrentIndex(TaskPage);
    control_->ToggleTask(*id, row);
}

}  // namespace corpgather
