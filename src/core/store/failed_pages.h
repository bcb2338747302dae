#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// Table FailedPage: the pages of a task that a run could not get after all its tries, kept
// until a later run gets them. A task is finished only when none of its pages is left here.
namespace corpgather {

enum class PageKind { Listing, Contact, Profile };

// "listing", "contact", "profile": the texts of column Kind.
std::string_view PageKindName(PageKind kind);

struct FailedPage {
    PageKind kind = PageKind::Listing;
    std::string url;
    long long pageNo = 0;   // a listing page's number; 0 for company pages
    std::string memberId;   // a company page's member; empty for listing pages
    int attempts = 0;       // the tries of every run so far
    std::string lastError;  // why the last try failed
    std::string failedAt;   // local time of the last failure, "yyyy-mm-dd hh:mm:ss"
};

// Records that the task's page failed now after `page.attempts` tries: a new row, or for a
// page failed before, its tries added and its error and time replaced. failedAt is set here.
Result<void> RecordFailedPage(int searchId, const FailedPage& page);

// The task's failed pages: listing pages by number, then company pages as they were recorded.
Result<std::vector<FailedPage>> ListFailedPages(int searchId);

// How many of the task's pages are failed: what "N pages failed" says, in the task list
// (its column or tooltip) and at the end of a run.
Result<long long> CountFailedPages(int searchId);
// The same for every task that has failed pages, by SearchID; tasks without any are left out.
Result<std::map<int, long long>> CountFailedPagesByTask();

// The listing page was taken completely: its failure, if any, is forgotten and, when
// `countPage`, the task's Page advances by one. Both happen or neither, so a page is never
// counted as gone through while it is still recorded as failed.
Result<void> MarkListingPageTaken(int searchId, long long pageNo, bool countPage);

// Forgets the failed company pages of a member the task has no stored row for: the run that
// walks the member's listing page again takes it as a new company.
Result<void> ForgetFailedCompanyPages(int searchId, const std::string& memberId);

}  // namespace corpgather
