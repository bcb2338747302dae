/*
 * Builds the fixed-size about dialog: a picture strip on top, then the name with its version, the
 * update date and an OK button. The outer layout has no margins, so the picture reaches the
 * dialog's edges. OpenAboutDialog runs it modally and reports what confirmed() gives, which the OK
 * button prepares.
 */
#include "about_dialog.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app_identity.h"
#include "base/app_paths.h"

namespace corpgather {
namespace {

// The dialog's fixed size; the picture takes 49 of the 213 pixels in height.
constexpr QSize kClientSize(320, 213);
constexpr int kPictureHeight = 49;

// A copy of the program's font at a size in pixels and the given weight.
QFont pixelFont(int pixels, bool bold) {
    QFont font = AppFont();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Made without a parent; the layout it joins gives it the dialog as parent. A null name leaves the
// object name unset.
QLabel* label(const char* name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    return label;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      picture_(new QLabel) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于我们"));
    setFont(AppFont());
    setFixedSize(kClientSize);

    picture_->setObjectName(QStringLiteral("imgLoginImage"));
    picture_->setFixedHeight(kPictureHeight);
    // The picture is stretched to fill the strip, whatever its own size.
    picture_->setScaledContents(true);
    // A missing or unreadable picture leaves the place empty, without a word.
    const QPixmap pixmap(QString::fromStdString(GetDataPath() + "login.jpg"));
    if (!pixmap.isNull())
        picture_->setPixmap(pixmap);

    // The version stands a blank of the name's font apart from the name.
    const QFont nameFont = pixelFont(19, true);
    auto* name = new QHBoxLayout;
    name->setSpacing(QFontMetrics(nameFont).horizontalAdvance(QLatin1Char(' ')));
    name->addWidget(label("lblName", QStringLiteral("拓铭企业名录搜索软件"), nameFont));
    // Aligned to the bottom, so the smaller version text sits on the same line as the foot of the
    // taller name.
    name->addWidget(label("lblVersionNumber", VersionText(), pixelFont(14, false)), 0,
                    Qt::AlignBottom);
    name->addStretch();

    auto* date = new QHBoxLayout;
    date->addWidget(label(nullptr, QStringLiteral("更新日期："), AppFont()));
    date->addWidget(label("lblVersionDate", VersionDate(), AppFont()));
    date->addStretch();

    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    // Only this button sets confirmed_; closing the window by its title bar does not.
    connect(ok, &QPushButton::clicked, this, [this] {
        confirmed_ = true;
        accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* text = new QVBoxLayout;
    // These margins apply to the text block only; the picture above has none.
    text->setContentsMargins(16, 12, 12, 10);
    text->addLayout(name);
    text->addSpacing(8);
    text->addLayout(date);
    text->addStretch();
    text->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture_);
    layout->addLayout(text);
}

bool OpenAboutDialog(QWidget* parent) {
    // exec() blocks until the dialog closes; the dialog lives on the stack for exactly that time.
    TfrmAbout dialog(parent);
    dialog.exec();
    return dialog.confirmed();
}

}  // namespace corpgather
