#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "run/collect_company_pages.h"
#include "run/run_requests.h"

namespace corpgather {

// The result pages a run walks and what it knows of them before the walk.
struct WalkPlan {
    int searchId = 0;
    std::string url;  // the task's listing address, its page in "beginPage="
    long long firstPage = 0;
    long long startPage = 0;  // pages before it are fetched only when recorded as failed
    long long lastPage = 0;
    long long pagesDone = 0;             // the task's Page: pages up to it were gone through
    std::set<long long> failedListings;  // listing pages recorded as failed by earlier runs
    // The start page passes over its first `infoNum` entries, which an earlier run stored.
    bool skipInfoNum = false;
    long long infoNum = 0;
    std::unordered_set<std::string> storedMembers;  // companies stored before: passed over
    int concurrency = 1;                            // companies whose pages are fetched at once
    MarketplaceHosts hosts;
};

// What the walk hands its run, always in listing order.
struct WalkStep {
    enum Kind {
        ListingFailed,  // page, address, attempts, error: a result page that failed or is none
        ListingTaken,   // page: a result page whose companies follow
        Company,        // record, failed: a company with its pages read
        ListingDone,    // page: every company of the page was handed over
        End,            // the last page is done
        Stopped,        // the run was stopped: nothing more comes
    };
    Kind kind = End;
    long long page = 0;
    std::string address;
    int attempts = 0;
    std::string error;
    CompanyRecord record;
    std::vector<FailedPage> failed;
};

// Walks a task's result pages and fetches their companies' pages, up to `concurrency`
// companies at once, while it hands everything over in listing order: the run stores, counts
// and reports exactly what a walk of one company after the other would give it. The next result
// page is fetched while the companies of the current one are still under way once all of them
// have begun and a place is free, so that places do not idle at the turn of a page.
class ListingWalk final {
public:
    // `options` are the run's request options (see OptionsFor).
    ListingWalk(WalkPlan plan, RunRequests& requests, RequestOptions& options);

    // The next step in listing order, fetching meanwhile. Steps come only while the run may go
    // on (see RunRequests::mayGoOn): a pause or a hold holds them back.
    WalkStep next();

private:
    struct CompanySlot {
        CompanyPagesJob job;
        std::uint64_t order;
        bool done = false;
    };
    struct PageSlot {
        enum Kind { Fetching, Ignored, Failed, Listing };
        long long page;
        std::string address;
        Kind kind = Fetching;
        int attempts = 0;
        std::string error;
        std::vector<CompanySlot> companies;  // filled once, so their addresses hold
        std::size_t begun = 0;
        std::size_t handed = 0;
        bool opened = false;  // ListingTaken handed over
    };

    std::optional<WalkStep> ready();
    void beginWork();
    void begin(CompanySlot& company);
    void request(CompanySlot& company);
    void settle(RunRequests::Settled settled);
    void takeListing(PageSlot& slot, PageFetch fetched);
    // The next page to fetch from `page` on: pages before the start are passed over unless they
    // failed in an earlier run.
    long long pageFrom(long long page) const;

    const WalkPlan plan_;
    RunRequests& requests_;
    RequestOptions& options_;
    std::unordered_set<std::string> claimed_;  // members stored or under way
    std::deque<PageSlot> pages_;               // the current page and at most one ahead
    long long nextPage_;
    std::optional<RunRequests::Ticket> listingTicket_;
    std::unordered_map<RunRequests::Ticket, CompanySlot*> companyTickets_;
    int fetching_ = 0;
    std::uint64_t lastOrder_ = 0;
};

}  // namespace corpgather
