#pragma once

#include <optional>
#include <string>

// What `task add` makes of what it is given, before anything is stored.
namespace corpgather::cli {

// The search words of a listing address, for the task's name. The marketplace writes them
// percent-encoded GBK ("keywords=%C4%A3%BE%DF" is 模具, "+" a blank); words typed into the
// address as they are count as the terminal's UTF-8. Empty when the address has none.
std::string TaskNameFromUrl(const std::string& url);

// The address as a run can walk it: its page number ends with "&", which a run needs to read
// it, so an address that ends with "beginPage=N" gets one. Other addresses are unchanged.
std::string WalkableUrl(const std::string& url);

// Why a run could walk no page of the task, or nothing when it can: the first page, a count
// of pages and a count of results, as given or read (`source` says which, for the message).
std::optional<std::string> WhyNothingToWalk(int beginPage, long long totalPage,
                                            const std::string& source);

}  // namespace corpgather::cli
