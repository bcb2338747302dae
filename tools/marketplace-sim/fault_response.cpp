/*
 * Writes the HTTP answer for a simulated page, either plainly or spoiled by one fault action.
 * ServeWithFault switches on the action kind. status and login replace the page with a GBK error
 * or login page, and reset aborts the socket. truncate, drip and oversize give httplib a content
 * provider whose lambda holds the page and the in-flight token until httplib is done with it. hang
 * waits inside the handler, polling the stop signal and the peer, before serving the page.
 * latency, badGbk and nul fall through to the plain page here.
 */
#include "fault_response.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include <httplib.h>

#include "connection_socket.h"
#include "page_writer.h"

namespace marketsim {

namespace {

using std::chrono::milliseconds;

// kDripChunk is the most bytes one drip callback writes. kFillerBlock is the least size of the
// shared oversize filler buffer.
constexpr std::size_t kDripChunk = 1024;
constexpr std::size_t kFillerBlock = 64 * 1024;

// Fractions are truncated, so 1.9 becomes 1 ms.
milliseconds Millis(double value) {
    return milliseconds(static_cast<long long>(value));
}

// The page title is the status number. Retry-After is sent only when the rule gave one, in whole
// seconds truncated from the value.
void ServeStatus(int status, std::optional<double> retryAfter, httplib::Response& response) {
    GbkPageWriter page;
    page.markup("<html><head><title>")
        .markup(std::to_string(status))
        .markup("</title></head><body><h1>服务器繁忙，请稍后再试。</h1></body></html>\n");
    response.status = status;
    if (retryAfter)
        response.set_header("Retry-After", std::to_string(static_cast<long long>(*retryAfter)));
    response.set_content(page.take(), kPageContentType);
}

// What a marketplace shows a client it no longer trusts: a page that answers 200 and is no
// page of the site, here a login form.
void ServeLogin(httplib::Response& response) {
    GbkPageWriter page;
    page.markup(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"
        "<title>会员登录</title></head><body><form id=\"login\" action=\"/member/signin.htm\" "
        "method=\"post\"><p>您的访问过于频繁，请登录后继续。</p>"
        "<input type=\"text\" name=\"loginId\" /><input type=\"password\" name=\"password\" />"
        "<button type=\"submit\">登录</button></form></body></html>\n");
    // The 200 status means only the page content shows that this is not a page of the site.
    response.status = 200;
    response.set_content(page.take(), kPageContentType);
}

// Content-Length says the whole page, half of it is sent, then the connection closes.
void ServeTruncated(std::shared_ptr<const SimPage> page, httplib::Response& response,
                    InFlightToken token) {
    // Content-Length announces the full size. The provider writes size/2 bytes (a 1001-byte page
    // sends 500) and returns false, so httplib stops writing with the body short. The captured
    // token keeps the request counted in flight until the provider is released.
    response.status = page->status;
    const std::size_t size = page->body.size();
    response.set_content_provider(size, kPageContentType,
                                  [page, token](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      sink.write(page->body.data(), page->body.size() / 2);
                                      return false;
                                  });
}

void ServeDripping(std::shared_ptr<const SimPage> page, milliseconds gap,
                   httplib::Response& response, StopSignal& stop, InFlightToken token) {
    // Each call writes at most 1 KiB from the given offset, and every call after the first waits
    // gap first. A 10,000-byte page therefore takes 10 writes and 9 waits. A false from sleepFor
    // ends the body early. stop is captured by reference and must outlive the response.
    response.status = page->status;
    response.set_content_provider(
        page->body.size(), kPageContentType,
        [page, gap, &stop, token](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset > 0 && !stop.sleepFor(gap))
                return false;
            return sink.write(page->body.data() + offset, std::min(length, kDripChunk));
        });
}

// A chunked body with no Content-Length: the page, then filler up to the size.
void ServeOversize(std::shared_ptr<const SimPage> page, std::size_t size,
                   httplib::Response& response, StopSignal& stop, InFlightToken token) {
    // The filler line is appended until the buffer holds at least 64 KiB. It is built once and
    // shared by every call of the provider.
    response.status = page->status;
    auto filler = std::make_shared<std::string>();
    while (filler->size() < kFillerBlock)
        filler->append("<p class=\"pad\">                </p>\n");
    response.set_chunked_content_provider(
        kPageContentType,
        [page, size, filler, &stop, token](std::size_t offset, httplib::DataSink& sink) {
            // The first call writes the whole page. Later calls write filler until the offset
            // reaches size, and the last write is clipped so the body ends at exactly size bytes.
            // With the default 17 MiB that is 17,825,792 bytes. A page already larger than size is
            // followed by no filler.
            if (stop.raised())
                return false;
            if (offset == 0)
                return sink.write(page->body.data(), page->body.size());
            if (offset >= size) {
                sink.done();
                return true;
            }
            return sink.write(filler->data(), std::min(filler->size(), size - offset));
        });
}

// Sends nothing until the time is up; gives up when the client leaves or the server stops.
void ServeHanging(std::shared_ptr<const SimPage> page, milliseconds duration,
                  const httplib::Request& request, httplib::Response& response, StopSignal& stop) {
    // A negative socket means none was found; then only the stop signal or the deadline ends the
    // wait. The loop polls every 50 ms. When stopped or when the peer is gone, the connection is
    // aborted and nothing is served. Otherwise the page is served once the time is up (3600 s by
    // default).
    const int socket = ConnectionSocket(request);
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        if (stop.raised() || (socket >= 0 && PeerGone(socket))) {
            if (socket >= 0)
                AbortConnection(socket);
            return;
        }
        stop.sleepFor(milliseconds(50));
    }
    ServePage(*page, response);
}

}  // namespace

void ServePage(const SimPage& page, httplib::Response& response) {
    response.status = page.status;
    response.set_content(page.body, kPageContentType);
}

// param is read per kind: status is an HTTP code, drip is milliseconds, hang is seconds
// (multiplied by 1000), and oversize is MiB (multiplied by 1024 * 1024).
void ServeWithFault(const FaultAction& action, std::shared_ptr<const SimPage> page,
                    const httplib::Request& request, httplib::Response& response, StopSignal& stop,
                    InFlightToken token) {
    switch (action.kind) {
        case FaultKind::status:
            ServeStatus(static_cast<int>(action.param), action.retryAfter, response);
            return;
        case FaultKind::login:
            ServeLogin(response);
            return;
        case FaultKind::reset:
            // The 500 is set on the response whether or not a socket was found to abort.
            if (const int socket = ConnectionSocket(request); socket >= 0)
                AbortConnection(socket);
            response.status = 500;
            return;
        case FaultKind::truncate:
            ServeTruncated(std::move(page), response, std::move(token));
            return;
        case FaultKind::drip:
            ServeDripping(std::move(page), Millis(action.param), response, stop, std::move(token));
            return;
        case FaultKind::hang:
            ServeHanging(std::move(page), Millis(action.param * 1000), request, response, stop);
            return;
        case FaultKind::oversize:
            ServeOversize(std::move(page), static_cast<std::size_t>(action.param * 1024 * 1024),
                          response, stop, std::move(token));
            return;
        // These kinds are not applied here and get the plain page.
        case FaultKind::latency:
        case FaultKind::badGbk:
        case FaultKind::nul:
            break;
    }
    ServePage(*page, response);
}

}  // namespace marketsim
