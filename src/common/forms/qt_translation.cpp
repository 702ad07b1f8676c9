#include "common/forms/qt_translation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTreeView>

#include <array>

namespace {

constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// The size and date columns of a file dialog's model, written in Russian; the rest as Qt has it.
class TRussianFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kDateColumn)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kSizeColumn) return files->isDir(source) ? QString() : RussianFileSizeText(files->size(source));
            const QDateTime modified = files->lastModified(source);
            return modified.isValid() ? modified.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Puts the Russian columns under each of Qt's file dialogs as it is first shown.
class TFileDialogWatcher final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && !dialog->proxyModel()) {
                dialog->setProxyModel(new TRussianFileColumns(dialog));
                // The date column as wide as its dates, so none is cut.
                if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    const int width = view->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 16;
                    if (view->header()->sectionSize(kDateColumn) < width) view->header()->resizeSection(kDateColumn, width);
                }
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
