/*
 * Connects the commands on file fields to dialogs, to the grid and to the table layer.
 * InstallTfFileCommands sets the two path callbacks and the row deleter once for the process;
 * FileCommand then supplies a read-only test drawn from the grid.
 */
#include "tableforms/forms/tf_file_dialogs.h"

#include "platform/db/field.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_files.h"
#include "tables/xtable.h"
#include "tables/xtable_file_rows.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

namespace {

// The record's file rows go with it through DeleteIndirectFiles.
class TTfFileRows final : public XTableFileRows {
public:
    // The leading :: matters: without it the call would find this method and recurse without end.
    bool HasFileFields(const TXTable& table) override { return ::HasFileFields(const_cast<TXTable&>(table)); }
    void DeleteIndexedFileRows(TXTable& table) override { DeleteIndirectFiles(table); }
};

QFileDialog* MakeDialog(QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    // The program's own dialog: the same on every desktop, and reachable by its tests.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setObjectName(QStringLiteral("FileDialog"));
    return dialog;
}

QString Ask(QFileDialog* dialog)
{
    // The dialog dies on every way out, so each callback must make a new one; cancelling gives an
    // empty path.
    std::unique_ptr<QFileDialog> owned(dialog);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().front();
}

}  // namespace

void FileCommand(TDataSet& dataSet, TXDBGrid* grid)
{
    // The grid may be destroyed while the command runs; the test then answers false instead of
    // touching it.
    QPointer<TXDBGrid> guard(grid);
    FileCommandOn(dataSet, [guard](const TField& field) {
        if (!guard) return false;
        if (guard->ReadOnly()) return true;
        // The first column of the field decides.
        for (int n = 0; n < guard->Columns().Count(); ++n) {
            const TXColumn& column = guard->Columns()[n];
            if (column.FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) return column.ReadOnly;
        }
        // A field with no column in the grid is not held back by column settings.
        return false;
    });
}

void InstallTfFileCommands()
{
    // Static because the table layer is handed its address, which must outlast this call.
    static TTfFileRows rows;
    SetXTableFileRows(&rows);
    FileDialogs().SavePath = [](const QString& name) {
        QFileDialog* dialog = MakeDialog(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->selectFile(name);
        return Ask(dialog);
    };
    FileDialogs().OpenPath = [] {
        QFileDialog* dialog = MakeDialog(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        return Ask(dialog);
    };
}
