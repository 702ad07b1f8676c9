#include "common/forms/qt_translation.h"

#include "platform/db/session.h"
#include "platform/db/sqlite_setup.h"
#include "platform/os/locations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTreeView>

#include <array>

namespace {

constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// A file dialog's model as the program shows it: the size and date columns written in
// Russian, the rest as Qt has it, and the files of the program's own databases left out. The
// order stays the file model's own (a click on a column sorts the file model).
class TRussianFileColumns final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kDateColumn)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kSizeColumn) return files->isDir(source) ? QString() : RussianFileSizeText(files->size(source));
            const QDateTime modified = files->lastModified(source);
            return modified.isValid() ? modified.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
        }
        return QSortFilterProxyModel::data(index, role);
    }
    void sort(int column, Qt::SortOrder order) override
    {
        if (sourceModel()) sourceModel()->sort(column, order);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        return !files || !IsSqliteDatabaseFile(files->filePath(files->index(row, 0, parent)));
    }
};

// Icons and type names by the file's name alone. Qt's own provider tells a file's type by
// reading its first bytes where the name does not tell it: the open and close of that read
// would end this process's SQLite locks on a database file (see OpenedSqliteFiles).
class TNameOnlyIcons final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot()) return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir() || !info.isFile()) return QFileIconProvider::type(info);
        return mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase mimes_;
};

QFileIconProvider& NameOnlyIcons()
{
    static TNameOnlyIcons icons;
    return icons;
}

// Whether a dialog would start in the installation folder or in a folder of an open database.
bool DatabaseFolder(const QDir& folder)
{
    const QString path = folder.absolutePath();
    const QString canonical = folder.canonicalPath();
    const auto same = [&](const QString& other) {
        return !other.isEmpty() && (QDir(other).absolutePath() == path || QDir(other).canonicalPath() == canonical);
    };
    if (same(Session().InstallationDir())) return true;
    for (const QString& file : OpenedSqliteFiles())
        if (same(QFileInfo(file).absolutePath())) return true;
    return false;
}

// Puts the Russian columns under each of Qt's file dialogs as it is first shown, and keeps it
// off the database files: they are neither listed nor read, and the dialog does not start
// beside them.
class TFileDialogWatcher final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && dialog->iconProvider() != &NameOnlyIcons()) dialog->setIconProvider(&NameOnlyIcons());
            if (dialog && !dialog->proxyModel()) {
                dialog->setProxyModel(new TRussianFileColumns(dialog));
                // The date column as wide as its dates, so none is cut.
                if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    const int width = view->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 16;
                    if (view->header()->sectionSize(kDateColumn) < width) view->header()->resizeSection(kDateColumn, width);
                }
                if (DatabaseFolder(dialog->directory())) dialog->setDirectory(DocumentsFolder());
            }
        }
        return false;
    }
};

}  // namespace

QString RussianFileSizeText(qint64 bytes)
{
    static const std::array<QString, 4> units = {QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"),
                                                 QStringLiteral("ТБ")};
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" Б");
    double value = double(bytes) / 1024;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 1) + u' ' + units[unit];
}

bool InstallQtRussianTranslation()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Once: the watcher is found by its name (a class without a meta-object has no cast).
    const QString watcherName = QStringLiteral("tramin_file_dialog_watcher");
    if (!app->findChild<QObject*>(watcherName, Qt::FindDirectChildrenOnly)) {
        // A desktop's own dialog is no widget of the program's: it would be neither watched
        // nor kept off the database files.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        auto* watcher = new TFileDialogWatcher(app);
        watcher->setObjectName(watcherName);
        app->installEventFilter(watcher);
    }
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
