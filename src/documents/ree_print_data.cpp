#include "documents/ree_print_data.h"

#include "documents/doc_type_of_array.h"
#include "documents/ree_places.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "platform/os/export_table.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/mesto.h"
#include "tableforms/prt_masob.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <memory>
#include <vector>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

// A number of the document's own fields: its digits, else 0 (the filter never takes text).
qint64 KeyNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

bool HasField(TDataSet& dataSet, const QString& name)
{
    if (dataSet.FindField(name)) return true;
    if (auto* table = dynamic_cast<TXTable*>(&dataSet)) return table->TblInfo().FindFieldByName(name) != nullptr;
    return false;
}

struct TArraySpec {
    const char* name;
    const char* caption;
    const char* table;
    const char* form;
};

TPrtMasob* NewArray(const QString& kind, const QString& name, const char* caption, const QString& table, const char* form)
{
    auto* item = new TPrtMasob;
    item->PrtAlias = name;
    item->Caption = L(caption);
    item->FunctionText = kind;
    item->TableAlias = table;
    if (form) item->FormAlias = L(form);
    return item;
}

// Request 2: the arrays of the type's FORMAT, in their order.
void RegisterArrays(TMasOb& document, TTovsList& list)
{
    const int type = DocTypeOfArray(document);
    const QString format = DocTypeColumnText(type, QStringLiteral("FORMAT")).trimmed().toUpper();
    if (format == u"MOVIES") {
        static const TArraySpec movies[] = {{"MOVIES", "Товарный раздел", "MOVIES", nullptr},
                                            {"CUST", "Пошлины", "DOC_CUST", "DOC_CUST"},
                                            {"UD", "Наценки", "DOC_UD", nullptr}};
        for (const TArraySpec& s : movies) list.Add(NewArray(format, L(s.name), s.caption, L(s.table), s.form));
    } else if (format == u"TEMP_M") {
        const TTblInfo* info = document.GetTblInfo();
        const QString alias = info ? info->Alias : QString();
        const QString name = alias.left(4).trimmed() + QStringLiteral("_M");
        list.Add(NewArray(format, name, "Товарный раздел", name, nullptr));
    } else if (format == u"AVOT_M") {
        list.Add(NewArray(format, format, "Таблица в авансовом отчете", format, nullptr));
    } else if (format == u"ET") {
        list.Add(NewArray(format, format, "Перечень этапов договора", format, nullptr));
    } else if (format == u"PRIKAZ_M") {
        list.Add(NewArray(format, format, "Таблица с перечнем работников", format, nullptr));
    }
}

// The field name of the alias in the array's table; 10022 when it has none.
QString FieldOf(TXTable& table, const char* alias) { return table.FieldByAlias(L(alias)).FieldName(); }

// The table's own filtering on, over the text.
void FilterOwn(TXTable& table, const QString& filter)
{
    table.SetFilter(filter);
    table.UpdateFiltered();
}

// A new table for the array, its earlier one freed first.
TXTable& ReopenTable(TPrtMasob& item)
{
    item.Clear(false);
    item.CloseTable();
    item.OpenTable(true);
    return *item.Table();
}

