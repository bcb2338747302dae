/*
 * Reads the program's options, marketplace hosts and update address from CorpGather.ini through
 * ReadSettingsFile. It writes options and hosts back through WriteSettingsFile. Each getter asks
 * for the parsed file again, so a change on disk shows at the next call. A missing file, a missing
 * key or an unparsable value gives the built-in default.
 */
#include "store/settings.h"

#include <climits>
#include <optional>
#include <string_view>

#include <QSettings>

#include "base/app_paths.h"
#include "store/settings_file.h"
#include "text/whole_number.h"

namespace corpgather {
namespace {

// Decimal, or hexadecimal after "0x"; a sign and surrounding blanks are allowed.
constexpr WholeNumberRules kOptionRules{
    .blanks = " \t", .plusSign = true, .hexPrefix = true, .min = INT_MIN, .max = INT_MAX};

// A missing key reads as an invalid value and one with a comma as a list: neither is a number.
std::optional<std::string> textValue(const QVariantMap& settings, const char* key) {
    const QVariant value = settings.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString().toStdString();
}

// The key is looked up as "Option/<key>", for example "Option/TimeOut". " 0x10 " reads 16 and "-5"
// reads -5. "3000000000" is outside the int range and gives the fallback, which keeps the cast
// below lossless.
int readOption(const char* key, int fallback) {
    const auto settings = store_detail::ReadSettingsFile();
    if (!settings)
        return fallback;
    const auto text = textValue(*settings, (std::string("Option/") + key).c_str());
    const auto number = text ? ParseWholeNumber(*text, kOptionRules) : std::nullopt;
    return number ? static_cast<int>(*number) : fallback;
}

// A trimmed text value; the target keeps its default when the key is missing or empty.
void readText(const QVariantMap& settings, const char* key, std::string& target) {
    const auto text = textValue(settings, key);
    if (!text)
        return;
    // Blanks are trimmed before the emptiness test, so a value of only spaces also keeps the
    // default.
    const QString trimmed = QString::fromStdString(*text).trimmed();
    if (!trimmed.isEmpty())
        target = trimmed.toStdString();
}

}  // namespace

std::string GetIniFileName() {
    return GetAppPath() + "CorpGather.ini";
}

// No value is limited here beyond the int range; the number read is returned as it stands.
int GetTimeOut() {
    return readOption("TimeOut", 60);
}
int GetTryNum() {
    return readOption("TryNum", 3);
}
int GetDisplay() {
    return readOption("Display", 500);
}
int GetRunTaskNum() {
    return readOption("RunTaskNum", 3);
}
int GetSaveNum() {
    return readOption("SaveNum", 25);
}
int GetIntervalData() {
    return readOption("IntervalData", 500);
}
int GetIntervalTime() {
    return readOption("IntervalTime", 60);
}
int GetComListDisplay() {
    return readOption("ComListDisplay", 0);
}
int GetRetryDelay() {
    return readOption("RetryDelay", 2);
}
int GetConcurrency() {
    return readOption("Concurrency", 1);
}
int GetHostDelay() {
    return readOption("HostDelay", 0);
}

MarketplaceHosts GetHosts() {
    MarketplaceHosts hosts{"china.alibaba.com", ".cn.alibaba.com", "company.china.alibaba.com",
                           "member.china.alibaba.com"};
    // Each host falls back on its own, and all four come from the same parse of the file.
    if (const auto settings = store_detail::ReadSettingsFile()) {
        readText(*settings, "Hosts/Market", hosts.market);
        readText(*settings, "Hosts/ShopSuffix", hosts.shopSuffix);
        readText(*settings, "Hosts/CompanySite", hosts.companySite);
        readText(*settings, "Hosts/MemberProfile", hosts.memberProfile);
    }
    return hosts;
}

std::string GetUpdateInfoUrl() {
    std::string url;
    if (const auto settings = store_detail::ReadSettingsFile())
        readText(*settings, "Update/InfoUrl", url);
    return url;
}

Result<void> WriteOptions(const std::map<std::string, int>& values) {
    for (const auto& [key, value] : values) {
        // Every key is checked before anything is written, so one bad key leaves the file
        // untouched. QSettings would treat a slash or backslash in the key as a nested group.
        if (key.empty() || key.find_first_of("/\\") != std::string::npos)
            return Failure{"not a key of section Option: \"" + key + '"'};
    }
    return store_detail::WriteSettingsFile([&](QSettings& settings) {
        settings.beginGroup(QStringLiteral("Option"));
        for (const auto& [key, value] : values) {
            // Values are stored as decimal text, so -5 becomes "-5", which kOptionRules reads back
            // unchanged.
            settings.setValue(QString::fromStdString(key), QString::number(value));
        }
        settings.endGroup();
    });
}

Result<void> WriteHosts(const MarketplaceHosts& hosts) {
    // All four keys are written even when unchanged. An empty one reads back as its default,
    // because readText ignores empty values.
    return store_detail::WriteSettingsFile([&](QSettings& settings) {
        settings.beginGroup(QStringLiteral("Hosts"));
        settings.setValue(QStringLiteral("Market"), QString::fromStdString(hosts.market));
        settings.setValue(QStringLiteral("ShopSuffix"), QString::fromStdString(hosts.shopSuffix));
        settings.setValue(QStringLiteral("CompanySite"), QString::fromStdString(hosts.companySite));
        settings.setValue(QStringLiteral("MemberProfile"),
                          QString::fromStdString(hosts.memberProfile));
        settings.endGroup();
    });
}

}  // namespace corpgather
