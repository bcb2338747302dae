#pragma once

#include <QString>
#include <QStringList>
#include <QWebEngineScript>

namespace corpgather {

// window.external for the documents of one page's main frame, carried to TMyExternal.
//
// A script run at the creation of every document of the main frame (never of its frames)
// gives the document an object of its own with one function per invokable method of
// TMyExternal and nothing else, so any other name is a missing member (a TypeError when
// called). A call goes out as window.prompt() with a text that carries a secret of this
// bridge, which no script outside the document can read; the page (javaScriptPrompt) hands it
// to answer(). A prompt holds its script until it is answered, so ShowAboutBox returns to the
// script only once its box is closed: QWebChannel, whose calls are asynchronous, cannot do that.
// TMyExternal keeps no state, so each call is carried out by a fresh object.
class ExternalBridge final {
public:
    ExternalBridge();

    // For the page's script collection.
    QWebEngineScript script() const;

    // When `message` is a call through this bridge: carries it out and returns true, with
    // `failure` empty on success, else the text the page's script receives as an Error.
    bool answer(const QString& message, QString* failure) const;

private:
    QString tag_;
    QStringList methods_;
};

}  // namespace corpgather