// Request 4: the array shows the rows of the current document.
void BindArray(TMasOb& document, TPrtMasob& item)
{
    const QString kind = item.FunctionText;
    if (kind == u"MOVIES") {
        // The table stays open from one document to the next, and so do the places built over
        // it: they are put back as they were built.
        if (!item.Table()) {
            item.Clear(false);
            item.OpenTable(true);
        } else if (!item.RenewBuiltPlaces()) {
            item.Clear(false);
        }
        TDataSet* doc = document.GetDataSet();
        QString id, type;
        if (doc) {
            if (TField* f = doc->FindField(QStringLiteral("ID"))) id = f->AsString();
            if (TField* f = doc->FindField(QStringLiteral("TYP_D"))) type = f->AsString();
        }
        SetDocFilter(*item.Table(), id, type);
    } else if (kind == u"TEMP_M") {
        TMesto* place = FindMestoChecked(document, QStringLiteral("TOV@NAME_D"), 2);
        TXTable& table = ReopenTable(item);
        const QString key = place->Value.AsText().leftJustified(12, u' ', true).right(6);
        FilterOwn(table, FieldOf(table, "NAME_D") + u'=' + FilterQuoted(key));
    } else if (kind == u"AVOT_M" || kind == u"ET") {
        TMesto* number = FindMestoChecked(document, QStringLiteral("DOC@NOM_D"), 2);
        TMesto* type = document.FindMesto(QStringLiteral("DOC@TYP_D"));
        TMesto* id = document.FindMesto(QStringLiteral("DOC@ID"));
        TXTable& table = ReopenTable(item);
        QString text = number->Value.AsText();
        while (text.endsWith(u' ')) text.chop(1);
        QString filter = FieldOf(table, kind == u"AVOT_M" ? "NAME_D" : "N_DOG_M") + u'=' + FilterQuoted(text);
        if (type && id) {
            const QString tip = FieldOf(table, "TIP_D");
            const QString idd = FieldOf(table, "ID_D");
            filter += QStringLiteral(" AND (") + tip + u'=' + QString::number(type->Value.AsInteger()) + QStringLiteral(" AND ") +
                      idd + u'=' + QString::number(id->Value.AsInteger()) + QStringLiteral(" OR ") + tip +
                      QStringLiteral("=NULL AND ") + idd + QStringLiteral("=NULL)");
        }
        FilterOwn(table, filter);
    } else if (kind == u"PRIKAZ_M") {
        TMesto* type = FindMestoChecked(document, QStringLiteral("DOC@TYP_D"), 2);
        TMesto* id = FindMestoChecked(document, QStringLiteral("DOC@ID"), 2);
        TXTable& table = ReopenTable(item);
        FilterOwn(table, FieldOf(table, "TIP_D") + u'=' + QString::number(type->Value.AsInteger()) + QStringLiteral(" AND ") +
                             FieldOf(table, "ID_D") + u'=' + QString::number(id->Value.AsInteger()));
    } else {
        return;
    }
    if (!item.HasPlaces() && item.Table()) {
        item.LoadSmart(item.Table(), TMasOb::mbNoLoad);
        if (kind == u"MOVIES") item.KeepBuiltPlaces();
    }
}

}  // namespace

void SetDocFilter(TDataSet& dataSet, const QString& id, const QString& type)
{
    const QString idText = id.trimmed().isEmpty() ? QStringLiteral("0") : id.trimmed();
    const QString typeText = type.trimmed().isEmpty() ? QStringLiteral("0") : type.trimmed();
    const QString idField = HasField(dataSet, QStringLiteral("DOK_ID")) ? QStringLiteral("DOK_ID") : QStringLiteral("DOC_ID");
    const qint64 idValue = KeyNumber(idText);
    const qint64 typeValue = KeyNumber(typeText);
    // The values are the document's own integer fields; anything else would be read as
    // filter syntax, so it counts as no document.
    const QString filter = idField + u'=' + QString::number(idValue) + QStringLiteral(" AND TYP_D=") + QString::number(typeValue);
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) {
        dataSet.SetFilter(filter);
        dataSet.SetFiltered(true);
        return;
    }
    if (!table->Filtered()) {
        table->SetFilter(filter);
        table->UpdateFiltered();
    }
    // The server reads the document's rows only, through the index that begins with the
    // document's id; its statement stays the same from one document to the next and is kept
    // prepared for the next one. The range and the filter are set together: the document's
    // rows are read once and tested against its own filter only.
    if (table->Active()) {
        QString order = idField + QStringLiteral(";TYP_D");
        if (HasField(dataSet, QStringLiteral("N_PP"))) order += QStringLiteral(";N_PP");
        table->SetIndexFieldNames(order);
        table->RebindsRange = true;
        const std::vector<Variant> key(1, Variant(int(idValue)));
        table->SetRange(key, key, filter);
        return;
    }
    table->SetFilter(filter);
}

qintptr FPrtTmplRee(const TFieldActionEnv*, int request, TMasOb* array, void* argument)
{
    return AnswerPrintArrayRequest(request, array, argument, &RegisterArrays, &BindArray);
}

namespace {
const TExportRegistration regPrtTmplRee("FPrtTmplRee", &FPrtTmplRee);
}  // namespace
