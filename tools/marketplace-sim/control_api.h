#pragma once

#include <atomic>

#include "company_catalog.h"
#include "fault_rules.h"
#include "host_load.h"
#include "request_log.h"
#include "sim_router.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace marketsim {

// The /__sim/ endpoints, answered on any host with JSON:
//   fault?kind=&param=&match=&times=&rate=&retryafter=
//                                             adds a fault rule
//   reset                                     drops the added rules, the request log and the
//                                             hosts' peaks
//   requests                                  the request log
//   company/<memberId>                        the generated facts of one company, and the
//                                             values a run stores from its pages ("stored")
//   companies?page=N                          the companies of result page N, in listing order
//   listing?url=ADDRESS                       what the listing at ADDRESS (percent-encoded)
//                                             holds from its beginPage on, as a run over it
//                                             collects it: {"total","pages","beginPage",
//                                             "companies":[...]}
//   stats                                     {"requests":N,"active":K}
//   hosts                                     {"peak":{"HOST":N,…}}: the most requests each
//                                             host (Host header) answered at once
class ControlApi final {
public:
    ControlApi(const CompanyCatalog& catalog, SimRouter& router, FaultBook& faults, RequestLog& log,
               const std::atomic<long long>& active, HostLoad& hostLoad);

    void handle(const httplib::Request& request, httplib::Response& response);

private:
    void answerListing(std::string_view address, httplib::Response& response);

    const CompanyCatalog& catalog_;
    SimRouter& router_;
    FaultBook& faults_;
    RequestLog& log_;
    const std::atomic<long long>& active_;
    HostLoad& hostLoad_;
};

// The JSON form of one company, as the company endpoints give it.
std::string CompanyJson(const Company& company);

}  // namespace marketsim
