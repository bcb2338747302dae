/*
 * Tests the record of pages that failed during collection. RecordFailedPage merges a repeated
 * failure of the same page into one entry, adding its attempts and keeping the last error.
 * ListFailedPages lists listing pages first, by page number, and then company pages.
 * MarkListingPageTaken forgets a listing page's failure and can count the page in the task's Page
 * in one step that fails as a whole. CommitCompanyBatch and FillInCompany store failures together
 * with the rows. Filling in a company keeps values already stored and replaces that member's
 * failures, and OpenDatabase creates the FailedPage table when a file lacks it.
 */
#include "store/failed_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/company_fill_in.h"
#include "store/database.h"
#include "store/task_store.h"
#include "support/test_support.h"

namespace corpgather {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

void addTask(int searchId) {
    ASSERT_TRUE(AddTask({std::to_string(searchId), "0", "2alibaba.cfg", "阿里巴巴",
                         "http://s/?beginPage=1&", "0", "0", "60", "3", "灯具"}));
}

// The URL is built from the page number; the member id and failedAt are left empty, and failedAt
// is checked later once the page is recorded.
FailedPage listingPage(long long pageNo, int attempts, const std::string& error = "HTTP 503") {
    return {PageKind::Listing,
            "http://s/?beginPage=" + std::to_string(pageNo) + "&",
            pageNo,
            {},
            attempts,
            error,
            {}};
}

// Company pages are told apart by member and kind, with page number 0 and a URL built from both.
FailedPage companyPage(PageKind kind, const std::string& member, int attempts) {
    return {kind,     "http://" + member + ".shop/" + std::string(PageKindName(kind)),
            0,        member,
            attempts, "reset",
            {}};
}

// "kind page-or-member attempts" of each failed page, in the order listed.
std::vector<std::string> summary(int searchId) {
    std::vector<std::string> lines;
    const std::vector<FailedPage> pages = ListFailedPages(searchId).value();
    for (const FailedPage& page : pages) {
        lines.push_back(
            std::string(PageKindName(page.kind)) + " " +
            (page.kind == PageKind::Listing ? std::to_string(page.pageNo) : page.memberId) + " " +
            std::to_string(page.attempts));
    }
    return lines;
}

TEST(FailedPagesTest, APageFailingAgainAddsItsTriesAndListingPagesComeFirst) {
    test::TempHome home;
    addTask(1);
    addTask(2);
    ASSERT_TRUE(test::Succeeded(RecordFailedPage(1, listingPage(3, 3))));
    ASSERT_TRUE(test::Succeeded(RecordFailedPage(1, companyPage(PageKind::Contact, "m1", 3))));
    ASSERT_TRUE(test::Succeeded(RecordFailedPage(1, listingPage(1, 3))));
    ASSERT_TRUE(test::Succeeded(RecordFailedPage(1, listingPage(3, 2, "no entries"))));
    ASSERT_TRUE(test::Succeeded(RecordFailedPage(2, listingPage(1, 1))));

    // Listing page 3 failed twice, so it is one entry with 3 + 2 = 5 attempts. Task 2's failure
    // stays apart, and listing pages come first in page order.
    EXPECT_THAT(summary(1), ElementsAre("listing 1 3", "listing 3 5", "contact m1 3"));
    const FailedPage third = ListFailedPages(1).value()[1];
    // The later failure's error replaces the earlier one.
    EXPECT_EQ(third.lastError, "no entries");
    EXPECT_EQ(third.failedAt.size(), 19u);  // yyyy-mm-dd hh:mm:ss
    EXPECT_EQ(CountFailedPages(1), 3);
    EXPECT_EQ(CountFailedPages(3), 0);
    // The per-task counts include only tasks that have failed pages.
    EXPECT_EQ(CountFailedPagesByTask(), (std::map<int, long long>{{1, 3}, {2, 1}}));
}

TEST(FailedPagesTest, ATakenListingPageIsForgottenAndCountedOnlyWhenAsked) {
    test::TempHome home;
    addTask(1);
    for (const long long page : {1, 2, 3})
        ASSERT_TRUE(RecordFailedPage(1, listingPage(page, 3)));

    ASSERT_TRUE(test::Succeeded(MarkListingPageTaken(1, 1, true)));
    EXPECT_EQ(ReadTask(1).value()->page, 1);
    // With false, page 3's failure is forgotten but the task's Page stays at 1.
    ASSERT_TRUE(test::Succeeded(MarkListingPageTaken(1, 3, false)));
    EXPECT_EQ(ReadTask(1).value()->page, 1);
    EXPECT_THAT(summary(1), ElementsAre("listing 2 3"));

    // The page is never counted while its failure stays, nor forgotten uncounted.
    ASSERT_TRUE(
        RunSQL("CREATE TRIGGER refuse BEFORE UPDATE OF Page ON SearchTask "
               "BEGIN SELECT RAISE(ABORT, 'no page'); END"));
    // The trigger blocks the Page update, so counting page 2 fails.
    EXPECT_THAT(MarkListingPageTaken(1, 2, true).error(), HasSubstr("no page"));
    // Page 2's failure is still there, so forgetting the failure and counting the page succeed or
    // fail together.
    EXPECT_THAT(summary(1), ElementsAre("listing 2 3"));
    EXPECT_EQ(ReadTask(1).value()->page, 1);
}

TEST(FailedPagesTest, FillingInKeepsStoredValuesAndReplacesTheMembersFailures) {
    test::TempHome home;
    addTask(1);
    std::vector<CompanyRecord> rows(2);
    rows[0][CompanyColumn::MemberId] = "m1";
    rows[0][CompanyColumn::CompanyName] = "甲厂";
    rows[0][CompanyColumn::Phone] = "0574-1";
    rows[1][CompanyColumn::MemberId] = "m2";
    ASSERT_TRUE(test::Succeeded(CommitCompanyBatch(
        1, rows,
        {companyPage(PageKind::Contact, "m1", 3), companyPage(PageKind::Profile, "m1", 2),
         companyPage(PageKind::Contact, "m2", 3)})));

    const std::vector<CompanyRecord> stored = ReadStoredListings(1, {"m1", "m9"}).value();
    // m9 has no stored row, so only m1's record comes back.
    ASSERT_EQ(stored.size(), 1u);
    CompanyRecord record = stored[0];
    EXPECT_EQ(record[CompanyColumn::CompanyName], "甲厂");
    record[CompanyColumn::Contact] = "张三";
    record[CompanyColumn::Introduction] = "做灯";
    ASSERT_TRUE(
        test::Succeeded(FillInCompany(1, record, {companyPage(PageKind::Profile, "m1", 3)})));

    Query row;
    ASSERT_TRUE(OpenSQL(row, "SELECT * FROM Company WHERE 会员帐号='m1'"));
    EXPECT_EQ(row.fieldText("联系人"), "张三");
    EXPECT_EQ(row.fieldText("公司介绍"), "做灯");
    EXPECT_EQ(row.fieldText("电话"), "0574-1");  // not found again: the stored value stays
    EXPECT_EQ(row.fieldText("公司名称"), "甲厂");
    // m1's profile failure is repeated and adds up to 2 + 3 = 5 attempts, while m1's contact
    // failure is dropped because the fill-in did not report it again. m2's failure is not touched.
    EXPECT_THAT(summary(1), ElementsAre("profile m1 5", "contact m2 3"));
    // The fill-in updated m1's row in place rather than adding a third row.
    EXPECT_EQ(CountCompanies(1), 2);
}

TEST(FailedPagesTest, AFileOfAnEarlierVersionGetsTheTableWhenOpened) {
    test::TempHome home;
    addTask(1);
    // With the table dropped, reopening must create it again before failures can be recorded.
    ASSERT_TRUE(RunSQL("DROP TABLE FailedPage"));
    CloseDatabase();
    ASSERT_TRUE(test::Succeeded(OpenDatabase()));
    EXPECT_TRUE(test::Succeeded(RecordFailedPage(1, listingPage(2, 3))));
    EXPECT_EQ(CountFailedPages(1), 1);
}

}  // namespace
}  // namespace corpgather
