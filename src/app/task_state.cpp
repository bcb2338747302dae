/*
 * Maps a task state to its display text and to its icon.
 */
#include "task_state.h"

#include <array>

#include <QCoreApplication>

namespace corpgather {

QString StateText(TaskState state) {
    // The text is the enum's integer value: "-1", "0" or "1".
    return QString::number(static_cast<int>(state));
}

const QPixmap& StateIcon(TaskState state) {
    // Run-time data beside the executable, not in the user's home folder.
    static const std::array<QPixmap, 3> icons = [] {
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        return std::array<QPixmap, 3>{QPixmap(folder + QStringLiteral("player_start.ico")),
                                      QPixmap(folder + QStringLiteral("player_pause.ico")),
                                      QPixmap(folder + QStringLiteral("player_stop.ico"))};
    }();
    // Shifting by one maps -1, 0 and 1 onto indices 0, 1 and 2; the three icons are loaded once,
    // on the first call.
    return icons[static_cast<int>(state) + 1];
}

}  // namespace corpgather
