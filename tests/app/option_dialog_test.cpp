/*
 * Tests the options dialog against the [Option] section of CorpGather.ini in a fresh TestHome. It
 * covers spin box ranges, steps and defaults, clamping of values from the file and of typed text,
 * and the list-scope radio buttons. It also checks that saving keeps foreign keys and sections,
 * that cancelling leaves the file byte for byte as it was, and that a failed write shows an error
 * and keeps the dialog open. withDialog runs a callback inside the modal dialog opened by
 * ShowOptionDialog and returns its answer; saveAndConfirm presses save and answers the
 * confirmation.
 */
#include "option_dialog.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "app_test_support.h"
#include "application.h"

namespace corpgather {

class OptionDialogTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;

    // Reads back every key of the Option group as a string. A later check expects exactly 10 keys
    // after a save.
    QMap<QString, QString> optionKeys() const {
        QMap<QString, QString> keys;
        QSettings file(home_->file("CorpGather.ini"), QSettings::IniFormat);
        file.beginGroup("Option");
        for (const QString& key : file.childKeys())
            keys[key] = file.value(key).toString();
        return keys;
    }

    // Opens the dialog as the menu does, runs `work` in it, and returns what it answered.
    bool withDialog(const std::function<void(QDialog*)>& work) {
        // OnModal sets expired when the dialog stays open too long. That only produces a warning;
        // the return value still comes from ShowOptionDialog.
        bool expired = false;
        test::OnModal([](QWidget* w) { return w->objectName() == "frmOption"; },
                      [&](QWidget* w) { work(static_cast<QDialog*>(w)); }, &expired);
        // This blocks while the modal dialog runs, and the handler calls work from inside it. The
        // result is true only when the dialog reports a save.
        const bool saved = ShowOptionDialog(nullptr);
        if (expired)
            qWarning("the options dialog was left open");
        return saved;
    }

    // Presses "确定" and answers the confirmation; the confirmation's text, if any.
    static QString saveAndConfirm(QDialog* dialog) {
        test::SeenBox seen;
        // The answerer is armed before the click, because the confirmation box is modal and would
        // otherwise leave the click waiting. If no box appears, the returned text is empty.
        test::AnswerNextBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(dialog->findChild<QPushButton*>("bbYes"), Qt::LeftButton);
        return seen.text;
    }

private slots:
    void init() { home_ = std::make_unique<test::TestHome>(); }
    void cleanup() { home_.reset(); }

