/*
 * Builds the catalogue's plain listing page, writing in order into one GbkPageWriter: a head whose
 * script holds the page number and count, the result count, one entry per company of the requested
 * catalogue page, the pager and the footer. take() returns the finished text.
 */
#include "listing_page.h"

#include <algorithm>

#include "listing_entry.h"
#include "page_writer.h"

namespace marketsim {

namespace {

// pageNo and pageCount are written unchecked into the searchConfig script, so the page reports
// whatever number was asked for.
void WriteHead(GbkPageWriter& page, int pageNo, int pageCount) {
    page.markup(
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
            "<title>公司库 - 供应商搜索结果</title>\n"
            "<link rel=\"stylesheet\" href=\"/css/search/company-list.css\" />\n"
            "<script type=\"text/javascript\">\n"
            "var searchConfig = {pageNo: ")
        .markup(std::to_string(pageNo))
        .markup(", pageCount: ")
        .markup(std::to_string(pageCount))
        .markup(
            ", tab: 'company', showStyle: 'list'};\n"
            "document.domain = document.domain;\n"
            "</script>\n</head>\n<body>\n"
            "<div id=\"header\"><div class=\"logo\"><a href=\"/\">商机搜索</a></div>\n"
            "<form id=\"search-form\" action=\"/company/company_search.htm\" method=\"get\">"
            "<input type=\"text\" name=\"keywords\" value=\"\" />"
            "<button type=\"submit\">搜 索</button></form></div>\n");
}

// total comes from the caller rather than from the catalogue, so the count shown need not match
// the companies on the page.
void WriteCount(GbkPageWriter& page, long long total) {
    page.markup(
            "<div class=\"sm-navigatebar\"><span class=\"result\">共找到 <em id=\"route_total\">")
        .markup(std::to_string(total))
        .markup(
            "</em> 家相关公司</span>\n<ul class=\"filter\"><li>所在地区</li><li>经营模式</li>"
            "<li>诚信通年限</li></ul></div>\n");
}

// A page number past pageCount gets a prev link but no next link, and the window below only
// reaches pageCount.
void WritePager(GbkPageWriter& page, int pageNo, int pageCount) {
    page.markup("<div class=\"page-nav\">\n");
    if (pageNo > 1) {
        page.markup("<a class=\"prev\" href=\"/company/company_search.htm?beginPage=")
            .markup(std::to_string(pageNo - 1))
            .markup("\">上一页</a>\n");
    }
    // Up to five numbered links around the current page, clipped to 1..pageCount: page 1 of 10
    // shows 1–3, page 5 shows 3–7, and page 10 shows 8–10.
    for (int n = std::max(1, pageNo - 2); n <= std::min(pageCount, pageNo + 2); ++n) {
        page.markup("<a href=\"/company/company_search.htm?beginPage=")
            .markup(std::to_string(n))
            .markup(n == pageNo ? "\" class=\"current\">" : "\">")
            .markup(std::to_string(n))
            .markup("</a>\n");
    }
    if (pageNo < pageCount) {
        page.markup("<a class=\"next\" href=\"/company/company_search.htm?beginPage=")
            .markup(std::to_string(pageNo + 1))
            .markup("\">下一页</a>\n");
    }
    // The jump box is prefilled with the current page number.
    page.markup("<span class=\"total\">共<b>")
        .markup(std::to_string(pageCount))
        .markup("</b>页</span> 到第<input type=\"text\" class=\"jump\" value=\"")
        .markup(std::to_string(pageNo))
        .markup("\" />页</div>\n");
}

void WriteFoot(GbkPageWriter& page) {
    page.markup(
        "<div id=\"footer\"><p>版权所有 商机搜索 模拟站点</p></div>\n"
        "<script type=\"text/javascript\">\n"
        "(function () { var items = document.getElementsByTagName('li');\n"
        "  for (var i = 0; i < items.length; i++) { items[i].onmouseover = function () {}; }\n"
        "})();\n</script>\n</body>\n</html>\n");
}

}  // namespace

std::string ListingPage(const CompanyCatalog& catalog, int pageNo, long long total,
                        Corruption corruption) {
    // The page count is the catalogue's configured one, whatever total is shown.
    const int pageCount = catalog.config().pages;
    GbkPageWriter page(corruption);
    WriteHead(page, pageNo, pageCount);
    WriteCount(page, total);
    page.markup("<div class=\"sm-company-list\">\n<ul class=\"list\">\n");
    int position = 0;
    // Every entry gets the trust icon here, and positions restart at 1 on each page.
    for (const Company& company : catalog.page(pageNo))
        WriteListingEntry(page, company, ++position, true);
    page.markup("</ul>\n</div>\n");
    WritePager(page, pageNo, pageCount);
    WriteFoot(page);
    return page.take();
}

}  // namespace marketsim
