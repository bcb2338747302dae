/*
 * Opens the database as the data module is built, shows a failure in the error box, and closes the
 * database when the module is destroyed.
 */
#include "data_module.h"

#include "message_box.h"
#include "store/database.h"

namespace corpgather {

TfrmData::TfrmData(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("frmData"));
    if (const auto opened = OpenDatabase(); !opened)
        ShowErrorBox(QString::fromStdString(opened.error()));
}

TfrmData::~TfrmData() {
    CloseDatabase();
}

}  // namespace corpgather
