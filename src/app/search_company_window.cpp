/*
 * Builds the search window: a fixed-width tab control on the left and two alternating panels on
 * the right. The start button is wired to a SearchTaskBuilder and the task tab to a TaskControl.
 * The constructor loads the three browsers' pages, then purges deleted tasks, and sets up the task
 * and company lists only if that purge succeeds. Builder signals drive the button and the progress
 * ring, and a built task goes to the task-adding dialog, whose AddTask and StartAddedTask calls
 * come back to the TaskControl.
 */
#include "search_company_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "browser_pane.h"
#include "circular_progress.h"
#include "company_grid.h"
#include "company_list_model.h"
#include "current_site.h"
#include "message_box.h"
#include "run_reports.h"
#include "search_browser.h"
#include "search_task_builder.h"
#include "site_field.h"
#include "store/task_store.h"
#include "task_control.h"
#include "task_grid.h"
#include "task_list_model.h"
#include "task_run_tip_dialog.h"
#include "web_site_dialog.h"
#include "website_paths.h"

namespace corpgather {
namespace {

// The start button is centred within this width, so changing it moves the button too.
constexpr int kLeftPaneWidth = 280;
constexpr int kCompanyGridHeight = 240;
constexpr int kSiteStripHeight = 63;
constexpr int kStartStripHeight = 41;

// A named page or panel: a widget with an empty layout without margins.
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
    // Created after both panes because it needs the task grid. Stored reports are connected
    // straight to the company grid, whichever tab shows.
    control_ = new TaskControl(runs, reports, *grdTask_, *taskModel_, this);
    connect(&reports, &RunReports::stored, grdCompany_, &CompanyGrid::ShowCompanyRecord);

    wbSearch_->openSitePage(CurrentSite().html);
    wbCompanyList_->open(LocalPageUrl(QStringLiteral("ComSearchInfo.html")));
    wbMain_->open(LocalPageUrl(QStringLiteral("indexhtml/free.htm")));
    pgcTask_->setCurrentIndex(SearchPage);
    MyProgress1_->hide();
    // Called directly because the first tab added is already current, so
    // setCurrentIndex(SearchPage) emits no currentChanged and the panels would not be set
    // otherwise.
    Tab01Show();
    // The lists and the runs are set up only over a table without deleted tasks: a task whose
    // records were half purged must not be shown or started.
    if (!PurgeDeletedTasks())
        return;
    control_->LoadTaskGrid();
    grdCompany_->InitCompanyGrid(companyModel_);
}

TfrmSearchCompany::~TfrmSearchCompany() {
    // A building still going reports nothing more to a window on its way out.
    delete builder_;
    // Runs are stopped after the builder is gone; the child widgets and models are deleted
    // afterwards by QWidget's destructor.
    control_->StopAllThreads();
}

void TfrmSearchCompany::buildLeftPane() {
    pgcTask_ = new QTabWidget(this);
    pgcTask_->setObjectName(QStringLiteral("pgcTask"));
    pgcTask_->setAccessibleName(QStringLiteral("任务页"));
    pgcTask_->setFixedWidth(kLeftPaneWidth);
    pgcTask_->setDocumentMode(true);
    pgcTask_->addTab(buildSearchPage(), QStringLiteral("精确搜索"));
    pgcTask_->addTab(place("Tab02", QStringLiteral("简单搜索"), pgcTask_),
                     QStringLiteral("简单搜索"));
    // The simple-search tab is kept but hidden, so the tab indices still match the Page enum and
    // TaskPage stays 2.
    pgcTask_->setTabVisible(SimpleSearchPage, false);
    QWidget* taskPage = place("Tab03", QStringLiteral("搜索任务"), pgcTask_);
    grdTask_ = new TaskGrid(taskPage);
    taskPage->layout()->addWidget(grdTask_);
    pgcTask_->addTab(taskPage, QStringLiteral("搜索任务"));
    // Only the search page and the task page switch the right pane; index 1 leaves the panels as
    // they are.
    connect(pgcTask_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == SearchPage)
            Tab01Show();
        else if (page == TaskPage)
            Tab03Show();
    });
    layout()->addWidget(pgcTask_);
}

