#include "queries/forms/sel_query_form.h"

#include "config/config_base.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "queries/query_box.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"
#include "tables/tbl_messages.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TSelQueryForm::TSelQueryForm(QWidget* owner, const QString& storeName)
    : TSelGroupForm(owner, QStringLiteral("Запросы"), QStringLiteral("Группа запросов:")),
      StoreName(ResolveQueryStorePath(storeName.isEmpty() ? T(QueryMsg::DefaultStore) : storeName)),
      store_(std::make_unique<TConfigBase>()), box_(std::make_unique<TQueryBox>(*store_))
{
    setObjectName(QStringLiteral("SelQueryForm"));
    if (!store_->Open(StoreName, true, QString())) Abort();
    try {
        box_->Fill();
    } catch (...) {
        store_->Close();
        throw;
    }
    store_->Close();
    for (const QString& group : box_->Get()) AddGroup(group);
    Start();
}

TSelQueryForm::~TSelQueryForm() = default;

QString TSelQueryForm::FullNameOf(const TQueryInfo& info)
{
    const QString group = info.Group.trimmed();
    return IsMainQueryGroup(group) ? info.Name : info.Group + u'.' + info.Name;
}

QStringList TSelQueryForm::EntryTexts(const void* entry) const
{
    const auto* info = static_cast<const TQueryInfo*>(entry);
    return {info->Name, info->Description};
}

void TSelQueryForm::ListGroup(const QString& group)
{
    SortColumn = 0;
    for (const auto& [text, info] : box_->ListGroup(group.trimmed().isEmpty() ? QString() : group, 0))
        if (!refBooks_ || info->RefBook) AddEntry(info);
}

void TSelQueryForm::KeepRefBooks(const QString& caption)
{
    refBooks_ = true;
    setWindowTitle(caption);
    Label1->hide();
    cbGroup->hide();
    cbGroup->setCurrentIndex(0);
    FillByGroup(QString());
}

void TSelQueryForm::SelectQuery(const QString& name)
{
    for (int i = 0; i < box_->Count(); ++i)
        if (FullNameOf(*box_->Item(i)).compare(name.trimmed(), Qt::CaseInsensitive) == 0 && SelectEntry(box_->Item(i)))
            return;
}

void TSelQueryForm::accept()
{
    const auto* info = SelectedQuery();
    if (!info) return reject();
    QueryName = FullNameOf(*info);
    TSelGroupForm::accept();
}
