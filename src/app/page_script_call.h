#pragma once

#include <QString>
#include <QVariant>

// Calling a global function of a page's script from the program: the script that runs the call,
// and what its outcome means.
namespace corpgather {

struct ScriptAnswer {
    bool ok = false;
    // The function's answer as text (undefined and null give empty text), or else why the call
    // failed, for the user.
    QString text;
};

// Script for QWebEnginePage::runJavaScript that calls window[name](...arguments) and gives an
// object saying whether the function exists, what it answered or what it threw.
QString FunctionCallScript(const QString& name, const QVariantList& arguments);

// The answer of a call from the result runJavaScript gave (invalid when the page never
// answered).
ScriptAnswer ReadFunctionCall(const QString& name, const QVariant& result);

// The answer of a call that could not be made because the browsers cannot run here.
ScriptAnswer NoBrowserAnswer(const QString& name);

}  // namespace corpgather