// From top to bottom: the site field, the search browser, the start button.
QWidget* TfrmSearchCompany::buildSearchPage() {
    QWidget* page = place("Tab01", QStringLiteral("精确搜索"), pgcTask_);

    auto* siteStrip = new QWidget(page);
    siteStrip->setFixedHeight(kSiteStripHeight);
    auto* hint = new QLabel(QStringLiteral("点击下拉框选择更多搜索网站"), siteStrip);
    // The label and the field are placed by hand inside the fixed-height strip, which has no
    // layout of its own.
    hint->move(8, 8);
    edtWWW_ = new SiteField(siteStrip);
    edtWWW_->setObjectName(QStringLiteral("edtWWW"));
    edtWWW_->setAccessibleName(QStringLiteral("数据源网站"));
    edtWWW_->setAccessibleDescription(hint->text());
    edtWWW_->setText(QStringLiteral("阿里巴巴-公司搜索(中文)"));
    edtWWW_->setGeometry(8, 30, 240, edtWWW_->sizeHint().height());
    hint->setBuddy(edtWWW_);
    connect(edtWWW_, &SiteField::chooseRequested, this, &TfrmSearchCompany::ChooseSite);
    page->layout()->addWidget(siteStrip);

    wbSearch_ = new SearchBrowser(page);
    wbSearch_->setAccessibleName(QStringLiteral("搜索页面"));
    page->layout()->addWidget(wbSearch_);
    // Stretch 1 on index 1, the browser, gives it all the height the two fixed strips leave.
    static_cast<QVBoxLayout*>(page->layout())->setStretch(1, 1);

    auto* startStrip = new QWidget(page);
    startStrip->setFixedHeight(kStartStripHeight);
    bbSearch_ = new QPushButton(QStringLiteral("开始搜索"), startStrip);
    bbSearch_->setObjectName(QStringLiteral("bbSearch"));
    bbSearch_->setAccessibleName(bbSearch_->text());
    // Centres a 121-pixel button: (280 - 121) / 2 = 79 with integer division.
    bbSearch_->setGeometry((kLeftPaneWidth - 121) / 2, 6, 121, 28);
    MyProgress1_ = new CircularProgress(startStrip);
    MyProgress1_->setObjectName(QStringLiteral("MyProgress1"));
    MyProgress1_->setAccessibleName(QStringLiteral("正在建立搜索任务"));
    // The ring sits 26 pixels left of the button (79 - 26 = 53). Its rows 10 to 30 share the
    // centre 20 with the button's rows 6 to 34.
    MyProgress1_->setGeometry(bbSearch_->x() - 26, 10, 20, 20);
    page->layout()->addWidget(startStrip);

    // The building signal disables the start button, and endBuilding enables it again on
    // abandoned, built or failed, so a second click cannot start another build while one is
    // running.
    builder_ = new SearchTaskBuilder(*wbSearch_, this);
    connect(bbSearch_, &QPushButton::clicked, this, &TfrmSearchCompany::bbSearchClick);
    connect(builder_, &SearchTaskBuilder::building, this, [this] {
        bbSearch_->setEnabled(false);
        MyProgress1_->show();
        MyProgress1_->start();
    });
    connect(builder_, &SearchTaskBuilder::abandoned, this, &TfrmSearchCompany::endBuilding);
    // The answers arrive in the browser's own callbacks; a modal box or dialog runs its event
    // loop only once they have returned.
    connect(builder_, &SearchTaskBuilder::built, this, [this](const TSearchTask& task) {
        endBuilding();
        // The task is captured by value because the signal's reference does not outlive this slot.
        QTimer::singleShot(0, this, [this, task] { ShowTaskRunTip(task); });
    });
    connect(builder_, &SearchTaskBuilder::failed, this, [this](const QString& message) {
        endBuilding();
        QTimer::singleShot(
            0, this, [message] { ShowErrorBox(QStringLiteral("无法建立搜索任务：") + message); });
    });
    return page;
}

void TfrmSearchCompany::buildRightPane() {
    auto* right = new QWidget(this);
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlMain1_ = place("pnlMain1", QStringLiteral("信息"), right);
    wbMain_ = new BrowserPane(QStringLiteral("wbMain"), pnlMain1_);
    wbMain_->setAccessibleName(QStringLiteral("信息页"));
    pnlMain1_->layout()->addWidget(wbMain_);
    layout->addWidget(pnlMain1_);

    pnlMain2_ = place("pnlMain2", QStringLiteral("企业名录"), right);
    grdCompany_ = new CompanyGrid(pnlMain2_);
    grdCompany_->setFixedHeight(kCompanyGridHeight);
    pnlMain2_->layout()->addWidget(grdCompany_);
    wbCompanyList_ = new BrowserPane(QStringLiteral("wbCompanyList"), pnlMain2_);
    wbCompanyList_->setAccessibleName(QStringLiteral("名录说明"));
    pnlMain2_->layout()->addWidget(wbCompanyList_);
    // The company grid keeps 240 pixels and the information browser below it takes the rest.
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

void TfrmSearchCompany::ChooseSite() {
    // A catalogue that cannot be read has been reported; the field and the page stay.
    const std::optional<QString> name = SelectWebSite(this);
    if (!name)
        return;
    edtWWW_->setText(*name);
    // The page is reopened from CurrentSite() rather than from the chosen name; the field only
    // shows that name.
    wbSearch_->openSitePage(CurrentSite().html);
}

void TfrmSearchCompany::bbSearchClick() {
    builder_->start();
}

void TfrmSearchCompany::endBuilding() {
    MyProgress1_->stop();
    MyProgress1_->hide();
    bbSearch_->setEnabled(true);
}

int TfrmSearchCompany::ShowTaskRunTip(const TSearchTask& task) {
    return RunTaskRunTip(*this, task);
}

Result<void> TfrmSearchCompany::AddTask(const TSearchTask& task) {
    return control_->AddTask(task);
}

void TfrmSearchCompany::StartAddedTask() {
    // Acts on the grid's current row; when searchIdAt gives no id for it, nothing happens.
    const int row = grdTask_->currentRow();
    const std::optional<int> id = taskModel_->searchIdAt(row);
    if (!id)
        return;
    // The task tab is shown first, so the right pane switches to the company list before the run
    // is toggled.
    pgcTask_->setCurrentIndex(TaskPage);
    control_->ToggleTask(*id, row);
}

}  // namespace corpgather
