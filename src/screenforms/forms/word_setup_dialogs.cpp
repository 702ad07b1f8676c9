/*
 * Builds two small modal dialogs in code and the free functions that run them. The first reports
 * which converter and viewer programs were found and keeps one checkbox setting; the second lets
 * the user pick a version number from a list. Both dialogs are created on the stack by their Run
 * or Choose function and read after exec() returns. InstallWordSetupDialogs must run before the
 * configuration lookups can open the first one.
 */
#include "screenforms/forms/word_setup_dialogs.h"

#include "common/forms/control_utils.h"
#include "configdb/config_lookups.h"
#include "platform/base/utf16_text.h"
#include "platform/office/office_convert.h"
#include "screenforms/word_messages.h"
#include "screenforms/word_setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

}  // namespace

QString FindDocxConverter() { return TOfficeConverter::FindProgram(); }

// The order of the names is the order of preference: with both "libreoffice" and "abiword"
// installed the path of "libreoffice" is returned. The result is a full path, or an empty string
// when no name is found.
QString FindDocxViewer()
{
    for (const char* name : {"lowriter", "libreoffice", "soffice", "onlyoffice-desktopeditors", "abiword"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty()) return found;
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// TSetWordPrt

TSetWordPrt::TSetWordPrt(QWidget* parent) : QDialog(parent) { Build(FindDocxConverter(), FindDocxViewer()); }

// Takes the two paths as given without searching, so either state of the dialog can be shown on a
// machine with any set of programs; an empty string stands for a missing program.
TSetWordPrt::TSetWordPrt(const QString& converter, const QString& viewer, QWidget* parent) : QDialog(parent)
{
    Build(converter, viewer);
}

void TSetWordPrt::Build(const QString& converter, const QString& viewer)
{
    setObjectName(QStringLiteral("SetWordPrt"));
    setWindowTitle(T(WordText::SetupCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The wrapped texts take a fixed width, so that each gets the height of its own lines.
    constexpr int kTextWidth = 440;
    auto* layout = new QVBoxLayout(this);
    // The dialog cannot be resized by the user and follows the layout's size hint, which the fixed
    // text widths keep stable.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* explanation = Named(new QLabel(T(WordText::SetupExplanation), this), "lExplanation");
    explanation->setWordWrap(true);
    explanation->setFixedWidth(kTextWidth);
    layout->addWidget(explanation);

    // Adds one status line to the layout. The found text must carry a %1 for the path; the missing
    // text is set as it is, in red. The lambda captures by reference, so it is usable only while
    // Build runs.
    const auto status = [&](const char* name, const QString& program, const char16_t* found, const char16_t* missing) {
        auto* label = Named(new QLabel(this), name);
        label->setWordWrap(true);
        label->setFixedWidth(kTextWidth);
        if (program.isEmpty()) {
            label->setText(T(missing));
            label->setStyleSheet(QStringLiteral("color: #c00000"));
        } else {
            label->setText(T(found).arg(QDir::toNativeSeparators(program)));
        }
        layout->addWidget(label);
    };
    status("lConverter", converter, WordText::SetupConverterFound, WordText::SetupConverterMissing);
    status("lViewer", viewer, WordText::SetupViewerFound, WordText::SetupViewerMissing);

    auto* show = Named(new QCheckBox(T(WordText::SetupShowDialog), this), "cbShowDialog");
    show->setToolTip(T(WordText::SetupShowDialogHint));
    show->setChecked(GetWordShowDialog());
    // The setting is stored at the moment of the click, so closing the dialog in any way keeps it.
    // The connection is made after setChecked, so that filling the box does not write the setting
    // back.
    connect(show, &QCheckBox::toggled, this, [](bool checked) { SetWordShowDialog(checked); });
    layout->addSpacing(6);
    layout->addWidget(show);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = Named(new QPushButton(T(WordText::SetupClose), this), "bClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    close->setFocus();
}

// ---------------------------------------------------------------------------------------------
// TFWordVersion

TFWordVersion::TFWordVersion(int current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FWordVersion"));
    setWindowTitle(T(WordText::VersionCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* label = Named(new QLabel(T(WordText::VersionLabel), this), "lVersion");
    versions_ = Named(new QComboBox(this), "cbVersion");
    label->setBuddy(versions_);
    int count = 0;
    const WordCtl::TWordVersionDescr* list = WordVersions(count);
    // The number goes in as item data, which lets the rest of the class work with version numbers
    // and not with positions in the list.
    for (int i = 0; i < count; ++i) versions_->addItem(list[i].Text, list[i].Number);
    // QComboBox selects the first entry added to an empty list by itself. For an unknown version
    // findData gives -1, and setting that index clears the automatic choice.
    versions_->setCurrentIndex(versions_->findData(current));
    layout->addWidget(label);
    layout->addWidget(versions_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = Named(new QPushButton(T(WordText::Ok), this), "bOk");
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(T(WordText::Cancel), this), "bCancel");
    connect(ok, &QPushButton::clicked, this, [this] {
        // With no entry selected OK does nothing and the dialog stays open, so an accepted dialog
        // has a version.
        if (versions_->currentIndex() >= 0) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(260);
}

void TFWordVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the default below is applied the first time only, so a
    // later show keeps the user's choice.
    if (shown_) return;
    shown_ = true;
    // Nothing chosen yet: the list takes the focus on the most common version.
    if (versions_->currentIndex() < 0) {
        // Done at show time and not in the constructor, so that a dialog made for an unknown
        // version has no selection until it appears.
        versions_->setCurrentIndex(versions_->findData(8));
        versions_->setFocus();
    }
}

int TFWordVersion::Chosen() const
{
    // The result is Rejected until accept() runs, so Cancel, Escape and a dialog that was never
    // run all give -1, even with an entry selected.
    return result() == QDialog::Accepted && versions_->currentIndex() >= 0 ? versions_->currentData().toInt() : -1;
}

void RunSetWordPrt()
{
    TSetWordPrt dialog(QApplication::activeWindow());
    dialog.exec();
}

int ChooseWordVersion(int current)
{
    TFWordVersion dialog(current, QApplication::activeWindow());
    dialog.exec();
    return dialog.Chosen();
}

void InstallWordSetupDialogs() { ConfigLookups().WordSupport = RunSetWordPrt; }
