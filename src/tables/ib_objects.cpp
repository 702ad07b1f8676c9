#include "tables/ib_objects.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "platform/db/firebird_ddl.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

TFirebirdDdl DdlOf(const QString& databaseAlias) { return TFirebirdDdl(*GetTblMan()->GetDatabase(databaseAlias)); }

bool Ask(const QString& text)
{
    return GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), text, mbYes | mbNo, mrYes) == mrYes;
}

QString Label(int kind)
{
    const QString blank = QStringLiteral(" ");
    switch (kind) {
    case IBObject::Table: return Text(DdlText::LabelTable) + blank;
    case IBObject::Trigger: return Text(DdlText::LabelTrigger) + blank;
    case IBObject::Generator: return Text(DdlText::LabelGenerator);
    case IBObject::Index: return Text(DdlText::LabelIndex) + blank;
    case IBObject::View: return Text(DdlText::LabelView) + blank;
    case IBObject::ViewOrTable: return Text(DdlText::LabelViewOrTable);
    default: return Text(DdlText::LabelConstraint);
    }
}

TFirebirdDdl::TObjectKind CatalogKind(int kind)
{
    using K = TFirebirdDdl::TObjectKind;
    switch (kind) {
    case IBObject::Table: return K::Table;
    case IBObject::Trigger: return K::Trigger;
    case IBObject::Generator: return K::Generator;
    case IBObject::Index: return K::Index;
    case IBObject::View: return K::View;
    case IBObject::ViewOrTable: return K::TableOrView;
    default: return K::Constraint;
    }
}

}  // namespace

bool IBObjectExists(const QString& databaseAlias, const QString& name, int kind, bool reportMissing,
                    bool reportExisting)
{
    if (kind == IBObject::Any) {
        for (int k : {IBObject::Trigger, IBObject::Generator, IBObject::Index, IBObject::ViewOrTable})
            if (IBObjectExists(databaseAlias, name, k, reportMissing, reportExisting)) return true;
        return IBObjectExists(databaseAlias, name, IBObject::Constraint, reportMissing, reportExisting);
    }
    const QString shown = name.trimmed().toUpper();
    bool exists = false;
    try {
        exists = DdlOf(databaseAlias).Exists(CatalogKind(kind), shown);
    } catch (const Exception& e) {
        throw Exception(Text(DdlText::CannotOpenSystemTable) + QLatin1Char('\n') + e.Message());
    }
    if (!exists && reportMissing) WarningBox(ApplicationTitle(), Label(kind) + Text(DdlText::WithName) + shown + Text(DdlText::IsMissing));
    if (exists && reportExisting) WarningBox(ApplicationTitle(), Label(kind) + Text(DdlText::WithName) + shown + Text(DdlText::IsPresent));
    return exists;
}

void CreateIBTable(TTblInfo& info, bool createObjects, bool createIndexes)
{
    const QString& a = info.Database;
    const QString t = info.PhysicalName.trimmed();
    const QString field = info.AutoIncFieldName();
    const bool autoInc = field != QStringLiteral(" ");
    // Names are checked and the script built before anything is made on the server.
    autoInc ? TFirebirdDdl::CheckTableName(t) : TFirebirdDdl::CheckName(t);
    QStringList script;
    info.GetCreateScript(script);
    if (IBObjectExists(a, t, IBObject::ViewOrTable, false, false)) throw EXTableError(info.Alias, Text(DdlText::IBTableTaken));
    const QString generator = TFirebirdDdl::GeneratorName(t);
    const QString trigger = TFirebirdDdl::TriggerName(t);
    bool generatorMade = false;
    if (autoInc) {
        const QString mustCreate = Text(DdlText::AutoIncMustCreate);
        if (IBObjectExists(a, generator, IBObject::Generator, false, false))
            throw EXTableError(info.Alias, mustCreate + Text(DdlText::WhatGenerator) + generator + Text(DdlText::GeneratorTakenTail));
        if (createObjects && IBObjectExists(a, trigger, IBObject::Trigger, false, false))
            throw EXTableError(info.Alias, mustCreate + Text(DdlText::WhatTrigger) + trigger + Text(DdlText::ObjectTakenTail));
        CreateIBGenerator(t, a, 0);
        generatorMade = true;
    }
    try {
        DdlOf(a).Execute(script.join(QLatin1Char('\n')));
    } catch (Exception& e) {
        // The generator made for a table that never came would refuse the next attempt.
        if (generatorMade) {
            try {
                DdlOf(a).DropGenerator(generator);
            } catch (const Exception& d) {
                e.SetMessage(e.Message() + QLatin1Char('\n') + d.Message());
            }
        }
        throw;
    }
    if (createObjects && autoInc) CreateIBTrigger(t, a, field);
    if (createIndexes) CreateTableIndexes(info);
}

void CreateIBGenerator(const QString& table, const QString& databaseAlias, qint64 value)
{
    const QString generator = TFirebirdDdl::GeneratorName(table);
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    if (!ddl.Exists(TFirebirdDdl::TObjectKind::Generator, generator))
        ddl.CreateGenerator(generator, value);
    else
        ddl.SetGenerator(generator, value);
}

void SetIBGenerator(const QString& databaseAlias, const QString& generator, qint64 value)
{
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    if (ddl.Exists(TFirebirdDdl::TObjectKind::Generator, generator)) ddl.SetGenerator(generator, value);
}

