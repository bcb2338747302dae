#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace corpgather {

// The browsers take the program's own pages (WebSite beside the executable) from the scheme
// "corpgather://website/<path>" rather than from file addresses: Qt WebEngine lets a page of
// a file address open no remote page in a frame of its own, while a page of this scheme is a
// web origin like any other: it may show the marketplace's listing in a frame and, as usual
// across origins, cannot read it.

// Makes the scheme known to the browsers; before the application object exists.
void RegisterWebSiteScheme();

// Serves the files of WebSite, nothing outside it.
class WebSiteSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace corpgather
