#pragma once

#include <QWebEnginePage>

#include "external_bridge.h"

namespace corpgather {

// The page of the search browser. It offers window.external to its documents (ExternalBridge)
// and hands the address of every navigation inside one of its frames to its own script, by
// calling the global function FrameNavigated(address) where the document has one:
// cross-origin rules keep a local page from reading the address of the remote listing it
// shows in a frame, while the browser knows it. The page alone decides which addresses are
// result listings.
class SearchPage final : public QWebEnginePage {
    Q_OBJECT

public:
    SearchPage(QWebEngineProfile* profile, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;

private:
    ExternalBridge external_;
};

}  // namespace corpgather
