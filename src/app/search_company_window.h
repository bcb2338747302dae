#pragma once

#include <QWidget>

#include "base/result.h"

class QPushButton;
class QTabWidget;

namespace corpgather {

class BrowserPane;
class CircularProgress;
class CompanyGrid;
class CompanyListModel;
class RunRegistry;
class RunReports;
class SearchBrowser;
class SearchTaskBuilder;
class SiteField;
class TaskControl;
class TaskGrid;
class TaskListModel;
struct TSearchTask;

// The search window, an MDI child of the main window; at most one is open. On the left the
// page control: the search page, a hidden page, the task list. On the right either the upper
// panel (the information browser) while the search page shows, or the lower panel (the company
// list over its information browser) while the task list shows.
//
// The search page shows the current site's page in the search browser; "开始搜索" turns the
// listing the user has narrowed to there into a task description (SearchTaskBuilder) and hands
// it to the task-adding dialog. The site field above the browser opens the site chooser.
//
// Opening loads the browsers' pages, purges the deleted tasks, then sets up both lists;
// closing ends every run first.
class TfrmSearchCompany final : public QWidget {
    Q_OBJECT

public:
    enum Page { SearchPage = 0, SimpleSearchPage = 1, TaskPage = 2 };

    TfrmSearchCompany(RunRegistry& runs, RunReports& reports, QWidget* parent = nullptr);
    ~TfrmSearchCompany() override;

    // The task-adding dialog for a task description, shown modally; 1 when a task was added.
    int ShowTaskRunTip(const TSearchTask& task);

    // What the task-adding dialog does to this window.
    Result<void> AddTask(const TSearchTask& task);
    void StartAddedTask();

    TaskControl& tasks() { return *control_; }
    TaskGrid& taskGrid() { return *grdTask_; }
    CompanyGrid& companyGrid() { return *grdCompany_; }
    QTabWidget& pages() { return *pgcTask_; }
    SearchBrowser& searchBrowser() { return *wbSearch_; }

private:
    void buildLeftPane();
    QWidget* buildSearchPage();
    void buildRightPane();
    void Tab01Show();
    void Tab03Show();
    // The ellipsis button of the site field, Enter in it and a double click on it.
    void ChooseSite();
    void bbSearchClick();
    void endBuilding();

    QTabWidget* pgcTask_;
    SiteField* edtWWW_;
    SearchBrowser* wbSearch_;
    QPushButton* bbSearch_;
    CircularProgress* MyProgress1_;
    SearchTaskBuilder* builder_;
    TaskGrid* grdTask_;
    TaskListModel* taskModel_;
    CompanyGrid* grdCompany_;
    CompanyListModel* companyModel_;
    QWidget* pnlMain1_;
    BrowserPane* wbMain_;
    QWidget* pnlMain2_;
    BrowserPane* wbCompanyList_;
    TaskControl* control_;
};

}  // namespace corpgather
