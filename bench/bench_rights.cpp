// The access of every menu item as a menu is built: 2,000 items against 2,000 rights entries
// for a user of 50 roles under the rule of roles, beside the same answers read from a plain
// map. The ratio of the last run must stay within 5.

#include "bench_checks.h"
#include "admin/adm_user.h"
#include "admin/role_man.h"
#include "config/store_environment.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QStringList>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kItems = 2000;
double g_ratio = 0;  // the last run's
constexpr int kRoles = 50;

struct Fixture {
    Fixture()
    {
        previousRoles = SetRoleMan(&roles);
        roles.Loaded = true;
        // The roles are the bench's set-up, made as the installation builder makes them; the
        // user measured is an ordinary one.
        const TProgramSetUp setUp;
        QStringList list;
        for (int i = 0; i < kRoles * 2; ++i) {
            TRoleItem* role = roles.AddRole();
            role->Info.Name = QStringLiteral("Роль%1").arg(i);
            role->Info.Enabled = i % 7 != 0;
            if (i % 2 == 0) list << role->Info.Name;
        }
        adm.NewRights = 1;
        adm.CurrentUser.UserNumber = 5;
        adm.CurrentUser.RoleList = list.join(u';');
        for (int i = 0; i < kItems; ++i) {
            const QString code = QStringLiteral("MENU.%1.%2").arg(i / 40).arg(i);
            codes << code;
            TAccessMenuIt* e = adm.AddItemRights(code);
            auto add = [&](qint32 user, int level, const QString& role) {
                TAcsUser u;
                u.UserNumber = user;
                u.Level = quint8(level);
                u.Role = role;
                u.Parameter = QStringLiteral("P%1").arg(i);
                e->Users.push_back(u);
            };
            add(7, 0, {});
            add(8, 1, {});
            if (i % 3 == 0) add(5, 1, {});
            for (int k = 0; k < 3; ++k) add(-1, (i + k) % 3, QStringLiteral("Роль%1").arg((i * 7 + k * 13) % (kRoles * 2)));
            if (i % 11 == 0) {
                TBanUser b;
                b.UserNumber = -1;
                b.Role = QStringLiteral("Роль%1").arg(i % (kRoles * 2));
                e->Bans.push_back(b);
            }
        }
        for (const QString& code : codes) {
            TAcsUser r;
            adm.GetItemAccess(code, 2, r);
            answers.insert(code, r);
        }
    }
    ~Fixture() { SetRoleMan(previousRoles); }

    TRoleMan roles;
    TRoleMan* previousRoles = nullptr;
    TAdmUser adm;
    QStringList codes;
    QHash<QString, TAcsUser> answers;
};

double Seconds(const std::function<void()>& f, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

static void BM_MenuAccessAgainstPlainMap(benchmark::State& state)
{
    Fixture f;
    qint64 levels = 0, plainLevels = 0;
    auto rights = [&] {
        for (const QString& code : f.codes) {
            TAcsUser r;
            f.adm.GetItemAccess(code, 2, r);
            levels += r.Level;
        }
    };
    auto plain = [&] {
        for (const QString& code : f.codes) {
            TAcsUser r = f.answers.value(code);
            plainLevels += r.Level;
        }
    };
    double rightsTime = 0, plainTime = 0;
    for (auto _ : state) {
        rightsTime += Seconds(rights, 1);
        plainTime += Seconds(plain, 1);
        benchmark::DoNotOptimize(levels);
        benchmark::DoNotOptimize(plainLevels);
    }
    BenchSame(double(levels), double(plainLevels), QStringLiteral("the levels the rights answered"));
    const double ratio = plainTime > 0 ? rightsTime / plainTime : 0;
    state.counters["ratio"] = ratio;
    state.counters["rights_us"] = rightsTime * 1e6 / double(state.iterations());
    state.counters["plain_us"] = plainTime * 1e6 / double(state.iterations());
    g_ratio = ratio;
}
BENCHMARK(BM_MenuAccessAgainstPlainMap)->Unit(benchmark::kMicrosecond);

// BENCH_NO_LIMIT=1 shows the ratio without its target (for a profiler's slower runs).
BENCH_MAIN_THEN([] {
    if (g_ratio <= 0) return;
    if (std::getenv("BENCH_NO_LIMIT"))
        BenchFigure(QStringLiteral("menu item access / plain map"), g_ratio);
    else
        BenchTarget(QStringLiteral("menu item access / plain map"), g_ratio, 5);
})
