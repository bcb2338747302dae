/*
 * Checks FormatSearchTime: it writes the system locale's short date, then a blank, then the time
 * as hh:mm:ss with no zone name, and it leaves the time out entirely at midnight.
 */
#include "run/search_time.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace corpgather {
namespace {

TEST(SearchTimeTest, ShortDateBlankAndLongTimeWithoutZone) {
    // The default locale is set to the system locale so that the formatter and the expected date
    // text use the same locale.
    QLocale::setDefault(QLocale::system());
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7));
    const std::string text = FormatSearchTime(when);
    const std::string date =
        QLocale::system().toString(when.date(), QLocale::ShortFormat).toStdString();
    // rfind with start position 0 can only match at the beginning, so this checks that the text
    // starts with the date and a blank.
    EXPECT_EQ(text.rfind(date + " ", 0), 0u) << text;
    EXPECT_NE(text.find("09:05:07"), std::string::npos) << text;
    EXPECT_EQ(text.find("UTC"), std::string::npos) << text;
}

TEST(SearchTimeTest, MidnightLeavesTheTimeOut) {
    const QDateTime midnight(QDate(2026, 3, 4), QTime(0, 0));
    EXPECT_EQ(FormatSearchTime(midnight),
              QLocale::system().toString(midnight.date(), QLocale::ShortFormat).toStdString());
}

}  // namespace
}  // namespace corpgather