    // No file is written, so shown is each field's default. The step is checked by one stepUp. For
    // example, SaveNum goes from 25 to 30, HostDelay from 0 to 100, and Display from 500 to 501.
    void fieldsHaveTheirRangesAndSteps_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("shown");
        QTest::newRow("TimeOut") << "seTimeOut" << 30 << 180 << 1 << 60;
        QTest::newRow("TryNum") << "seTryNum" << 1 << 10 << 1 << 3;
        QTest::newRow("Display") << "seDisplay" << 500 << 50000 << 1 << 500;
        QTest::newRow("RunTaskNum") << "seRunTaskNum" << 1 << 5 << 1 << 3;
        QTest::newRow("SaveNum") << "seSaveNum" << 10 << 50 << 5 << 25;
        QTest::newRow("IntervalData") << "seIntervalData" << 1 << 10000 << 1 << 500;
        QTest::newRow("IntervalTime") << "seIntervalTime" << 0 << 255 << 1 << 60;
        QTest::newRow("Concurrency") << "seConcurrency" << 1 << 16 << 1 << 1;
        QTest::newRow("HostDelay") << "seHostDelay" << 0 << 60000 << 100 << 0;
    }

    void fieldsHaveTheirRangesAndSteps() {
        QFETCH(QString, field);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, step);
        QFETCH(int, shown);
        TfrmOption dialog;
        // With no CorpGather.ini present, LoadSettings fills in the defaults.
        dialog.LoadSettings();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("系统选项设置"));
        QCOMPARE(dialog.size(), QSize(400, 385));
        auto* spin = dialog.findChild<QSpinBox*>(field);
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->value(), shown);
        spin->stepUp();
        // qMin covers a default that sits at the maximum, where stepping up leaves the value
        // unchanged.
        QCOMPARE(spin->value(), qMin(shown + step, maximum));
    }

    // Values from the file are clamped into range: TimeOut=5 shows 30 and TimeOut=999 shows 180.
    // Values off the step grid are kept, so SaveNum=23 shows 23 and HostDelay=250 shows 250. 0x7
    // is read as 7, while text with no number falls back to the default 3.
    void valuesOfTheFileAreShownWithinRangeAndSaved_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("shown");
        QTest::newRow("below range") << QByteArray("TimeOut=5") << "seTimeOut" << 30;
        QTest::newRow("above range") << QByteArray("TimeOut=999") << "seTimeOut" << 180;
        QTest::newRow("page size below") << QByteArray("Display=100") << "seDisplay" << 500;
        QTest::newRow("batch off the steps") << QByteArray("SaveNum=23") << "seSaveNum" << 23;
        QTest::newRow("pause above") << QByteArray("IntervalTime=300") << "seIntervalTime" << 255;
        QTest::newRow("hexadecimal") << QByteArray("TryNum=0x7") << "seTryNum" << 7;
        QTest::newRow("no number") << QByteArray("TryNum=abc") << "seTryNum" << 3;
        QTest::newRow("companies at once above")
            << QByteArray("Concurrency=40") << "seConcurrency" << 16;
        QTest::newRow("companies at once below")
            << QByteArray("Concurrency=0") << "seConcurrency" << 1;
        QTest::newRow("host delay below") << QByteArray("HostDelay=-5") << "seHostDelay" << 0;
        QTest::newRow("host delay off the steps")
            << QByteArray("HostDelay=250") << "seHostDelay" << 250;
    }

    void valuesOfTheFileAreShownWithinRangeAndSaved() {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        QFETCH(int, shown);
        // The file holds only this single line under [Option].
        home_->writeFile("CorpGather.ini", "[Option]\n" + line + "\n");
        int seen = -1;
        QString confirmation;
        QVERIFY(withDialog([&](QDialog* dialog) {
            seen = dialog->findChild<QSpinBox*>(field)->value();
            confirmation = saveAndConfirm(dialog);
        }));
        QCOMPARE(seen, shown);
        QCOMPARE(confirmation, QStringLiteral("设置成功！"));
        const auto keys = optionKeys();
        // However few keys the file had, a save writes all 10 Option keys. The key of the test
        // line, for example TimeOut from "TimeOut=999", must then hold the clamped value, "180" in
        // that case.
        QCOMPARE(keys.size(), 10);
        QCOMPARE(keys.value(line.left(line.indexOf('='))), QString::number(shown));
    }

    // ComListDisplay 0 checks rb1 and 1 checks rb2; 2 is shown as rb1 and saved back as 0.
    // Clicking rb2 saves 1.
    void listScopeIsLoadedAndSaved_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("chooseSingle");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("saved");
        QTest::newRow("0") << QByteArray("ComListDisplay=0") << false << "rb1"
                           << "0";
        QTest::newRow("1") << QByteArray("ComListDisplay=1") << false << "rb2"
                           << "1";
        QTest::newRow("2 is shown as all") << QByteArray("ComListDisplay=2") << false << "rb1"
                                           << "0";
        QTest::newRow("single chosen") << QByteArray("ComListDisplay=0") << true << "rb1"
                                       << "1";
    }

    void listScopeIsLoadedAndSaved() {
        QFETCH(QByteArray, file);
        QFETCH(bool, chooseSingle);
        QFETCH(QString, checked);
        QFETCH(QString, saved);
        home_->writeFile("CorpGather.ini", "[Option]\n" + file + "\n");
        QString seenChecked;
        int tab = -1;
        QVERIFY(withDialog([&](QDialog* dialog) {
            // The dialog must open on its first tab.
            tab = dialog->findChild<QTabWidget*>()->currentIndex();
            // The names of all checked buttons are concatenated. Both checked ("rb1rb2") or
            // neither ("") would fail the comparison, so exactly one must be checked.
            for (const char* name : {"rb1", "rb2"})
                if (dialog->findChild<QRadioButton*>(name)->isChecked())
                    seenChecked += name;
            if (chooseSingle)
                dialog->findChild<QRadioButton*>("rb2")->click();
            saveAndConfirm(dialog);
        }));
        QCOMPARE(tab, 0);
        QCOMPARE(seenChecked, checked);
        QCOMPARE(optionKeys().value("ComListDisplay"), saved);
    }

    // Typed text is brought into TimeOut's 30 to 180 range when saved: 999 becomes 180, 7 becomes
    // 30, and 45 stays 45.
    void typedTextIsBroughtIntoRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("above") << "999"
                               << "180";
        QTest::newRow("below") << "7"
                               << "30";
        QTest::newRow("inside") << "45"
                                << "45";
    }

    void typedTextIsBroughtIntoRange() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QVERIFY(withDialog([&](QDialog* dialog) {
            auto* spin = dialog->findChild<QSpinBox*>("seTimeOut");
            spin->setFocus();
            // Selecting all first makes the typed text replace the shown value rather than add to
            // it.
            spin->selectAll();
            QTest::keyClicks(spin, typed);
            saveAndConfirm(dialog);
        }));
        QCOMPARE(optionKeys().value("TimeOut"), saved);
    }

    // Another section, an unknown key inside Option, and a trailing section must all survive the
    // save. TimeOut=90 is in range, so it stays 90.
    void savingKeepsEveryOtherSectionAndKey() {
        home_->writeFile("CorpGather.ini",
                         "[Hosts]\nMarket=127.0.0.1:8080\n\n[Option]\nTimeOut=90\nOwnKey=abc\n\n"
                         "[Update]\nInfoUrl=http://127.0.0.1:9/search/Upgrader/Upgrader.inf\n");
        QVERIFY(withDialog([&](QDialog* dialog) { saveAndConfirm(dialog); }));
        QSettings file(home_->file("CorpGather.ini"), QSettings::IniFormat);
        QCOMPARE(file.value("Hosts/Market").toString(), QStringLiteral("127.0.0.1:8080"));
        QCOMPARE(file.value("Option/OwnKey").toString(), QStringLiteral("abc"));
        QCOMPARE(file.value("Option/TimeOut").toString(), QStringLiteral("90"));
        QCOMPARE(file.value("Update/InfoUrl").toString(),
                 QStringLiteral("http://127.0.0.1:9/search/Upgrader/Upgrader.inf"));
    }

    void cancellingWritesNothing_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("取消") << false;
        QTest::newRow("close box") << true;
    }

    void cancellingWritesNothing() {
        QFETCH(bool, closeBox);
        // The content has a comment line, CRLF line ends, spaces around "=" and an out-of-range
        // value. The byte comparison below fails if cancelling rewrites or reformats any of it.
        const QByteArray content = "; own comment\r\n[Option]\r\nTimeOut = 5\r\n[Hosts]\r\nX=1\r\n";
        home_->writeFile("CorpGather.ini", content);
        // Both the cancel button and the close box make ShowOptionDialog return false, even after
        // fields were changed.
        QVERIFY(!withDialog([&](QDialog* dialog) {
            dialog->findChild<QSpinBox*>("seTryNum")->setValue(9);
            dialog->findChild<QRadioButton*>("rb2")->click();
            if (closeBox)
                dialog->close();
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>("bbNo"), Qt::LeftButton);
        }));
        QCOMPARE(home_->readFile("CorpGather.ini"), content);
    }

    // Empty content stands for a folder created in the file's place. Its cause is empty, so the
    // contains check passes for any text. The malformed row has an unclosed section header and
    // expects the format-error text.
    void aFileThatCannotBeWrittenShowsTheErrorAndKeepsTheDialog_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        // A folder in the file's place cannot be replaced, even by root.
        QTest::newRow("a folder in its place") << QByteArray() << QString();
        QTest::newRow("malformed") << QByteArray("[Option]\nTimeOut=90\n[Hosts\nMarket=x\n")
                                   << QStringLiteral("该文件的格式有误");
    }

    void aFileThatCannotBeWrittenShowsTheErrorAndKeepsTheDialog() {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        if (content.isEmpty())
            QVERIFY(QDir(home_->path()).mkdir("CorpGather.ini"));
        else
            home_->writeFile("CorpGather.ini", content);
        test::SeenBox error;
        bool stillOpen = false;
        QVERIFY(!withDialog([&](QDialog* dialog) {
            // The error box appears while the dialog is up, so it is armed inside the dialog
            // callback, just before the click.
            test::AnswerNextBox(QMessageBox::Ok, &error);
            QTest::mouseClick(dialog->findChild<QPushButton*>("bbYes"), Qt::LeftButton);
            // After the failed save the dialog must still be open. rejecting it then makes
            // ShowOptionDialog return false.
            stillOpen = dialog->isVisible();
            dialog->reject();
        }));
        QVERIFY(stillOpen);
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.caption, QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        // The error text must start with the failure prefix, the file's full path and a newline;
        // the failure cause follows after that.
        QVERIFY2(error.text.startsWith(QStringLiteral("设置未能保存，设置文件未作改动：") +
                                       home_->file("CorpGather.ini") + "\n"),
                 qPrintable(error.text));
        QVERIFY2(error.text.contains(cause), qPrintable(error.text));
        // A malformed file must be left exactly as it was written.
        if (!content.isEmpty())
            QCOMPARE(home_->readFile("CorpGather.ini"), content);
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::OptionDialogTest)
#include "option_dialog_test.moc"
