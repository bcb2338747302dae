#pragma once

#include <QObject>

namespace corpgather {

// window.external of the pages in the search browser. Its invokable methods are exactly what
// page script may call, by name (ExternalBridge). Stateless: every page gets an object of its
// own.
class TMyExternal final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The application's plain message box "ok"; returns once the user has closed it.
    Q_INVOKABLE void ShowAboutBox();
    // Nothing.
    Q_INVOKABLE void SwitchUI();
};

}  // namespace corpgather
