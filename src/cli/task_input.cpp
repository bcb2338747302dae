/*
 * Helpers for listing addresses: the task name from the keywords parameter, an address whose
 * trailing page number is closed by "&", and the reason, if any, why a page range leaves a run
 * nothing to fetch. They work on the address text directly, so the raw bytes of the query stay as
 * written.
 */
#include "task_input.h"

#include <algorithm>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "text/gbk.h"

namespace corpgather::cli {
namespace {

constexpr std::string_view kPageKey = "beginPage=";

// The raw value of `name` in the address's query, as written; nothing when it is missing.
std::optional<std::string_view> queryValue(std::string_view url, std::string_view name) {
    const size_t question = url.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    std::string_view query = url.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view item = query.substr(0, end);
        // The length test keeps item[name.size()] in range and, with the '=' check, matches the
        // exact name: in "a?x=1&keywords=ab#f" only keywords=ab matches, giving "ab".
        if (item.size() > name.size() && item.substr(0, name.size()) == name &&
            item[name.size()] == '=')
            return item.substr(name.size() + 1);
        // On the last item end equals the size, so the whole rest is removed and the loop ends.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return std::nullopt;
}

}  // namespace

std::string TaskNameFromUrl(const std::string& url) {
    const std::optional<std::string_view> raw = queryValue(url, "keywords");
    if (!raw)
        return {};
    QByteArray value(raw->data(), static_cast<qsizetype>(raw->size()));
    // Plus signs become spaces before percent-decoding, so an encoded %2B stays a plus.
    value.replace('+', ' ');
    const QByteArray bytes = QByteArray::fromPercentEncoding(value);
    // Bytes of 0x80 or above before decoding mean the words were typed unencoded and are read as
    // UTF-8; otherwise the decoded bytes are read as GBK.
    const bool typed = std::any_of(raw->begin(), raw->end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (typed)
        return QString::fromUtf8(bytes).toStdString();
    return GbkToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::string WalkableUrl(const std::string& url) {
    const size_t key = url.find(kPageKey);
    if (key == std::string::npos)
        return url;
    const std::string_view number = std::string_view(url).substr(key + kPageKey.size());
    const bool digitsToTheEnd =
        !number.empty() &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "…&beginPage=12" becomes "…&beginPage=12&", while "beginPage=12&n=y" or an empty value stays
    // as it is; only the first beginPage= counts.
    return digitsToTheEnd ? url + "&" : url;
}

std::optional<std::string> WhyNothingToWalk(int beginPage, long long totalPage,
                                            const std::string& source) {
    if (beginPage < 1) {
        return "the address's page number (beginPage=" + std::to_string(beginPage) +
               ") is no page: pages count from 1";
    }
    // A beginPage of 3 with a last page of 2 gives a reason that names `source`; equal values
    // pass.
    if (totalPage < beginPage) {
        return source + " " + std::to_string(totalPage) +
               " is before the address's first page (beginPage=" + std::to_string(beginPage) +
               "): a run would fetch nothing";
    }
    return std::nullopt;
}

}  // namespace corpgather::cli
