/*
 * Builds window.external for page script. The shim names every public invokable method of
 * TMyExternal behind a random tag. answer() recognises a prompt carrying that tag, checks the name
 * against the same list and invokes it on a new TMyExternal. The list is read once, in the
 * constructor, so the shim and answer() always work from the same names.
 */
#include "external_bridge.h"

#include <exception>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QRandomGenerator>

#include "my_external.h"

namespace corpgather {
namespace {

QStringList invokableMethods() {
    QStringList names;
    const QMetaObject& meta = TMyExternal::staticMetaObject;
    // Starting at methodOffset leaves out QObject's own methods; the type check skips signals and
    // slots.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Method && method.access() == QMetaMethod::Public)
            names.append(QString::fromLatin1(method.name()));
    }
    return names;
}

QString secret() {
    quint64 words[2];
    // Two 64-bit words from the system generator, written in base 36.
    QRandomGenerator::system()->fillRange(words);
    return QString::number(words[0], 36) + QString::number(words[1], 36);
}

// %1: [the tag before a method's name, [the names]]. The prompt is taken before any page
// script runs, so a page that replaces window.prompt does not reach it.
constexpr char kShim[] = R"JS((function () {
  'use strict';
  var setup = %1, tag = setup[0], names = setup[1], ask = window.prompt.bind(window);
  var external = Object.create(null);
  names.forEach(function (name) {
    external[name] = function () {
      var failure = ask(tag + name, '');
      if (failure !== '')
        throw new Error(failure === null ? name + ': no answer from the program' : failure);
    };
  });
  Object.defineProperty(window, 'external',
                        {value: Object.freeze(external), enumerable: true});
})();)JS";

}  // namespace

ExternalBridge::ExternalBridge()
    : tag_(QStringLiteral("corpgather-external:") + secret() + u':'),
      methods_(invokableMethods()) {}

QWebEngineScript ExternalBridge::script() const {
    QWebEngineScript script;
    script.setName(QStringLiteral("corpgather-external"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    const QJsonArray setup{tag_, QJsonArray::fromStringList(methods_)};
    // The tag and the names reach the shim as one JSON array, put in place of %1.
    script.setSourceCode(QString::fromLatin1(kShim).arg(
        QString::fromUtf8(QJsonDocument(setup).toJson(QJsonDocument::Compact))));
    return script;
}

bool ExternalBridge::answer(const QString& message, QString* failure) const {
    if (!message.startsWith(tag_))
        return false;
    const QString name = message.mid(tag_.size());
    // An empty text means success to the shim, which throws for any other text.
    failure->clear();
    if (!methods_.contains(name)) {
        *failure = QStringLiteral("window.external has no member ") + name;
        return true;
    }
    TMyExternal external;
    try {
        QMetaObject::invokeMethod(&external, name.toLatin1().constData(), Qt::DirectConnection);
    } catch (const std::exception& error) {
        *failure = QString::fromUtf8(error.what());
    }
    return true;
}

}  // namespace corpgather
