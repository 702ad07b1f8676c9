/*
 * Lets the user pick one of the stored schemes that belong to a given table and hands back its
 * alias. ChooseImportScheme fills the dialog's list from the store, preselects the scheme with the
 * highest run value, closes the store and only then runs the dialog. The dialog itself reads
 * nothing; it only reports whether it was accepted, and the alias is taken from its current row.
 */
#include "modules/excel_import/forms/scheme_chooser.h"

#include "common/forms/control_utils.h"
#include "configdb/store_paths.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "modules/excel_import/scheme_store.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
QString T(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

TListSchemeFT::TListSchemeFT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListSchemeFT"));
    setWindowTitle(T(ExcelImportText::ChooserCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Псевдоним"), QStringLiteral("Описание")});
    Header = Named(new QHeaderView(Qt::Horizontal, this), "Header");
    Header->setModel(model);
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setSectionsClickable(false);
    // A disabled header takes no mouse input, so the column widths stay as set here.
    Header->setEnabled(false);
    Header->setStretchLastSection(true);
    Header->resizeSection(0, 160);
    Header->resizeSection(1, 170);
    Header->setFixedHeight(Header->fontMetrics().height() + 8);

    TblList = Named(new QListWidget(this), "TblList");
    // Rows are drawn by the scheme list's delegate; as this header has two sections, the table
    // alias is left out.
    UseSchemeRows(TblList, Header);
    connect(TblList, &QListWidget::itemDoubleClicked, this, [this] { TblListDblClick(); });

    OkBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OkBtn");
    CancelBtn = Named(new QPushButton(T(ExcelImportText::Cancel), this), "CancelBtn");
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* listBox = new QFrame(this);
    listBox->setFrameShape(QFrame::StyledPanel);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(1, 1, 1, 1);
    listLayout->setSpacing(0);
    listLayout->addWidget(Header);
    listLayout->addWidget(TblList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(listBox, 1);
    main->addLayout(buttons);
    resize(360, 260);
}

void TListSchemeFT::TblListDblClick() { done(QDialog::Accepted); }

// The alias is emptied first, so it is empty whenever the result is false: on cancel, with no
// matching scheme, or with no row selected.
bool ChooseImportScheme(const QString& tableAlias, QString& schemeAlias)
{
    schemeAlias.clear();
    TListSchemeFT chooser(QApplication::activeWindow());
    {
        TCBExt store(StorePlaces().SchemeDatPath, QString(), QLatin1String("ALLSCHEMS"));
        int preselected = 0;
        if (const int node = store.OpenStore(); node > 0) {
            QStringList names;
            QString name;
            TCBEntryKinds kinds;
            store.RestartChildren();
            while (store.NextChildEntry(node, name, kinds)) names << name;
            double latest = 0;
            for (const QString& alias : names) {
                QString table;
                // The store is opened at the parent of all schemes, so each path starts with the
                // alias: scheme A is read at A\TABLE\.
                store.GetString(alias + QStringLiteral("\\TABLE\\"), 10, table);
                if (table != tableAlias) continue;
                TSchemeInfo info{alias, {}, {}};
                store.GetString(alias + QStringLiteral("\\PROPERTY\\"), 10, info.Description);
                AddSchemeRow(chooser.TblList, info);
                double runAt = 0;
                store.GetFloat(alias + QStringLiteral("\\PROPERTY\\"), 30, runAt);
                // Run values 0, 5.5 and 5.2 preselect row 1. On a tie the earlier row stays, and
                // if none is above 0 the first row is used.
                if (runAt > latest) {
                    latest = runAt;
                    preselected = chooser.TblList->count() - 1;
                }
            }
        }
        store.CloseStore();
        if (chooser.TblList->count() > 0)
            chooser.TblList->setCurrentRow(preselected < chooser.TblList->count() ? preselected : 0);
    }
    // OK on an empty list counts as no choice, which also keeps currentItem below from being null.
    if (chooser.exec() != QDialog::Accepted || chooser.TblList->count() == 0 || chooser.TblList->currentRow() < 0)
        return false;
    schemeAlias = chooser.TblList->currentItem()->text();
    return true;
}
