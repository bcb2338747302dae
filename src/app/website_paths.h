#pragma once

#include <QString>
#include <QUrl>

// The program's own pages, run-time data in the folder WebSite beside the executable. They are
// never taken from the program folder of --home, which holds only the user's files.
namespace corpgather {

// The browsers' address of the folder (website_scheme.h): "corpgather://website/".
inline constexpr char kWebSiteScheme[] = "corpgather";
inline constexpr char kWebSiteHost[] = "website";

// With its trailing separator.
QString WebSiteFolder();

// The browsers' address of WebSite/<relativePath>.
QUrl LocalPageUrl(const QString& relativePath);

}  // namespace corpgather
