/*
 * Walks a task's result pages and the pages of the companies they list, with up to the plan's
 * concurrency of companies in flight, and hands the outcomes back one step at a time in listing
 * order. Listing pages are fetched one at a time into a queue of slots; each slot yields a taken
 * step, its companies' records in entry order, then a done step. Members already stored or seen
 * before are passed over.
 */
#include "run/listing_walk.h"

#include "pages/listing_entries.h"
#include "text/event_log.h"
#include "text/gbk.h"
#include "text/text_markers.h"
#include "text/url_params.h"

namespace corpgather {
namespace {

constexpr char kPageKey[] = "beginPage=";

WalkStep stepOf(WalkStep::Kind kind, long long page = 0) {
    WalkStep step;
    step.kind = kind;
    step.page = page;
    return step;
}

}  // namespace

ListingWalk::ListingWalk(WalkPlan plan, RunRequests& requests, RequestOptions& options)
    : plan_(std::move(plan)),
      requests_(requests),
      options_(options),
      claimed_(plan_.storedMembers),
      nextPage_(pageFrom(plan_.firstPage)) {}

// The first page from `page` on that is still to be fetched: pages before startPage are passed
// over unless recorded as failed. With startPage 10 and failed pages 4 and 7, 4 gives 4, 5 gives 7
// and 8 gives 10; a result past lastPage means no page is left.
long long ListingWalk::pageFrom(long long page) const {
    while (page <= plan_.lastPage && page < plan_.startPage && !plan_.failedListings.count(page))
        ++page;
    return page;
}

WalkStep ListingWalk::next() {
    while (true) {
        if (requests_.stopRequested())
            return stepOf(WalkStep::Stopped);
        // While requests_ does not let work go on, finished requests are only settled: nothing is
        // handed out or begun.
        if (requests_.mayGoOn()) {
            if (std::optional<WalkStep> step = ready())
                return std::move(*step);
            // Companies without pages are done as they begin.
            beginWork();
            if (std::optional<WalkStep> step = ready())
                return std::move(*step);
            // beginWork adds a page whenever one is left, so an empty queue here means every page
            // is handed out.
            if (pages_.empty())
                return stepOf(WalkStep::End);
        }
        for (RunRequests::Settled& settled : requests_.step())
            settle(std::move(settled));
    }
}

std::optional<WalkStep> ListingWalk::ready() {
    while (!pages_.empty()) {
        // Only the front slot is looked at, so steps come out in page order however the fetches
        // finish.
        PageSlot& slot = pages_.front();
        switch (slot.kind) {
            case PageSlot::Fetching:
                return std::nullopt;
            case PageSlot::Ignored:
                pages_.pop_front();
                continue;
            case PageSlot::Failed: {
                WalkStep step = stepOf(WalkStep::ListingFailed, slot.page);
                step.address = std::move(slot.address);
                step.attempts = slot.attempts;
                step.error = std::move(slot.error);
                pages_.pop_front();
                return step;
            }
            case PageSlot::Listing:
                break;
        }
        if (!slot.opened) {
            slot.opened = true;
            return stepOf(WalkStep::ListingTaken, slot.page);
        }
        // The earliest company not handed over holds back the rest, even when later ones are done.
        if (slot.handed < slot.companies.size()) {
            CompanySlot& company = slot.companies[slot.handed];
            if (!company.done)
                return std::nullopt;
            ++slot.handed;
            WalkStep step = stepOf(WalkStep::Company, slot.page);
            step.record = std::move(company.job.record());
            step.failed = std::move(company.job.outcome().failed);
            return step;
        }
        const long long page = slot.page;
        pages_.pop_front();
        return stepOf(WalkStep::ListingDone, page);
    }
    return std::nullopt;
}

void ListingWalk::beginWork() {
    // Companies begin in page order; a page still being fetched, or one whose companies have not
    // all begun, holds back every page after it.
    for (PageSlot& slot : pages_) {
        if (slot.kind == PageSlot::Fetching)
            return;
        while (slot.begun < slot.companies.size() && fetching_ < plan_.concurrency)
            begin(slot.companies[slot.begun++]);
        if (slot.begun < slot.companies.size())
            return;
    }
    // The first page, or the one after the current page once its companies have all begun and
    // a place is free for the next page's first.
    if (nextPage_ > plan_.lastPage)
        return;
    // A page is added only with the queue empty, or with one page and a free place; since no slot
    // is Fetching here, at most one listing fetch is in flight and it is always the back slot.
    if (!pages_.empty() && (pages_.size() > 1 || fetching_ >= plan_.concurrency))
        return;
    PageSlot& slot = pages_.emplace_back();
    slot.page = nextPage_;
    slot.address = *SetUrlParamInt(plan_.url, kPageKey, static_cast<int>(nextPage_));
    // Orders rise along the listing: this page comes after the companies of earlier pages and
    // before its own companies.
    listingTicket_ = requests_.add(slot.address, options_, ++lastOrder_);
    nextPage_ = pageFrom(nextPage_ + 1);
}

void ListingWalk::begin(CompanySlot& company) {
    // A company with no page to fetch is done at once and takes no place among the concurrency.
    if (!company.job.next()) {
        company.done = true;
        return;
    }
    ++fetching_;
    request(company);
}

void ListingWalk::request(CompanySlot& company) {
    const CompanyPagesJob::Request& page = *company.job.next();
    companyTickets_[requests_.add(page.url, OptionsFor(page, options_), company.order)] = &company;
}

void ListingWalk::settle(RunRequests::Settled settled) {
    // The listing ticket always belongs to the back slot, as beginWork adds a page only when no
    // listing fetch is in flight.
    if (listingTicket_ && settled.ticket == *listingTicket_) {
        listingTicket_.reset();
        takeListing(pages_.back(), std::move(settled.page));
        return;
    }
    const auto found = companyTickets_.find(settled.ticket);
    if (found == companyTickets_.end())
        return;
    CompanySlot& company = *found->second;
    companyTickets_.erase(found);
    // A stop cut the company off: next() says so before it could be handed over.
    if (settled.page.aborted)
        return;
    company.job.take(std::move(settled.page));
    // A company keeps its place among the concurrency through all its pages and frees it after its
    // last is read.
    if (company.job.next()) {
        request(company);
    } else {
        company.done = true;
        --fetching_;
    }
}

void ListingWalk::takeListing(PageSlot& slot, PageFetch fetched) {
    // Ignored unless set otherwise below: ready() drops such a page, aborted or gone through
    // already, without a step.
    slot.kind = PageSlot::Ignored;
    if (fetched.aborted)
        return;
    // A page an earlier run went through yields no entries and is not counted again: counting
    // it twice would mark the next page done before it is.
    if (slot.page <= plan_.pagesDone && !plan_.failedListings.count(slot.page))
        return;
    // A failure other than a page gone for good becomes a ListingFailed step for recording.
    if (!fetched.ok && !fetched.gone) {
        slot.kind = PageSlot::Failed;
        slot.attempts = fetched.attempts;
        slot.error = std::move(fetched.error);
        return;
    }
    // A page gone for good (404, 410) is taken as it is: it has no entries, now or later.
    if (fetched.ok) {
        if (const std::string_view fault = ListingPageFault(fetched.body); !fault.empty()) {
            WriteLog("任务 " + std::to_string(plan_.searchId) + " 的第 " +
                     std::to_string(slot.page) + " 页不是结果列表（" + std::string(fault) + "）：" +
                     slot.address);
            slot.kind = PageSlot::Failed;
            slot.attempts = fetched.attempts;
            slot.error = std::string(fault);
            return;
        }
    }
    slot.kind = PageSlot::Listing;
    std::string skipped;
    std::string_view listText = fetched.body;
    // Only the start page passes over the infoNum entries an earlier run stored, and only when
    // skipInfoNum holds: with infoNum 12 its first 12 entries are skipped.
    if (plan_.skipInfoNum && slot.page == plan_.startPage) {
        skipped = SkipListEntries(fetched.body, EntryMark(), InquiryMark(),
                                  static_cast<int>(plan_.infoNum));
        listText = skipped;
    }
    std::vector<CompanyRecord> records;
    ListingCursor cursor(listText);
    for (ListingEntry entry; cursor.next(entry);) {
        CompanyRecord record;
        record.searchId = plan_.searchId;
        record[CompanyColumn::MemberId] = GbkToUtf8(entry.memberId);
        record[CompanyColumn::CompanyName] = GbkToUtf8(entry.companyName);
        record[CompanyColumn::SourceUrl] = GbkToUtf8(entry.sourceUrl);
        // A resumed run passes over the companies an earlier run already stored, and a company
        // listed twice is taken once.
        const std::string& member = record[CompanyColumn::MemberId];
        // An entry without a member id is never checked against claimed_, so every such entry is
        // kept.
        if (!member.empty() && !claimed_.insert(member).second)
            continue;
        records.push_back(std::move(record));
    }
    slot.companies.reserve(records.size());
    for (CompanyRecord& record : records)
        slot.companies.push_back({CompanyPagesJob(std::move(record), plan_.hosts), ++lastOrder_});
}

}  // namespace corpgather
