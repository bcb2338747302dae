#include "app_identity.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QStyle>

#include "base/app_paths.h"

namespace corpgather {
namespace {

// Taken once, as the program starts.
const QDate versionDate = QDate::currentDate();

}  // namespace

QString AppTitle() {
    return QStringLiteral("拓铭企业名录搜索软件(阿里免费)");
}

QString VersionNumber() {
    return QStringLiteral("6");
}

QString VersionText() {
    return QStringLiteral("1.0.0.") + VersionNumber();
}

QString ShortDate(const QDate& date) {
    // A fixed Chinese locale, whatever locale the system has.
    return QLocale(QLocale::Chinese, QLocale::China).toString(date, QLocale::ShortFormat);
}

QString VersionDate() {
    return ShortDate(versionDate);
}

QFont AppFont() {
    QFont font;
    // The families are tried in order, and the first one installed is used.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("Droid Sans Fallback")});
    font.setPointSize(9);
    return font;
}

QIcon AppIcon() {
    const QIcon icon(QString::fromStdString(GetDataPath() + "pictures/corpgather.png"));
    // Falls back to the standard icon both when the icon is null and when it has no sizes, which
    // is how it looks when the file could not be loaded.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return icon;
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

}  // namespace corpgather
