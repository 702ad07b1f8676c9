#include "common/forms/about_form.h"

#include "platform/base/utf16_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const char16_t kCaption[] = u"КИС ТРАМИН";
const char16_t kModule[] = u"ТРАМИН";
const char16_t kVersionLabel[] = u"Версия ";
const char16_t kVersion[] = u"<1.00>";
const char16_t kOk[] = u"OK";
}  // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(T(kCaption));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    lModule = new QLabel(T(kModule), this);
    lModule->setObjectName(QStringLiteral("lModule"));
    QFont bold = lModule->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    lModule->setFont(bold);
    auto* versionLabel = new QLabel(T(kVersionLabel), this);
    lVersion = new QLabel(T(kVersion), this);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    Button1 = new QPushButton(T(kOk), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* version = new QHBoxLayout;
    version->addWidget(versionLabel);
    version->addWidget(lVersion);
    version->addStretch();
    auto* texts = new QVBoxLayout;
    texts->addWidget(lModule);
    texts->addLayout(version);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAbout::SetTexts(const QString& caption, const QString& module, const QString& version)
{
    if (!caption.isEmpty()) setWindowTitle(caption);
    if (!module.isEmpty()) lModule->setText(module);
    if (!version.isEmpty()) lVersion->setText(version);
}

void TFormAbout::SetPicture(const QPixmap& picture)
{
    if (!picture.isNull()) Image1->setPixmap(picture);
}

void ShowAbout(const QString& caption, const QString& module, const QString& version, QWidget* parent)
{
    TFormAbout form(parent);
    form.SetTexts(caption, module, version);
    form.exec();
}
