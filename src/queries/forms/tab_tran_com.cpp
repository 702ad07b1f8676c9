#include "queries/forms/tab_tran_com.h"

#include "common/message_boxes.h"
#include "commondb/next_keys.h"
#include "platform/db/field.h"
#include "queries/forms/edit_fml.h"
#include "queries/tab_tran_rows.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <exception>
#include <memory>

namespace {

std::unique_ptr<TTfCom>& TabTranCom()
{
    static std::unique_ptr<TTfCom> com;
    return com;
}

}  // namespace

void TabTranCallScrForm(TTfCom& com)
{
    if (!com.Table) return;
    TEditFml editor;
    if (editor.LoadRow(*com.Table)) editor.ShowModal();
}

void TabTranCustButtonClick(TTfCom& com, const QString& command)
{
    if (!com.Table || command != QLatin1String("DOUBLE")) return;
    try {
        NewTabTranFromCurrent(*com.Table);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void RegisterTabTranTfCom()
{
    if (TabTranCom()) return;
    auto com = std::make_unique<TTfCom>();
    com->TfAlias = QStringLiteral("TABTRAN");
    com->SetMultiForm(true);
    com->SetOnCallScrForm([](TTfCom& c) { TabTranCallScrForm(c); });
    com->OnCustButtonClick = [](TTfCom& c, const QString& command) { TabTranCustButtonClick(c, command); };
    // A row added in the grid takes the table's next number, which nothing else gives it.
    com->OnNewRecord = [](TDataSet& t) {
        auto* table = dynamic_cast<TXTable*>(&t);
        TField& id = t.FieldByName(QStringLiteral("ID"));
        if (table && id.IsNull()) id.SetValue(NextKeyInRange(*table, QStringLiteral("ID")));
    };
    TabTranCom() = std::move(com);
}
