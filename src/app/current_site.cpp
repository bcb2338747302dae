/*
 * Gives the default site and the program's single current site, which is made from the default on
 * first use.
 */
#include "current_site.h"

#include "store/settings.h"

namespace corpgather {

TData DefaultSite() {
    return {QStringLiteral("阿里巴巴-中文"), QStringLiteral("ali.html"),
            QString::fromStdString(GetHosts().market), QStringLiteral("alibaba.cfg")};
}

TData& CurrentSite() {
    static TData site = DefaultSite();
    return site;
}

}  // namespace corpgather
