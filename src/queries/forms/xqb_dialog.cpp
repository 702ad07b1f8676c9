#include "queries/forms/xqb_dialog.h"

#include "common/forms/control_utils.h"
#include "config/config_base.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>

#include <tuple>

TXQBuilderDialog::TXQBuilderDialog() : dictionary_(*GetTblMan()) {}

TXQBuilderDialog::~TXQBuilderDialog() = default;

std::unique_ptr<Qbuilder::TTableDescription> TXQBuilderDialog::CreateTableDescription(const QString& tableName)
{
    dictionary_.OwnerFilter = OwnerFilter;
    return dictionary_.CreateTableDescription(tableName);
}

void TXQBuilderDialog::DescribeTables(Qbuilder::TDescribedList& items)
{
    dictionary_.OwnerFilter = OwnerFilter;
    dictionary_.DescribeTables(items);
}

void TXQBuilderDialog::PrepareTableList(const QString& databaseName)
{
    dictionary_.PrepareTableList(databaseName);
    OwnerFilter = dictionary_.OwnerFilter;
}

QString TXQBuilderDialog::LayoutPath() { return QStringLiteral("TFORMS") + QStringLiteral("\\TQBForm\\"); }

void TXQBuilderDialog::AfterShowForm(TQBForm* form)
{
    auto* help = new QPushButton(form->style()->standardIcon(QStyle::SP_DialogHelpButton),
                                 QString::fromUtf16(u"Справка"), form->BitBtn2->parentWidget());
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setMinimumSize(form->BitBtn1->size());
    if (auto* row = qobject_cast<QHBoxLayout*>(form->BitBtn2->parentWidget()->layout())) row->addWidget(help);
    QObject::connect(help, &QPushButton::clicked, form,
                     [] { ShowHelp(kHelpContext, QStringLiteral("..\\help\\Tramin2.hlp")); });

    TConfigBase store;
    if (!store.Open(GetConfigDatName(), false, QString())) return;
    const int part = store.OpenPath(-1, LayoutPath(), true, false);
    const int coll = part < 0 ? -1 : store.OpenCollection(part, QStringLiteral("LAYOUT"), false);
    if (coll < 0) {
        store.Close();
        return;
    }
    qint32 state = -1;
    if (store.ReadInteger(coll, kState, state) && state >= 0 && state < 3) {
        if (state == 2)
            form->setWindowState(Qt::WindowMaximized);
        else if (state == 1)
            form->setWindowState(Qt::WindowMinimized);
        else
            form->setWindowState(Qt::WindowNoState);
    }
    qint32 v[5] = {-1, -1, -1, -1, -1};
    const int numbers[5] = {kLeft, kTop, kWidth, kHeight, kTablesWidth};
    for (int i = 0; i < 5; ++i)
        if (!store.ReadInteger(coll, numbers[i], v[i])) v[i] = -1;
    store.CloseCollection(coll);
    store.Close();

    const QRect screen = form->screen() ? form->screen()->geometry() : QRect(0, 0, 1024, 768);
    const double maxHeight = 0.9 * screen.height();
    const auto [left, top, width, height, tables] = std::tuple(v[0], v[1], v[2], v[3], v[4]);
    if (form->windowState() == Qt::WindowNoState && left >= 0 && left < screen.width() && top >= 0 &&
        top < maxHeight) {
        const int w = width < 10 || width > screen.width() ? form->width() : width;
        const int h = height < 10 || height > maxHeight ? form->height() : height;
        form->setGeometry(left, top, w, h);
    }
    if (tables > 10 && tables < 0.9 * form->width()) {
        const QList<int> sizes = form->VSplitter->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            form->VSplitter->setSizes({std::max(0, total - tables), tables});
        }
    }
}

void TXQBuilderDialog::BeforeCloseForm(TQBForm* form)
{
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), true, QString())) return;
    const int part = store.OpenPath(-1, LayoutPath(), true, false);
    const int coll = part < 0 ? -1 : store.OpenCollection(part, QStringLiteral("LAYOUT"), true);
    if (coll < 0) {
        store.Close();
        return;
    }
    const int state = form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0;
    store.WriteInteger(coll, kState, state);
    if (state != 1) {
        const QRect g = form->geometry();
        store.WriteInteger(coll, kLeft, g.left());
        store.WriteInteger(coll, kTop, g.top());
        store.WriteInteger(coll, kWidth, g.width());
        store.WriteInteger(coll, kHeight, g.height());
    }
    store.WriteInteger(coll, kTablesWidth, form->QBTables->width());
    store.CloseCollection(coll);
    store.Close();
}
