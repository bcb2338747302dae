/*
 * Wraps a TransferSet for one blocking fetch at a time. get() starts a transfer and calls wait()
 * in hour-long slices until its own id comes back, dropping results with any other id. abort() and
 * isAborted() pass straight through.
 */
#include "fetch/web_client.h"

namespace corpgather {

WebClient::WebClient() : transfers_(std::make_unique<TransferSet>()) {}

WebClient::~WebClient() = default;

FetchResult WebClient::get(const std::string& url, const RequestOptions& options) {
    const TransferSet::Id id = transfers_->start(url, options);
    while (true) {
        for (TransferSet::Ended& ended : transfers_->wait(std::chrono::hours(1))) {
            if (ended.id == id)
                return std::move(ended.result);
        }
    }
}

void WebClient::abort() {
    transfers_->abort();
}

bool WebClient::isAborted() const {
    return transfers_->isAborted();
}

}  // namespace corpgather
