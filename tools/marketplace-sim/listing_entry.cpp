/*
 * Writes one company's listing entry into the page writer, chaining fixed markup through markup()
 * with the company's text through value(). The optional trust icon sits between the title link and
 * the info block.
 */
#include "listing_entry.h"

namespace marketsim {

// position numbers the entry's id attribute (offer1, offer2, …) as the caller counts it.
void WriteListingEntry(GbkPageWriter& page, const Company& company, int position, bool trustIcon) {
    const std::string& member = company.memberId;
    page.markup("<li class=\"offer paGetId\" id=\"offer")
        .markup(std::to_string(position))
        .markup("\">\n<div class=\"list-item-left\"><a href=\"")
        .markup(company.sourceUrl)
        .markup("\" class=\"list-item-img\"><img src=\"/img/company/")
        .markup(member)
        .markup(
            ".jpg\" alt=\"\" /></a></div>\n<div class=\"list-item-detail\">\n"
            "<div class=\"list-item-title\"><a class=\"Title\" gotoDetail=\"2\" href=\"")
        .markup(company.sourceUrl)
        .markup("\" target=\"_blank\" title=\"")
        .value(company.name)
        .markup("\" offer-stat=\"com\">")
        .value(company.name)
        .markup("</a>\n");
    if (trustIcon) {
        page.markup("<a class=\"sw-ui-icon-tp\" href=\"/trust/")
            .markup(member)
            .markup(".html\" target=\"_blank\" title=\"诚信通会员\"></a>");
    }
    // The contact link falls back to the source URL when the company has no contact page. The
    // entry then ends with the inquiry link, whose memberid closes it before entryGap.
    page.markup("</div>\n<div class=\"list-item-info\" companyId=\"")
        .markup(member)
        .markup("\">\n<p>主营产品：")
        .value(company.fact("主营产品"))
        .markup("</p>\n<p>所在地区：")
        .value(company.fact("省份"))
        .markup(" ")
        .value(company.fact("城市"))
        .markup("</p>\n<p>经营模式：")
        .value(company.fact("经营模式"))
        .markup(
            "</p>\n</div>\n</div>\n<div class=\"list-item-right\">"
            "<a class=\"contact\" href=\"")
        .markup(company.contactPageUrl.empty() ? company.sourceUrl : company.contactPageUrl)
        .markup(
            "\" target=\"_blank\">联系方式</a></div>\n"
            "<a href=\"#nogo\" title=\"将您的询价单发送给该供应商\" memberid=\"")
        .markup(member)
        .markup("\">发询价</a></li>\n")
        .entryGap();
}

}  // namespace marketsim
