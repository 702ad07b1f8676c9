#include "configdb/forms/sel_desc_users.h"

#include "common/forms/control_utils.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "formula/descript.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {
namespace Txt {
constexpr char16_t Caption[] = u"Измененеие конфигурационных параметров для других операторов";
constexpr char16_t Hint[] =
    u"Внесенные изменения в конфигурационных параметрах можно распространить на других операторов пакета";
constexpr char16_t Ok[] = u"OK";
constexpr char16_t Cancel[] = u"Отмена";
constexpr char16_t Help[] = u"Справка";
constexpr char16_t SelectAll[] = u"Пометить все";
constexpr char16_t ClearAll[] = u"Очистить все";
constexpr char16_t DescCode[] = u"Обозначение";
constexpr char16_t DescName[] = u"Наименование конфигурационного параметра";
constexpr char16_t UserCode[] = u"Код оператора";
constexpr char16_t UserName[] = u"Фамилия имя и отчество оператора";
constexpr char16_t Selected[] = u"Выбрано ";
constexpr char16_t Of[] = u" из ";
constexpr char16_t Caching[] = u"Кэширование: ";
constexpr char16_t Tramin[] = u"TRAMIN";
}  // namespace Txt
constexpr int kHelpContext = 101;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

QTreeWidget* CheckList(QWidget* parent, const char* name, const char16_t* code, const char16_t* caption)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(2);
    list->setHeaderLabels({T(code), T(caption)});
    list->header()->setDefaultAlignment(Qt::AlignCenter);
    list->header()->resizeSection(0, 120);
    list->header()->resizeSection(1, 377);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    return list;
}

int Checked(const QTreeWidget* list)
{
    int n = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked) ++n;
    return n;
}
}  // namespace

TSelDescUsers::TSelDescUsers(const std::vector<std::unique_ptr<TDescript>>& changes,
                             const std::vector<std::pair<QString, QString>>& users, const QString& currentUser,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelDescUsers"));
    setWindowTitle(T(Txt::Caption));
    resize(622, 433);

    rclbSelDesc = CheckList(this, "rclbSelDesc", Txt::DescCode, Txt::DescName);
    rclbSelUsers = CheckList(this, "rclbSelUsers", Txt::UserCode, Txt::UserName);
    SelDesc = new QLabel(this);
    SelDesc->setObjectName(QStringLiteral("SelDesc"));
    SelUsers = new QLabel(this);
    SelUsers->setObjectName(QStringLiteral("SelUsers"));
    auto button = [this](const char16_t* text, const char* name) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    buSelAllDesc = button(Txt::SelectAll, "buSelAllDesc");
    buClearAllDesc = button(Txt::ClearAll, "buClearAllDesc");
    buSelAllUsers = button(Txt::SelectAll, "buSelAllUsers");
    buClearAllUsers = button(Txt::ClearAll, "buClearAllUsers");
    buOK = button(Txt::Ok, "buOK");
    buOK->setDefault(true);
    buCancel = button(Txt::Cancel, "buCancel");
    buHelp = button(Txt::Help, "buHelp");
    auto* hint = new QLabel(T(Txt::Hint), this);
    hint->setObjectName(QStringLiteral("lbHint"));
    hint->setWordWrap(true);

    auto* lists = new QVBoxLayout;
    lists->addWidget(rclbSelDesc, 1);
    lists->addWidget(SelDesc);
    lists->addWidget(rclbSelUsers, 1);
    lists->addWidget(SelUsers);
    auto* side = new QVBoxLayout;
    side->addWidget(buSelAllDesc);
    side->addWidget(buClearAllDesc);
    side->addStretch(1);
    side->addWidget(buSelAllUsers);
    side->addWidget(buClearAllUsers);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(lists, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(buOK);
    bottom->addWidget(buCancel);
    bottom->addWidget(buHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    for (const auto& [code, fio] : users) {
        const QString login = code.trimmed();
        if (login.compare(currentUser.trimmed(), Qt::CaseInsensitive) == 0 ||
            login.compare(T(Txt::Tramin), Qt::CaseInsensitive) == 0)
            continue;
        auto* item = new QTreeWidgetItem(rclbSelUsers, {login, fio});
        item->setCheckState(0, Qt::Unchecked);
    }
    for (const auto& change : changes) {
        QString caption = change->Caption;
        if (change->Name.left(4).compare(QLatin1String("tmp_"), Qt::CaseInsensitive) == 0)
            caption = T(Txt::Caching) + caption;
        auto* item = new QTreeWidgetItem(rclbSelDesc, {change->Name, caption});
        item->setCheckState(0, Qt::Unchecked);
    }
    // Sorted by the row text, the code.
    rclbSelUsers->sortItems(0, Qt::AscendingOrder);
    rclbSelDesc->sortItems(0, Qt::AscendingOrder);
    CheckAll(rclbSelUsers, true);
    CheckAll(rclbSelDesc, true);
    for (QTreeWidget* list : {rclbSelDesc, rclbSelUsers}) {
        if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
        connect(list, &QTreeWidget::itemChanged, this, [this] { Update(); });
        // A double click on a row toggles its check.
        connect(list, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item, int) {
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        });
    }
    connect(buSelAllDesc, &QPushButton::clicked, this, [this] { CheckAll(rclbSelDesc, true); });
    connect(buClearAllDesc, &QPushButton::clicked, this, [this] { CheckAll(rclbSelDesc, false); });
    connect(buSelAllUsers, &QPushButton::clicked, this, [this] { CheckAll(rclbSelUsers, true); });
    connect(buClearAllUsers, &QPushButton::clicked, this, [this] { CheckAll(rclbSelUsers, false); });
    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buHelp, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    Update();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSelDescUsers::CheckAll(QTreeWidget* list, bool on)
{
    const QSignalBlocker block(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    Update();
}

void TSelDescUsers::Update()
{
    buOK->setEnabled(CheckedUserCount() > 0 && CheckedDescCount() > 0);
    auto label = [](const QTreeWidget* list) {
        return T(Txt::Selected) + QString::number(Checked(list)) + T(Txt::Of) +
               QString::number(list->topLevelItemCount());
    };
    SelDesc->setText(label(rclbSelDesc));
    SelUsers->setText(label(rclbSelUsers));
}

int TSelDescUsers::CheckedUserCount() const { return Checked(rclbSelUsers); }
int TSelDescUsers::CheckedDescCount() const { return Checked(rclbSelDesc); }

std::vector<TSpreadTarget> TSelDescUsers::CheckedUsers() const
{
    std::vector<TSpreadTarget> out;
    for (int i = 0; i < rclbSelUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = rclbSelUsers->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) out.push_back({item->text(0), item->text(1)});
    }
    return out;
}

QStringList TSelDescUsers::UncheckedCodes() const
{
    QStringList out;
    for (int i = 0; i < rclbSelDesc->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = rclbSelDesc->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked) out << item->text(0);
    }
    return out;
}

bool ChooseSpreadTargets(TConfigDB& db, std::vector<TSpreadTarget>& targets)
{
    ConfigDBServices& s = GetConfigDBServices();
    TSelDescUsers window(db.Changes, s.UserList(), s.UserCode(), QApplication::activeWindow());
    if (window.exec() != QDialog::Accepted) return false;
    targets = window.CheckedUsers();
    const QStringList dropped = window.UncheckedCodes();
    std::erase_if(db.Changes, [&](const std::unique_ptr<TDescript>& d) { return dropped.contains(d->Name); });
    return true;
}
