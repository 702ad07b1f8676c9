#include "queries/forms/tab_tran_com.h"

#include "common/message_boxes.h"
#include "commondb/next_keys.h"
#include "platform/db/field.h"
#include "queries/forms/edit_fml.h"
#include "queries/tab_tran_rows.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QAction>
#include <QMenu>

#include <exception>
#include <functional>
#include <memory>

namespace {

const char16_t* const kNewFromCurrent = u"Новая из текущей...";
const char16_t* const kPopupItems[] = {u"Импорт функций...", u"Сравнить функцию...", u"Сравнить списком..."};

std::unique_ptr<TTfCom>& TabTranCom()
{
    static std::unique_ptr<TTfCom> com;
    return com;
}

// A command's errors are shown; nothing is left half done beyond what was posted.
void Guarded(TTfCom& com, void (*command)(TTfCom&))
{
    try {
        command(com);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

}  // namespace

void TabTranInit(TTfCom& com)
{
    if (!com.Table || com.TempCargo || !IsSQLDatabase(com.Table->TblInfo().Database)) return;
    auto* copy = new TTempCargo;
    com.TempCargo = copy;
    const TTfCom::TNotify destroy = com.OnDestroy;
    com.OnDestroy = [destroy](TTfCom& c) {
        if (destroy) destroy(c);
        FreeTempCargo(c);
    };
    copy->Attach(com);
    // Binding takes the window's creation event; ours hands it on to the copy.
    com.OnFormCreate = [](TTfCom& c) { TabTranFormCreate(c); };
}

void TabTranFormCreate(TTfCom& com)
{
    if (com.TempCargo) com.TempCargo->FormCreated(com);
    auto* window = dynamic_cast<TTfWndForm*>(com.Form);
    if (!window) return;
    if (window->IsTreeWindow())
        if (auto* remove = window->findChild<QAction*>(QStringLiteral("TreeDelete"))) remove->setVisible(true);
    QMenu* popup = window->PopupMenu();
    if (!popup) return;
    TTfCom* c = &com;
    if (QAction* item = FindMenuItemByShortCut(*popup, QStringLiteral("Ctrl+F3"), true)) {
        item->setText(QString::fromUtf16(kNewFromCurrent));
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item, &QAction::triggered, window, [c] { Guarded(*c, TabTranNewFromCurrent); });
    }
    void (*const commands[])(TTfCom&) = {TabTranImport, TabTranCompareFunc, TabTranCompareList};
    window->AddPopupSeparator();
    for (int i = 0; i < 3; ++i) {
        const auto command = commands[i];
        window->AddPopupCommand(QString::fromUtf16(kPopupItems[i]), QString(), [c, command] { Guarded(*c, command); });
    }
}

void TabTranCallScrForm(TTfCom& com)
{
    if (!com.Table) return;
    TEditFml editor;
    if (com.Info) editor.HelpContext = com.Info->HelpID.trimmed().toInt();
    if (auto* window = dynamic_cast<TTfTreeForm*>(com.Form); window && window->HasTree() && window->GroupTable) {
        editor.GroupTree = &window->Tree();
        editor.GroupData = window->GroupTable.get();
    }
    if (editor.LoadRow(*com.Table)) editor.ShowModal();
}

void TabTranNewFromCurrent(TTfCom& com)
{
    if (com.Table) NewTabTranFromCurrent(*com.Table);
}

void TabTranCustButtonClick(TTfCom& com, const QString& command)
{
    const struct {
        const char* text;
        void (*run)(TTfCom&);
    } buttons[] = {{"DOUBLE", TabTranNewFromCurrent},
                   {"IMPORT", TabTranImport},
                   {"CMPFUNC", TabTranCompareFunc},
                   {"CMPLIST", TabTranCompareList}};
    if (!com.Table) return;
    for (const auto& button : buttons)
        if (command == QLatin1String(button.text)) Guarded(com, button.run);
}

void RegisterTabTranTfCom()
{
    if (TabTranCom()) return;
    auto com = std::make_unique<TTfCom>();
    com->TfAlias = QStringLiteral("TABTRAN");
    com->SetMultiForm(true);
    com->OnInit = [](TTfCom& c) { TabTranInit(c); };
    com->OnFormCreate = [](TTfCom& c) { TabTranFormCreate(c); };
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
