#pragma once

#include <chrono>
#include <cstddef>

namespace corpgather {

// What one request sends and what it may take. Each fetch is given its own: nothing of one
// request stays in force for the next.
struct RequestOptions {
    static constexpr std::size_t kDefaultMaxBodyBytes = 16u << 20;

    // The headers the marketplace's company profile pages are requested with: a form content
    // type, GBK as the accepted charset and a browser's user agent. Without them the request
    // carries no user agent and no extra header.
    bool profileHeaders = false;
    // The fetch fails when no data arrived for this long (at least one second); connecting may
    // take as long.
    std::chrono::seconds readTimeout{60};
    // The fetch fails when the body grows beyond this many bytes.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

}  // namespace corpgather
