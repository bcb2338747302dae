/*
 * Builds the script that calls one global page function with its arguments, and turns the object
 * that script returns into a ScriptAnswer. FunctionCallScript and ReadFunctionCall work as a pair
 * around one runJavaScript call, and NoBrowserAnswer gives the same kind of failed answer when
 * there is no page.
 */
#include "page_script_call.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corpgather {
namespace {

// %1: [name, [arguments]].
constexpr char kCall[] = R"JS((function (call) {
  var name = call[0], fn = window[name];
  if (typeof fn !== 'function') return {missing: true};
  try {
    var value = fn.apply(window, call[1]);
    return {value: value === undefined || value === null ? '' : String(value)};
  } catch (error) {
    return {error: String(error && error.message !== undefined ? error.message : error)};
  }
})(%1))JS";

}  // namespace

QString FunctionCallScript(const QString& name, const QVariantList& arguments) {
    // Name and arguments become one compact JSON array, which is also a script literal, so quotes
    // or line breaks inside a string argument cannot break the script.
    const QJsonArray call{name, QJsonArray::fromVariantList(arguments)};
    return QString::fromLatin1(kCall).arg(
        QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
}

ScriptAnswer ReadFunctionCall(const QString& name, const QVariant& result) {
    const QVariantMap outcome = result.toMap();
    if (outcome.contains(QStringLiteral("value")))
        return {true, outcome.value(QStringLiteral("value")).toString()};
    if (outcome.value(QStringLiteral("missing")).toBool())
        return {false, QStringLiteral("搜索页面没有脚本函数 %1。").arg(name)};
    if (outcome.contains(QStringLiteral("error"))) {
        return {false, QStringLiteral("搜索页面的脚本函数 %1 出错：%2")
                           .arg(name, outcome.value(QStringLiteral("error")).toString())};
    }
    // Reached when the result is not an object holding one of the three keys, for example the
    // invalid QVariant given when the page never answered.
    return {false, QStringLiteral("搜索页面没有回答脚本函数 %1 的调用。").arg(name)};
}

ScriptAnswer NoBrowserAnswer(const QString& name) {
    return {false, QStringLiteral("内嵌浏览器无法运行，无法调用搜索页面的脚本函数 %1。").arg(name)};
}

}  // namespace corpgather
