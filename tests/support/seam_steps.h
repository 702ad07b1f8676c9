#pragma once
// The steps of the program's seams, read without naming them: the members of a seams struct
// visited in order by a structured binding of their count, and the names of its step members
// read from its declaration in the source.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

namespace seams {

template <class T>
struct IsStep : std::false_type {};
template <class R, class... A>
struct IsStep<std::function<R(A...)>> : std::true_type {};

// Calls `f` with every member of the aggregate `s` in declaration order. A struct whose
// member count is not `N` does not compile.
template <std::size_t N, class S, class F>
void ForEachMember(S& s, F&& f)
{
    static_assert(N >= 1 && N <= 20, "a seams struct of more members needs another line here");
    if constexpr (N == 1) {
        auto& [m0] = s;
        f(m0);
    } else if constexpr (N == 2) {
        auto& [m0, m1] = s;
        f(m0); f(m1);
    } else if constexpr (N == 3) {
        auto& [m0, m1, m2] = s;
        f(m0); f(m1); f(m2);
    } else if constexpr (N == 4) {
        auto& [m0, m1, m2, m3] = s;
        f(m0); f(m1); f(m2); f(m3);
    } else if constexpr (N == 5) {
        auto& [m0, m1, m2, m3, m4] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4);
    } else if constexpr (N == 6) {
        auto& [m0, m1, m2, m3, m4, m5] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5);
    } else if constexpr (N == 7) {
        auto& [m0, m1, m2, m3, m4, m5, m6] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6);
    } else if constexpr (N == 8) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7);
    } else if constexpr (N == 9) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8);
    } else if constexpr (N == 10) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9);
    } else if constexpr (N == 11) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10);
    } else if constexpr (N == 12) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11);
    } else if constexpr (N == 13) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12);
    } else if constexpr (N == 14) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13);
    } else if constexpr (N == 15) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13); f(m14);
    } else if constexpr (N == 16) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13); f(m14); f(m15);
    } else if constexpr (N == 17) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13); f(m14); f(m15); f(m16);
    } else if constexpr (N == 18) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13); f(m14); f(m15); f(m16); f(m17);
    } else if constexpr (N == 19) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13); f(m14); f(m15); f(m16); f(m17); f(m18);
    } else if constexpr (N == 20) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] = s;
        f(m0); f(m1); f(m2); f(m3); f(m4); f(m5); f(m6); f(m7); f(m8); f(m9); f(m10); f(m11); f(m12); f(m13); f(m14); f(m15); f(m16); f(m17); f(m18); f(m19);
    }
}

// Whether each step member (a std::function) of `s` is set, in declaration order.
template <std::size_t N, class S>
std::vector<bool> StepsSet(S& s)
{
    std::vector<bool> set;
    ForEachMember<N>(s, [&](auto& member) {
        if constexpr (IsStep<std::remove_cvref_t<decltype(member)>>::value) set.push_back(bool(member));
    });
    return set;
}

// The text of a source file of the program.
inline QString SourceText(const QString& path)
{
    QFile f(QStringLiteral(TRAMIN_SOURCE_DIR "/") + path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The body of the struct or class `name` declared in the header text, empty when none.
inline QString DeclarationBody(const QString& text, const QString& name)
{
    const QRegularExpression head(QStringLiteral("\\n(?:struct|class) %1\\b[^;{]*\\{").arg(name));
    const auto m = head.match(text);
    if (!m.hasMatch()) return {};
    const qsizetype end = text.indexOf(QStringLiteral("\n};"), m.capturedEnd());
    return end < 0 ? QString() : text.mid(m.capturedEnd(), end - m.capturedEnd());
}

// The names of the step members declared in a struct body, in order ("std::function<...>
// A, B;" gives A and B); comment lines are left out.
inline QStringList StepNames(const QString& body)
{
    QString code;
    for (const QString& line : body.split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("//"))) code += line + u'\n';
    QStringList names;
    const QString open = QStringLiteral("std::function<");
    for (qsizetype at = code.indexOf(open); at >= 0; at = code.indexOf(open, at)) {
        qsizetype i = at + open.size();
        for (int depth = 1; i < code.size() && depth > 0; ++i) {
            if (code[i] == u'<') ++depth;
            if (code[i] == u'>') --depth;
        }
        const qsizetype semicolon = code.indexOf(u';', i);
        for (const QString& n : code.mid(i, semicolon - i).split(u',')) {
            const QString name = n.section(u'=', 0, 0).section(u'{', 0, 0).trimmed();
            if (!name.isEmpty()) names << name;
        }
        at = semicolon;
    }
    return names;
}

// Every struct or class of the program's headers with a step member that is reached through a
// function of the program (one that gives the struct by reference, or takes it to install),
// as "header|name".
inline QStringList SeamStructs(const QStringList& headers)
{
    QStringList found;
    const QRegularExpression decl(QStringLiteral("\\n(?:struct|class) (\\w+)\\b[^;{]*\\{"));
    for (const QString& header : headers) {
        const QString text = SourceText(header);
        for (auto m = decl.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (StepNames(DeclarationBody(text, name)).isEmpty()) continue;
            const QRegularExpression reached(
                QStringLiteral("\\n(?:inline\\s+)?(?:const\\s+)?%1\\s*&\\s*\\w+\\s*\\(\\s*\\)|\\nvoid Set\\w*\\(\\s*%1\\s+\\w+\\s*\\)")
                    .arg(name));
            if (reached.match(text).hasMatch()) found << header + u'|' + name;
        }
    }
    return found;
}

}  // namespace seams
