#include "modules/personnel/insurance_print_data.h"

#include "common/app_exception.h"
#include "platform/os/export_table.h"
#include "refbooks/spr_handlers.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/prt_masob.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <memory>
#include <optional>

namespace {

struct TInsuranceArray {
    const char* Name;
    const char16_t* Caption;
};
// The statement's arrays, in the order they are listed; each is its own table form and table.
constexpr TInsuranceArray kArrays[] = {
    {"STAZ_TMP", u"Данные о стаже работы"},
    {"NACHIS_TMP", u"Данные о начислениях"},
};

// Request 1: every array freed even when closing one of them fails; the first error shown
// once, the caller answered as always.
void ReleaseArrays(TTovsList& list)
{
    std::optional<QString> failure;
    for (int i = 0; i < list.Count(); ++i) {
        TPrtMasob* item = list[i];
        if (!item) continue;
        if (TXTable* table = item->Table()) {
            try {
                table->Close();
            } catch (const std::exception& e) {
                if (!failure) {
                    const auto* own = dynamic_cast<const Exception*>(&e);
                    failure = own ? own->Message() : QString::fromUtf8(e.what());
                }
                // The table is freed all the same, without asking its handlers again.
                table->BeforeClose = nullptr;
                table->AfterClose = nullptr;
            }
        }
        item->CloseTable();
        delete item;
    }
    list.Clear();
    if (failure) ShowAppException(Exception(*failure));
}

// Request 2: the statement's arrays for the INSVED form only (the alias compared exactly); a second request replaces the
// arrays of the first instead of listing them twice.
void RegisterArrays(TMasOb& document, TTovsList& list)
{
    if (document.FormAlias != QLatin1String("INSVED")) return;
    for (const TInsuranceArray& a : kArrays) {
        const QString name = QLatin1String(a.Name);
        for (int i = list.Count() - 1; i >= 0; --i) {
            TPrtMasob* old = list[i];
            if (!old || old->PrtAlias != name) continue;
            list.Delete(i);
            old->CloseTable();
            delete old;
        }
        auto item = std::make_unique<TPrtMasob>();
        item->PrtAlias = name;
        item->Caption = QString::fromUtf16(a.Caption);
        item->FormAlias = name;
        item->TableAlias = name;
        list.Add(item.release());
    }
}

// Request 4: the array's places and table made again, the places bound without values.
void OpenArray(TMasOb&, TPrtMasob& item)
{
    item.Clear(false);
    item.CloseTable();
    item.OpenTable(true);
    item.LoadSmart(item.Table(), TMasOb::mbNoLoad);
}

std::unique_ptr<TTfCom>& RegCom()
{
    static std::unique_ptr<TTfCom> com;
    return com;
}

const TExportRegistration regPrtTmplReg("FPrtTmplReg", &FPrtTmplReg);

}  // namespace

qintptr FPrtTmplReg(const TFieldActionEnv*, int request, TMasOb* array, void* argument)
{
    if (request == ddrRelease) {
        if (argument) ReleaseArrays(*static_cast<TTovsList*>(argument));
        return 1;
    }
    return AnswerPrintArrayRequest(request, array, argument, &RegisterArrays, &OpenArray);
}

void RegisterRegTypeForms()
{
    if (RegCom()) return;
    auto com = std::make_unique<TTfCom>();
    com->TblType = QStringLiteral("REG");
    com->SetMultiForm(true);
    com->OnCustButtonClick = [](TTfCom& c, const QString& id) {
        if (TTfSPR* spr = GetTfSPR()) spr->DoCustButtonClick(c, id);
    };
    RegCom() = std::move(com);
}
