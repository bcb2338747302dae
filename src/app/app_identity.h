#pragma once

#include <QDate>
#include <QFont>
#include <QIcon>
#include <QString>

// What the program shows of itself: title, version, date, its font and icon.
namespace corpgather {

// Taskbar text, main window caption, tray hint and caption of the standard error box.
QString AppTitle();

// The version number proper; the full version reads "1.0.0." followed by it.
QString VersionNumber();
QString VersionText();
// The Chinese short date, in the locale's own form (2026/12/11): the program speaks Chinese
// whatever locale the system has.
QString ShortDate(const QDate& date);
// The date the program started, as a short date.
QString VersionDate();

// 宋体, 9 points, or the nearest font the system has.
QFont AppFont();

// The program's icon from its run-time data, or a standard one.
QIcon AppIcon();

}  // namespace corpgather
