#pragma once

#include <QString>

class QWebEngineProfile;

// How the program's embedded browsers (Qt WebEngine, Chromium) run here.
namespace corpgather {

// Settles, before the application object exists, what Chromium must know at its start:
// - its sandbox is switched off where it cannot work: as root (Chromium refuses to start
//   there) or where the kernel offers no user namespaces (it would fail at the first page);
// - software rendering, since the pages are plain and GPU drivers are what fails in virtual
//   machines, on Xvfb and on PCs without proper drivers;
// - no background networking: the browsers reach only the pages the user opens.
// Settings the environment already makes are kept.
void PrepareWebEngine();

struct WebEngineStatus {
    bool usable = false;
    QString reason;  // why not, for the user; empty when usable
};

// Whether the browsers can run: Qt WebEngine's helper process and its resources are in place.
// Where they are not, starting Chromium would end the program, so no browser is created and
// each shows a message instead. Checked once, after the application object exists.
const WebEngineStatus& WebEngineAvailability();

// The text shown in place of a browser that cannot run.
QString BrowserUnavailableText(const QString& reason);

// The one profile of every browser of the program: off the record, so nothing is written to
// disk and programs running side by side (parallel tests) never share a profile folder; it
// serves the program's own pages (website_scheme.h). Only when WebEngineAvailability() is
// usable.
QWebEngineProfile* BrowserProfile();

}  // namespace corpgather
