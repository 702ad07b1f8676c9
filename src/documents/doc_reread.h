#pragma once
// The current row of a document register brought up to date from the database before it is
// acted on: compared with the stored document, the row takes the database's values as the
// table reads them again (nothing is written back, so a change another user made meanwhile is
// never overwritten and no save event or scheme runs), and the caller learns whether the row
// can be used as it now stands.

class TMasOb;
class TXTable;

namespace DocReReadText {
inline constexpr char16_t NotFound[] = u"Документ не найден в базе данных";
inline constexpr char16_t LeftSelection[] =
    u"Данные в строке были актуализированы.\nНовые данные не отвечают условиям отбора";
}  // namespace DocReReadText

// 0 when the row can be used: nothing differed, or the row now shows the database's values and
// is still among the rows shown. Otherwise the document's identifier: something differed while
// keepRow was set (the row untouched, only the places refreshed), the document is gone, the row
// no longer meets the register's selection, or an error occurred (shown). A table without the
// field of DOC@ID, not in browse state or empty gives 0 at once. Stored fields only are
// compared; the table is in browse state afterwards in every case. `places`, when given, are
// places of the same row: those bound to a changed field take the database's value.
int ReReadDocument(TXTable& table, TMasOb* places, bool keepRow);

// Makes it the re-read of the registers, their edit guards, deletion and opening.
void InstallDocReRead();
