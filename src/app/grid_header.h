#pragma once

#include <QString>
#include <QVariant>

namespace corpgather {

// A grid's column caption as every grid of the program shows it: horizontal and centred.
template <int Count>
QVariant CentredHeader(const char* const (&captions)[Count], int section,
                       Qt::Orientation orientation, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= Count)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(captions[section]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

}  // namespace corpgather
