/*
 * Carries out the methods pages may call: one shows an "ok" box, and SwitchUI does nothing.
 */
#include "my_external.h"

#include "message_box.h"

namespace corpgather {

void TMyExternal::ShowAboutBox() {
    ShowPlainBox(QStringLiteral("ok"));
}

void TMyExternal::SwitchUI() {}

}  // namespace corpgather