qint64 GetIBGeneratorValue(const QString& generator, const QString& databaseAlias)
{
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    if (!ddl.Exists(TFirebirdDdl::TObjectKind::Generator, generator)) return -1;
    return ddl.GeneratorValue(generator);
}

qint64 DropIBGenerator(const QString& table, const QString& databaseAlias, bool withoutReading)
{
    const QString generator = TFirebirdDdl::GeneratorName(table);
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    qint64 value = -1;
    if (!withoutReading) {
        value = GetIBGeneratorValue(generator, databaseAlias);
        if (value == -1) return -1;
    } else if (!ddl.Exists(TFirebirdDdl::TObjectKind::Generator, generator)) {
        return -1;
    }
    ddl.DropGenerator(generator);
    return value;
}

void CreateIBTrigger(const QString& table, const QString& databaseAlias, const QString& field)
{
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    if (field.trimmed().isEmpty() || ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, TFirebirdDdl::TriggerName(table)))
        return;
    // Firebird compiles the trigger against its generator, which the table manager's rename
    // makes only afterwards: a missing one is made here at the field's maximum.
    if (!ddl.Exists(TFirebirdDdl::TObjectKind::Generator, TFirebirdDdl::GeneratorName(table)))
        ddl.CreateGenerator(TFirebirdDdl::GeneratorName(table), ddl.FieldMax(table, field.trimmed()));
    ddl.CreateAutoIncTrigger(table, field.trimmed());
}

QString DropIBTrigger(const QString& table, const QString& databaseAlias)
{
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    if (!ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, TFirebirdDdl::TriggerName(table))) return {};
    const QString field = ddl.AutoIncTriggerField(table);
    ddl.DropAutoIncTrigger(table);
    return field;
}

QString GetIBTriggerField(const QString& table, const QString& databaseAlias)
{
    return DdlOf(databaseAlias).AutoIncTriggerField(table);
}

void SetIBAutoIncrementActive(const QString& table, const QString& databaseAlias, bool activate, const QString& field)
{
    const QString t = table.trimmed();
    const QString generator = TFirebirdDdl::GeneratorName(t);
    const QString trigger = TFirebirdDdl::TriggerName(t);
    TFirebirdDdl ddl = DdlOf(databaseAlias);
    const bool triggerExists = ddl.Exists(TFirebirdDdl::TObjectKind::Trigger, trigger);
    if (!activate && !triggerExists) return;
    const bool generatorMissing = !ddl.Exists(TFirebirdDdl::TObjectKind::Generator, generator);
    const qint64 max = activate ? SelectFieldMax(t, databaseAlias, field) : 0;
    const QString question = Text(DdlText::ForTable) + t + Text(DdlText::IsMissingLine);
    if (activate && generatorMissing) {
        if (!Ask(question + Text(DdlText::WhatGenerator) + generator + Text(DdlText::GeneratorServes))) return;
        CreateIBGenerator(t, databaseAlias, max);
    }
    if (!triggerExists) {
        if (!Ask(question + Text(DdlText::WhatTrigger) + trigger + Text(DdlText::TriggerServes))) return;
        CreateIBTrigger(t, databaseAlias, field);
    }
    ddl.SetTriggerActive(trigger, activate);
    if (activate && !generatorMissing) SetIBGenerator(databaseAlias, generator, max);
}

qint64 SelectFieldMax(const QString& table, const QString& databaseAlias, const QString& field)
{
    return DdlOf(databaseAlias).FieldMax(table, field);
}

QString GetIBNotNullFields(const QString& table, const QString& databaseAlias)
{
    return DdlOf(databaseAlias).NotNullFields(table);
}

void ClearIBNotNullFlags(const QString& table, const QString& databaseAlias)
{
    DdlOf(databaseAlias).ClearNotNullFields(table);
}

void SetIBNotNullFlags(const QString& table, const QString& databaseAlias, const QString& fields)
{
    DdlOf(databaseAlias).SetNotNullFields(table, fields);
}

QStringList GetIBConstraints(const QString& table, const QString& databaseAlias, const QString& forTable)
{
    return DdlOf(databaseAlias).KeyConstraintStatements(table, forTable);
}

void DropIBConstraints(const QString& table, const QString& databaseAlias)
{
    DdlOf(databaseAlias).DropKeyConstraints(table);
}

void ClearIBNotNullAndConstraints(const QString& table, const QString& databaseAlias)
{
    // The key goes first: a key column cannot lose its NOT NULL while the key stands.
    DropIBConstraints(table, databaseAlias);
    ClearIBNotNullFlags(table, databaseAlias);
}

void RestoreIBNotNullAndConstraints(const QString& table, const QString& databaseAlias, const QStringList& statements,
                                    const QString& fields)
{
    SetIBNotNullFlags(table, databaseAlias, fields);
    DdlOf(databaseAlias).ExecuteAll(statements);
}

bool IBFieldExists(const QString& table, const QString& databaseAlias, const QString& field)
{
    return DdlOf(databaseAlias).FieldExists(table, field);
}

QString TTblInfo::AutoIncFieldName() const
{
    const TTblField* field = FindAutoIncField();
    if (!field) return QStringLiteral(" ");
    return field->FieldName.isEmpty() ? field->Alias : field->FieldName;
}

void CreateIBTrigger(const TTblInfo& info) { CreateIBTrigger(info.PhysicalName, info.Database, info.AutoIncFieldName()); }

void CreateIBGenerator(const TTblInfo& info, qint64 value) { CreateIBGenerator(info.PhysicalName, info.Database, value); }
