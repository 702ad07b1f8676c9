#include "platform/db/batch_move.h"

#include "platform/db/table.h"

#include <utility>

namespace {

// A line of Mappings: "DEST=SOURCE", or one name for both.
std::pair<QString, QString> SplitMapping(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return {(eq < 0 ? line : line.left(eq)).trimmed(), (eq < 0 ? line : line.mid(eq + 1)).trimmed()};
}

}  // namespace

void TBatchMove::Execute()
{
    if (!Source || !Destination) DatabaseError(DbText::BatchMoveNoSource);
    MovedCount = KeyViolCount = ProblemCount = ChangedCount = 0;
    Source->Open();
    if (Mode == batCopy) CopyStructure();
    Destination->Open();
    std::vector<std::pair<TField*, TField*>> pairs;  // destination, source
    if (Mappings.isEmpty()) {
        for (int i = 0; i < Destination->Fields().Count(); ++i) {
            TField& d = Destination->Fields()[i];
            if (TField* s = Source->FindField(d.FieldName()); s && d.FieldKind() == fkData) pairs.emplace_back(&d, s);
        }
    } else {
        for (const QString& line : Mappings) {
            const auto [dest, src] = SplitMapping(line);
            pairs.emplace_back(&Destination->FieldByName(dest), &Source->FieldByName(src));
        }
    }
    const TBatchMode mode = Mode == batCopy ? batAppend : Mode;
    QStringList key;
    if (mode != batAppend) {
        key = Destination->KeyFields();
        if (key.isEmpty()) DatabaseError(DbMessage(DbText::BatchMoveNoKey).arg(Destination->TableName));
    }
    Source->DisableControls();
    Destination->DisableControls();
    try {
        int done = 0;
        for (Source->First(); !Source->Eof() && (RecordCount == 0 || done < RecordCount); Source->Next(), ++done) {
            bool found = false;
            if (mode != batAppend) {
                std::vector<Variant> values;
                for (const QString& k : key) {
                    for (const auto& [d, s] : pairs) {
                        if (d->FieldName().compare(k, Qt::CaseInsensitive) == 0) values.push_back(s->AsVariant());
                    }
                }
                found = qsizetype(values.size()) == key.size() && Destination->Locate(key.join(QLatin1Char(';')), values);
            }
            if (mode == batDelete) {
                if (found) {
                    Destination->Delete();
                    ++MovedCount;
                }
                continue;
            }
            if (mode == batUpdate && !found) continue;
            if (found && mode != batAppend)
                Destination->Edit();
            else
                Destination->Append();
            try {
                for (const auto& [d, s] : pairs) d->SetValue(s->Value());
                Destination->Post();
                ++MovedCount;
                if (found) ++ChangedCount;
            } catch (const EDBEngineError& e) {
                Destination->Cancel();
                if (e.ErrorCode() != DbiErr::KeyViol || AbortOnKeyViol) throw;
                ++KeyViolCount;
                if (!KeyViolTableName.trimmed().isEmpty()) KeepKeyViolation(pairs);
            } catch (const EDatabaseError&) {
                Destination->Cancel();
                if (AbortOnProblem) throw;
                ++ProblemCount;
            }
        }
    } catch (...) {
        keyViol_.reset();
        Source->EnableControls();
        Destination->EnableControls();
        throw;
    }
    keyViol_.reset();
    Source->EnableControls();
    Destination->EnableControls();
}

// The destination is made anew with the source's columns (the mapped ones where Mappings
// name them), keeping the source's key when the source is a table.
void TBatchMove::CopyStructure()
{
    Destination->Close();
    TFieldDefs defs;
    for (int i = 0; i < Source->FieldDefs().Count(); ++i) {
        const TFieldDef& d = Source->FieldDefs().Items(i);
        QString name = d.Name;
        if (!Mappings.isEmpty()) {
            name.clear();
            for (const QString& line : Mappings) {
                const auto [dest, src] = SplitMapping(line);
                if (src.compare(d.Name, Qt::CaseInsensitive) == 0) name = dest;
            }
            if (name.isEmpty()) continue;
        }
        TFieldDef& copy = defs.Add(name, d.DataType == ftAutoInc ? ftInteger : d.DataType, d.Size, d.Required);
        copy.Precision = d.Precision;
    }
    TIndexDefs indexes;
    if (auto* table = dynamic_cast<TTable*>(Source)) {
        const QStringList key = table->KeyFields();
        bool mapped = !key.isEmpty();
        for (const QString& k : key) mapped = mapped && defs.IndexOf(k) >= 0;
        if (mapped) indexes.Add(QStringLiteral("PK_") + Destination->TableName.trimmed(), key.join(QLatin1Char(';')),
                                ixPrimary | ixUnique);
    }
    if (Destination->Exists()) Destination->DeleteTable();
    Destination->FieldDefs() = defs;
    Destination->IndexDefs() = indexes;
    Destination->CreateTable();
}

// A refused record goes to the key-violation table, made anew at the move's first refusal
// with the destination's columns and no key, so that every refused record fits.
void TBatchMove::KeepKeyViolation(const std::vector<std::pair<TField*, TField*>>& pairs)
{
    if (!keyViol_) {
        keyViol_ = std::make_unique<TTable>();
        keyViol_->DatabaseName = Destination->DatabaseName;
        keyViol_->TableName = KeyViolTableName.trimmed();
        if (keyViol_->Exists()) keyViol_->DeleteTable();
        for (int i = 0; i < Destination->FieldDefs().Count(); ++i) {
            const TFieldDef& d = Destination->FieldDefs().Items(i);
            TFieldDef& copy = keyViol_->FieldDefs().Add(d.Name, d.DataType == ftAutoInc ? ftInteger : d.DataType, d.Size);
            copy.Precision = d.Precision;
        }
        keyViol_->CreateTable();
        keyViol_->Open();
    }
    keyViol_->Append();
    for (const auto& [d, s] : pairs) keyViol_->FieldByName(d->FieldName()).SetValue(s->Value());
    keyViol_->Post();
}
