#pragma once

#include <QMetaType>
#include <QString>

namespace corpgather {

// One site of the site catalogue: display name, page file under WebSite, host, configuration.
struct TData {
    QString name;
    QString html;
    QString site;
    QString cfg;

    bool operator==(const TData&) const = default;
};

// The site at the start of every run: the marketplace's company search on ali.html, its host
// as the settings name it (Hosts/Market).
TData DefaultSite();

// The current site, whose page the search browser shows: the default at the start, then what
// the site chooser made it. Of the user-interface thread; not kept between runs.
TData& CurrentSite();

}  // namespace corpgather

Q_DECLARE_METATYPE(corpgather::TData)
