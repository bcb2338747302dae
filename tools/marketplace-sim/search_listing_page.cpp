/*
 * Renders one search result page into a GbkPageWriter: the head with its search form, the count,
 * the filter rows, one entry per given company, the pager and the footer, in that order. Links
 * come from SearchTarget applied to the current query. Each filter link therefore keeps the other
 * filters and returns to page 1, and each pager link keeps every filter and changes only the page.
 * The companies, total and page count are used as the caller passes them.
 */
#include "search_listing_page.h"

#include <algorithm>
#include <string_view>

#include "company_facts.h"
#include "listing_entry.h"

namespace marketsim {

namespace {

// Replaces the four characters that break HTML text or an attribute value. In a SearchTarget, the
// only one of them left outside percent escapes is '&', which becomes &amp;.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The title falls back to 全部公司 when there are no keywords, and the form's keywords box is refilled
// with the query's keywords.
void WriteHead(GbkPageWriter& page, const SearchQuery& query) {
    page.markup(
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n<title>")
        .markup(Escaped(query.keywords.empty() ? "全部公司" : query.keywords))
        .markup(
            " - 公司搜索结果</title>\n<style type=\"text/css\">\n"
            "body { font: 12px sans-serif; margin: 6px; }\n"
            ".sm-filter dl { margin: 2px 0; } .sm-filter dt { display: inline; color: #666; }\n"
            ".sm-filter dd { display: inline; margin: 0 0 0 4px; }\n"
            ".sm-filter a, .page-nav a { margin-right: 6px; }\n"
            "a.current { font-weight: bold; color: #000; text-decoration: none; }\n"
            "ul.list { padding: 0; list-style: none; } li.offer { margin: 6px 0; }\n"
            "</style>\n</head>\n<body>\n"
            "<div id=\"header\"><form id=\"search-form\" action=\"")
        .markup(kSearchPath)
        .markup("\" method=\"get\"><input type=\"text\" name=\"keywords\" value=\"")
        .markup(Escaped(query.keywords))
        .markup("\" />");
    // The three filters go along as hidden fields, so a new keyword search keeps them. The hidden
    // beginPage of 1 makes that search start from the first page.
    const std::pair<std::string_view, const std::string*> kept[] = {
        {"province", &query.province},
        {"category", &query.category},
        {"memberType", &query.memberType}};
    for (const auto& [name, value] : kept) {
        page.markup("<input type=\"hidden\" name=\"")
            .markup(name)
            .markup("\" value=\"")
            .markup(Escaped(*value))
            .markup("\" />");
    }
    page.markup(
        "<input type=\"hidden\" name=\"beginPage\" value=\"1\" />"
        "<input type=\"hidden\" name=\"n\" value=\"y\" />"
        "<button type=\"submit\">搜 索</button></form></div>\n");
}

void WriteCount(GbkPageWriter& page, long long total) {
    page.markup(
            "<div class=\"sm-navigatebar\"><span class=\"result\">共找到 <em id=\"route_total\">")
        .markup(std::to_string(total))
        .markup("</em> 家相关公司</span></div>\n");
}

// One filter row: "不限" and each value, every link keeping the rest of the query.
void WriteFilter(GbkPageWriter& page, const SearchQuery& query, std::string SearchQuery::*field,
                 std::string_view label, const std::vector<std::string>& values) {
    page.markup("<dl><dt>").markup(label).markup("</dt><dd>");
    // Each link copies the query with this one field replaced through the member pointer. A link
    // is marked current when its value equals the query's, so 不限, the empty value, is current when
    // the filter is unset.
    auto link = [&](const std::string& value, std::string_view text) {
        SearchQuery narrowed = query;
        narrowed.*field = value;
        page.markup("<a href=\"")
            .markup(Escaped(SearchTarget(narrowed, 1)))
            .markup(query.*field == value ? "\" class=\"current\">" : "\">")
            .markup(text)
            .markup("</a>");
    };
    link({}, "不限");
    for (const std::string& value : values)
        link(value, value);
    page.markup("</dd></dl>\n");
}

void WriteFilters(GbkPageWriter& page, const SearchQuery& query) {
    page.markup("<div class=\"sm-filter\">\n");
    WriteFilter(page, query, &SearchQuery::province, "所在地区", Provinces());
    WriteFilter(page, query, &SearchQuery::category, "主营行业", Industries());
    WriteFilter(page, query, &SearchQuery::memberType, "会员类型", {"诚信通会员", "普通会员"});
    page.markup("</div>\n");
}

void WritePager(GbkPageWriter& page, const SearchQuery& query, int pageCount) {
    const int pageNo = query.beginPage;
    auto link = [&](int n, std::string_view attributes, std::string_view text) {
        page.markup("<a href=\"")
            .markup(Escaped(SearchTarget(query, n)))
            .markup("\"")
            .markup(attributes)
            .markup(">")
            .markup(text)
            .markup("</a>\n");
    };
    page.markup("<div class=\"page-nav\">\n");
    // A prev link appears only for pages 2 to pageCount, and a next link only for pages 1 to
    // pageCount − 1. An out-of-range beginPage such as 0 or pageCount + 3 therefore gets neither
    // arrow. The window still clips to 1..pageCount, so page 4 of 9 links pages 2–6.
    if (pageNo > 1 && pageNo <= pageCount)
        link(pageNo - 1, " class=\"prev\"", "上一页");
    for (int n = std::max(1, pageNo - 2); n <= std::min(pageCount, pageNo + 2); ++n)
        link(n, n == pageNo ? " class=\"current\"" : "", std::to_string(n));
    if (pageNo >= 1 && pageNo < pageCount)
        link(pageNo + 1, " class=\"next\"", "下一页");
    // The page count is shown even when it is 0, for a query with no matches.
    page.markup("<span class=\"total\">共<b>")
        .markup(std::to_string(pageCount))
        .markup("</b>页</span></div>\n");
}

}  // namespace

std::string SearchListingPage(const SearchQuery& query, const std::vector<Company>& companies,
                              long long total, int pageCount, Corruption corruption) {
    GbkPageWriter page(corruption);
    WriteHead(page, query);
    WriteCount(page, total);
    WriteFilters(page, query);
    page.markup("<div class=\"sm-company-list\">\n<ul class=\"list\">\n");
    int position = 0;
    // Only companies whose member type is 诚信通会员 get the trust icon, and positions restart at 1 on
    // each page.
    for (const Company& company : companies)
        WriteListingEntry(page, company, ++position, company.memberType == "诚信通会员");
    page.markup("</ul>\n</div>\n");
    WritePager(page, query, pageCount);
    page.markup("<div id=\"footer\"><p>版权所有 商机搜索 模拟站点</p></div>\n</body>\n</html>\n");
    return page.take();
}

}  // namespace marketsim
