#include "platform/db/batch_move.h"

#include "platform/db/table.h"

#include <utility>

void TBatchMove::Execute()
{
    if (!Source || !Destination) DatabaseError(DbText::BatchMoveNoSource);
    MovedCount = KeyViolCount = ProblemCount = ChangedCount = 0;
    Source->Open();
    Destination->Open();
    std::vector<std::pair<TField*, TField*>> pairs;  // destination, source
    if (Mappings.isEmpty()) {
        for (int i = 0; i < Destination->Fields().Count(); ++i) {
            TField& d = Destination->Fields()[i];
            if (TField* s = Source->FindField(d.FieldName()); s && d.FieldKind() == fkData) pairs.emplace_back(&d, s);
        }
    } else {
        for (const QString& line : Mappings) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString dest = (eq < 0 ? line : line.left(eq)).trimmed();
            const QString src = (eq < 0 ? line : line.mid(eq + 1)).trimmed();
            pairs.emplace_back(&Destination->FieldByName(dest), &Source->FieldByName(src));
        }
    }
    QStringList key;
    if (Mode != batAppend) {
        key = Destination->KeyFields();
        if (key.isEmpty()) DatabaseError(DbMessage(DbText::BatchMoveNoKey).arg(Destination->TableName));
    }
    Source->DisableControls();
    Destination->DisableControls();
    try {
        int done = 0;
        for (Source->First(); !Source->Eof() && (RecordCount == 0 || done < RecordCount); Source->Next(), ++done) {
            bool found = false;
            if (Mode != batAppend) {
                std::vector<Variant> values;
                for (const QString& k : key) {
                    for (const auto& [d, s] : pairs) {
                        if (d->FieldName().compare(k, Qt::CaseInsensitive) == 0) values.push_back(s->AsVariant());
                    }
                }
                found = qsizetype(values.size()) == key.size() && Destination->Locate(key.join(QLatin1Char(';')), values);
            }
            if (Mode == batDelete) {
                if (found) {
                    Destination->Delete();
                    ++MovedCount;
                }
                continue;
            }
            if (Mode == batUpdate && !found) continue;
            if (found && Mode != batAppend)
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
            } catch (const EDatabaseError&) {
                Destination->Cancel();
                if (AbortOnProblem) throw;
                ++ProblemCount;
            }
        }
    } catch (...) {
        Source->EnableControls();
        Destination->EnableControls();
        throw;
    }
    Source->EnableControls();
    Destination->EnableControls();
}
