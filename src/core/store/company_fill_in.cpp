/*
 * Reads back companies that an earlier run stored for a task and writes the values from their
 * contact and profile pages into those existing rows. ReadStoredListings returns, for each member
 * asked for, the member, name and source address of its first stored row. FillInCompany updates
 * that company's page columns and replaces its failed-page rows in one transaction.
 */
#include "store/company_fill_in.h"

#include "store/database.h"
#include "store/failed_page_rows.h"

namespace corpgather {
namespace {

// The columns the contact and profile pages give: those after the listing values, up to the
// ones the save step sets.
constexpr std::size_t kFirstPageColumn = static_cast<std::size_t>(CompanyColumn::Contact);
constexpr std::size_t kEndPageColumns = static_cast<std::size_t>(CompanyColumn::SearchTime);

const std::string& fillInSql() {
    // Built once, on first use. Column index i binds as ?(i+1), e.g. index 5 gives
    // "col"=COALESCE(NULLIF(?6,''),"col"), so an empty text keeps the stored value. ?1 and ?2 are
    // reused for SearchID and the member, so the numbers do not collide only while
    // kFirstPageColumn is at least 2.
    static const std::string sql = [] {
        std::string assignments;
        for (std::size_t i = kFirstPageColumn; i < kEndPageColumns; ++i) {
            const std::string column = '"' + std::string(CompanyColumnName(i)) + '"';
            if (!assignments.empty())
                assignments += ", ";
            assignments +=
                column + "=COALESCE(NULLIF(?" + std::to_string(i + 1) + ",'')," + column + ")";
        }
        return "UPDATE Company SET " + assignments + " WHERE SearchID=?1 AND \"会员帐号\"=?2";
    }();
    return sql;
}

}  // namespace

Result<std::vector<CompanyRecord>> ReadStoredListings(int searchId,
                                                      const std::set<std::string>& members) {
    std::vector<CompanyRecord> found;
    // With no members it returns an empty list without querying.
    if (members.empty())
        return found;
    Query query;
    // The members are marketplace text: they are compared here rather than put into SQL.
    if (auto opened = OpenQuery(query,
                                "SELECT \"会员帐号\", \"公司名称\", \"源网址\" FROM Company "
                                "WHERE SearchID=" +
                                    std::to_string(searchId) + " ORDER BY ID");
        !opened) {
        return opened.failure();
    }
    // A member stored in several rows yields one record, taken from its lowest ID because of ORDER
    // BY ID.
    std::set<std::string> seen;
    for (; !query.eof(); query.next()) {
        std::string member = query.text(0);
        if (!members.count(member) || !seen.insert(member).second)
            continue;
        CompanyRecord record;
        record.searchId = searchId;
        record[CompanyColumn::MemberId] = std::move(member);
        record[CompanyColumn::CompanyName] = query.text(1);
        record[CompanyColumn::SourceUrl] = query.text(2);
        found.push_back(std::move(record));
    }
    // A read error met during the loop is returned in place of a partial list.
    if (auto read = query.status(); !read)
        return read.failure();
    return found;
}

Result<void> FillInCompany(int searchId, const CompanyRecord& record,
                           const std::vector<FailedPage>& stillFailed) {
    const std::string& member = record[CompanyColumn::MemberId];
    Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    Statement update(fillInSql());
    update.bind(1, static_cast<long long>(searchId));
    update.bind(2, member);
    // Uses the same index-to-parameter numbering as fillInSql, so value i fills ?(i+1).
    for (std::size_t i = kFirstPageColumn; i < kEndPageColumns; ++i)
        update.bind(static_cast<int>(i) + 1, record.values[i]);
    if (auto updated = update.exec(); !updated)
        return updated;
    // The failed-page rows change in the same transaction as the update, so the commit applies
    // both together.
    if (auto replaced = store_detail::ReplaceFailedCompanyPages(searchId, member, stillFailed);
        !replaced) {
        return replaced;
    }
    return transaction.commit();
}

}  // namespace corpgather
