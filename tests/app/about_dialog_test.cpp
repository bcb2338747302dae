/*
 * Qt test of the about dialog TfrmAbout. It checks the title, the fixed size, the version and date
 * labels and the bold name font, and that one blank's width separates the name from the version.
 * It also checks how ShortDate writes dates and where the picture is loaded from, and that
 * OpenAboutDialog answers true only for OK. init gives each test function a fresh TestHome, and
 * cleanup clears any data path override before that home is dropped, so no override carries into
 * the next test.
 */
#include "about_dialog.h"

#include <optional>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app_identity.h"
#include "app_test_support.h"
#include "application.h"
#include "base/app_paths.h"

namespace corpgather {

class AboutDialogTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;

private slots:
    void init() { home_ = std::make_unique<test::TestHome>(); }
    void cleanup() {
        SetDataPathOverride({});
        home_.reset();
    }

    void showsNameVersionAndDate() {
        TfrmAbout dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("关于我们"));
        QCOMPARE(dialog.size(), QSize(320, 213));
        QCOMPARE(dialog.findChild<QLabel*>("lblVersionNumber")->text(), QStringLiteral("1.0.0.6"));
        QCOMPARE(dialog.findChild<QLabel*>("lblVersionDate")->text(), test::Today());
        const auto* name = dialog.findChild<QLabel*>("lblName");
        QVERIFY(name->font().bold());
        QCOMPARE(name->font().pixelSize(), 19);

        // "软件 1.0.0.6": a blank between the name's last character and the version.
        dialog.show();
        // The dialog must be exposed so that label positions are final before they are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto* version = dialog.findChild<QLabel*>("lblVersionNumber");
        const QFontMetrics metrics(name->font());
        // The name ends at the left of the label's contents, in dialog coordinates, plus the
        // text's advance in the label's font; the version text must begin at least one blank's
        // advance after that point. On failure the message prints the gap.
        const int nameEnd = name->mapTo(&dialog, QPoint(name->contentsRect().left(), 0)).x() +
                            metrics.horizontalAdvance(name->text());
        QVERIFY2(version->mapTo(&dialog, version->contentsRect().topLeft()).x() - nameEnd >=
                     metrics.horizontalAdvance(' '),
                 qPrintable(QString::number(version->x() - nameEnd)));
    }

    void datesAreChineseShortDates_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // Month and day are written without leading zeros, as the second row shows.
        QTest::newRow("two-digit month") << QDate(2026, 12, 11) << "2026/12/11";
        QTest::newRow("one-digit month and day") << QDate(2027, 1, 5) << "2027/1/5";
    }

    void datesAreChineseShortDates() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(ShortDate(date), text);
    }

    // The picture is run-time data beside the executable; the folder of the user's files
    // (here a test home) has no say, whatever it holds.
    void pictureOfTheRunTimeData_data() {
        QFile shipped(test::BinDir() + "/login.jpg");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray picture = shipped.readAll();
        QTest::addColumn<std::optional<QByteArray>>("data");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<bool>("shown");
        // In "shipped" there is no override, so the picture beside the executable is shown. In the
        // other two rows the override folder holds no picture or one that is not a JPEG, while the
        // test home holds the real picture, and nothing is shown.
        QTest::newRow("shipped") << std::optional<QByteArray>() << QByteArray() << true;
        QTest::newRow("missing") << std::optional(QByteArray()) << picture << false;
        QTest::newRow("not a picture")
            << std::optional(QByteArray("no JPEG here")) << picture << false;
    }

    void pictureOfTheRunTimeData() {
        QFETCH(std::optional<QByteArray>, data);
        QFETCH(QByteArray, home);
        QFETCH(bool, shown);
        QTemporaryDir dataFolder;
        // A data value of nullopt sets no override at all, while an empty array sets an override
        // folder that holds no file.
        if (data) {
            SetDataPathOverride(dataFolder.path().toStdString());
            if (!data->isEmpty()) {
                QFile file(dataFolder.filePath("login.jpg"));
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*data) == data->size());
            }
        }
        if (!home.isEmpty())
            home_->writeFile("login.jpg", home);
        TfrmAbout dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* picture = dialog.findChild<QLabel*>("imgLoginImage");
        QCOMPARE(!picture->pixmap().isNull(), shown);
        // The picture label keeps the same geometry whether or not a pixmap loaded.
        QCOMPARE(picture->geometry(), QRect(0, 0, 320, 49));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void answersTrueOnlyForOk_data() {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("确定") << true;
        QTest::newRow("close box") << false;
    }

    void answersTrueOnlyForOk() {
        QFETCH(bool, pressOk);
        // The first lambda picks out the modal dialog by its object name; the second presses OK or
        // shuts it through its close box.
        test::OnModal([](QWidget* w) { return w->objectName() == "frmAbout"; },
                      [=](QWidget* w) {
                          if (pressOk)
                              w->findChild<QPushButton*>("bbOK")->click();
                          else
                              w->close();
                      });
        // The blocking call must return true after OK and false after the close box.
        QCOMPARE(OpenAboutDialog(nullptr), pressOk);
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::AboutDialogTest)
#include "about_dialog_test.moc"
