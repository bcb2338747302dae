/*
 * Keeps table FailedPage, one row per failed page of a task, matched by SearchID, Kind and Url,
 * whose tries add up over failures. The store_detail writers run inside a transaction their caller
 * holds, so company rows and the failures of their pages commit together. RecordFailedPage and
 * MarkListingPageTaken open a transaction of their own. The listing and counting functions read
 * the rows back, mapping stored kind names to PageKind.
 */
#include "store/failed_pages.h"

#include <QDateTime>

#include "store/database.h"
#include "store/failed_page_rows.h"
#include "store/task_store.h"

namespace corpgather {
namespace {

// Contact and profile pages belong to one company, so the deletes by member touch only these two
// kinds and leave listing failures alone.
constexpr const char* kCompanyKinds = "Kind IN ('contact','profile')";

std::string now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// Any stored name other than contact or profile, an unknown one included, reads back as a listing
// page.
PageKind kindOf(const std::string& name) {
    if (name == PageKindName(PageKind::Contact))
        return PageKind::Contact;
    if (name == PageKindName(PageKind::Profile))
        return PageKind::Profile;
    return PageKind::Listing;
}

}  // namespace

namespace store_detail {

// A page that failed with attempts 1 and then fails again with attempts 2 ends with Attempts 3,
// the newest error and time, and the latest PageNo and MemberID. A row is inserted with the page's
// own count only when none matches SearchID, Kind and Url.
Result<void> WriteFailedPage(int searchId, const FailedPage& page) {
    const std::string failedAt = now();
    // SQLCipher's SQLite predates UPSERT: an update, and an insert when it found no row.
    Statement update(
        "UPDATE FailedPage SET Attempts=Attempts+?1, LastError=?2, FailedAt=?3, PageNo=?4, "
        "MemberID=?5 WHERE SearchID=?6 AND Kind=?7 AND Url=?8");
    update.bind(1, static_cast<long long>(page.attempts));
    update.bind(2, page.lastError);
    update.bind(3, failedAt);
    update.bind(4, page.pageNo);
    update.bind(5, page.memberId);
    update.bind(6, static_cast<long long>(searchId));
    update.bind(7, PageKindName(page.kind));
    update.bind(8, page.url);
    // A failed update returns its failure, and an update that changed a row is done; only a
    // successful update that changed no row falls through to the insert.
    if (auto updated = update.exec(); !updated || update.changedRows() > 0)
        return updated;
    Statement insert(
        "INSERT INTO FailedPage (SearchID, Kind, Url, PageNo, MemberID, Attempts, LastError, "
        "FailedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, static_cast<long long>(searchId));
    insert.bind(2, PageKindName(page.kind));
    insert.bind(3, page.url);
    insert.bind(4, page.pageNo);
    insert.bind(5, page.memberId);
    insert.bind(6, static_cast<long long>(page.attempts));
    insert.bind(7, page.lastError);
    insert.bind(8, failedAt);
    return insert.exec();
}

Result<void> DeleteFailedCompanyPages(int searchId, const std::string& memberId) {
    Statement remove(std::string("DELETE FROM FailedPage WHERE SearchID=? AND MemberID=? AND ") +
                     kCompanyKinds);
    remove.bind(1, static_cast<long long>(searchId));
    remove.bind(2, memberId);
    return remove.exec();
}

Result<void> ReplaceFailedCompanyPages(int searchId, const std::string& memberId,
                                       const std::vector<FailedPage>& stillFailed) {
    // Each kind is replaced on its own: at most one page per kind is kept, and if stillFailed
    // holds two of a kind, the last one wins.
    for (const PageKind kind : {PageKind::Contact, PageKind::Profile}) {
        const FailedPage* again = nullptr;
        for (const FailedPage& page : stillFailed) {
            if (page.kind == kind)
                again = &page;
        }
        // A page of another address (the company changed its layout) is forgotten too.
        Statement forget(
            "DELETE FROM FailedPage WHERE SearchID=? AND MemberID=? AND Kind=? AND Url<>?");
        forget.bind(1, static_cast<long long>(searchId));
        forget.bind(2, memberId);
        forget.bind(3, PageKindName(kind));
        // When a page is still failing, only its row at the same Url survives the delete, and
        // WriteFailedPage then adds the new tries to it. Without such a page, an empty address is
        // bound instead.
        forget.bind(4, again ? std::string_view(again->url) : std::string_view());
        if (auto forgotten = forget.exec(); !forgotten)
            return forgotten;
        if (!again)
            continue;
        if (auto written = WriteFailedPage(searchId, *again); !written)
            return written;
    }
    return {};
}

}  // namespace store_detail

// Listing breaks out of the switch to the shared return. These names are what the Kind column
// stores and what kindOf maps back.
std::string_view PageKindName(PageKind kind) {
    switch (kind) {
        case PageKind::Listing:
            break;
        case PageKind::Contact:
            return "contact";
        case PageKind::Profile:
            return "profile";
    }
    return "listing";
}

Result<void> RecordFailedPage(int searchId, const FailedPage& page) {
    Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    if (auto written = store_detail::WriteFailedPage(searchId, page); !written)
        return written;
    return transaction.commit();
}

Result<std::vector<FailedPage>> ListFailedPages(int searchId) {
    Query query;
    if (auto opened =
            OpenQuery(query, "SELECT * FROM FailedPage WHERE SearchID=" + std::to_string(searchId) +
                                 " ORDER BY Kind<>'listing', PageNo, ID");
        !opened) {
        return opened.failure();
    }
    std::vector<FailedPage> pages;
    for (; !query.eof(); query.next()) {
        FailedPage page;
        page.kind = kindOf(query.fieldText("Kind"));
        page.url = query.fieldText("Url");
        page.pageNo = query.fieldInt("PageNo");
        page.memberId = query.fieldText("MemberID");
        page.attempts = static_cast<int>(query.fieldInt("Attempts"));
        page.lastError = query.fieldText("LastError");
        page.failedAt = query.fieldText("FailedAt");
        pages.push_back(std::move(page));
    }
    if (auto read = query.status(); !read)
        return read.failure();
    return pages;
}

Result<long long> CountFailedPages(int searchId) {
    Query query;
    if (auto opened = OpenQuery(query, "SELECT COUNT(*) AS Pages FROM FailedPage WHERE SearchID=" +
                                           std::to_string(searchId));
        !opened) {
        return opened.failure();
    }
    // COUNT(*) always yields exactly one row, so the field is read without checking eof; a task
    // with no failures reads 0.
    return query.fieldInt("Pages");
}

Result<std::map<int, long long>> CountFailedPagesByTask() {
    Query query;
    if (auto opened = OpenQuery(
            query, "SELECT SearchID, COUNT(*) AS Pages FROM FailedPage GROUP BY SearchID");
        !opened) {
        return opened.failure();
    }
    std::map<int, long long> counts;
    for (; !query.eof(); query.next())
        counts[static_cast<int>(query.fieldInt("SearchID"))] = query.fieldInt("Pages");
    if (auto read = query.status(); !read)
        return read.failure();
    return counts;
}

// The failure row goes and, with countPage, the page is counted through AddPageDone in the same
// transaction, so both happen or neither does.
Result<void> MarkListingPageTaken(int searchId, long long pageNo, bool countPage) {
    Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    Statement forget("DELETE FROM FailedPage WHERE SearchID=? AND Kind='listing' AND PageNo=?");
    forget.bind(1, static_cast<long long>(searchId));
    forget.bind(2, pageNo);
    if (auto forgotten = forget.exec(); !forgotten)
        return forgotten;
    if (countPage) {
        if (auto counted = AddPageDone(searchId); !counted)
            return counted;
    }
    return transaction.commit();
}

// A single DELETE is atomic by itself, so it opens no transaction; run inside a caller's
// transaction on this thread, it becomes part of that one.
Result<void> ForgetFailedCompanyPages(int searchId, const std::string& memberId) {
    return store_detail::DeleteFailedCompanyPages(searchId, memberId);
}

}  // namespace corpgather
