// Looks into a program folder's database through the program's own keyed access, for the kill
// soak (scripts/soak.sh kills): whether the file is sound after a run was killed, whether the
// task's Num matches its stored rows, and whether a company is stored twice or blank.
//
//   store-check --home DIR --task ID [--members FILE]
//
// Prints one line, "integrity=ok num=N rows=N duplicates=0 blank=0 failed=0 finished=0", and
// with --members writes each stored company to FILE as "member id<TAB>company name". Exits 0
// when the file is sound and the rows agree, 1 when not, 2 when the database cannot be read.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "base/app_paths.h"
#include "store/database.h"
#include "store/failed_pages.h"
#include "store/task_store.h"

namespace {

using namespace corpgather;

// The whole answer of PRAGMA integrity_check: "ok", or its findings joined with "; ".
std::optional<std::string> integrity() {
    Query query;
    if (!OpenSQL(query, "PRAGMA integrity_check"))
        return std::nullopt;
    std::string findings;
    for (; !query.eof(); query.next())
        findings += (findings.empty() ? "" : "; ") + query.text(0);
    if (!query.status())
        return std::nullopt;
    return findings;
}

std::optional<long long> count(const std::string& statement) {
    Query query;
    if (!OpenSQL(query, statement) || query.eof())
        return std::nullopt;
    return query.fieldInt("N");
}

bool writeMembers(int id, const std::string& path) {
    Query query;
    if (!OpenSQL(query, "SELECT \"会员帐号\", \"公司名称\" FROM Company WHERE SearchID=" +
                            std::to_string(id) + " ORDER BY ID"))
        return false;
    std::ofstream out(path, std::ios::binary);
    for (; !query.eof(); query.next())
        out << query.text(0) << '\t' << query.text(1) << '\n';
    return query.status() && out.good();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "store-check: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption home("home", "The program folder.", "DIR");
    const QCommandLineOption task("task", "The task's SearchID.", "ID");
    const QCommandLineOption members("members", "Write the stored companies here.", "FILE");
    parser.addOptions({home, task, members});
    parser.addHelpOption();
    parser.process(app);
    bool numeric = false;
    const int id = parser.value(task).toInt(&numeric);
    if (!parser.isSet(home) || !numeric)
        return fail("usage: store-check --home DIR --task ID [--members FILE]");

    SetAppPathOverride(parser.value(home).toStdString());
    if (const Result<void> opened = OpenDatabase(); !opened)
        return fail(opened.error());
    const std::optional<std::string> sound = integrity();
    const Result<std::optional<TaskRow>> row = ReadTask(id);
    const Result<long long> rows = CountCompanies(id);
    const Result<long long> failed = CountFailedPages(id);
    const std::string where = " FROM Company WHERE SearchID=" + std::to_string(id);
    const std::optional<long long> duplicates =
        count("SELECT COUNT(*) - COUNT(DISTINCT \"会员帐号\") AS N" + where);
    const std::optional<long long> blank =
        count("SELECT COUNT(*) AS N" + where + " AND (IFNULL(\"会员帐号\",'')='' OR " +
              "IFNULL(\"公司名称\",'')='')");
    if (!sound || !row || !*row || !rows || !failed || !duplicates || !blank)
        return fail("cannot read task " + std::to_string(id) + " from " + DatabasePath());
    if (parser.isSet(members) && !writeMembers(id, parser.value(members).toStdString()))
        return fail("cannot write " + parser.value(members).toStdString());

    const long long num = (*row)->num;
    std::printf(
        "integrity=%s num=%lld rows=%lld duplicates=%lld blank=%lld failed=%lld "
        "finished=%d\n",
        sound->c_str(), num, *rows, *duplicates, *blank, *failed, (*row)->isFinish);
    return *sound == "ok" && num == *rows && *duplicates == 0 && *blank == 0 ? 0 : 1;
}
