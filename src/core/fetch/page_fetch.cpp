/*
 * Blocks on one WebClient::get; the body is moved out on success, so a fetched empty page and a
 * failed fetch both come back as empty text.
 */
#include "fetch/page_fetch.h"

#include "text/event_log.h"

namespace corpgather {

std::string FetchPageOrLog(WebClient& client, const std::string& url,
                           const RequestOptions& options) {
    FetchResult result = client.get(url, options);
    if (result.ok)
        return std::move(result.body);
    if (!result.aborted)
        WriteLog("页面获取失败（" + result.error + "）：" + url);
    return {};
}

}  // namespace corpgather
