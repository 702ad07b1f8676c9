// The rows of a SELECT read straight from SQLite after the first, or from the first of a run
// started straight, come out value by value as the Qt driver gives them (types, NULLs, texts),
// values are bound as the driver binds them, refusals are worded as the driver words them, and
// a statement run again is read from its first row again.

#include "platform/db/sqlite_setup.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Writes over the stack and the heap freed just before, where values bound without a copy
// would still be read from.
[[gnu::noinline]] void Scribble()
{
    volatile char stack[8192];
    for (char& c : const_cast<char(&)[8192]>(stack)) c = '#';
    std::vector<QByteArray> heap;
    for (int i = 0; i < 256; ++i) heap.emplace_back(64 << (i % 8), '#');
}

class StraightRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("straight_rows"));
        db_.setDatabaseName(dir_.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(db_.open());
    }
    void TearDown() override
    {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("straight_rows"));
    }
    void Exec(const QString& sql, const std::vector<QVariant>& binds = {})
    {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.prepare(sql)) << qPrintable(sql) << qPrintable(q.lastError().text());
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        ASSERT_TRUE(q.exec()) << qPrintable(sql) << qPrintable(q.lastError().text());
    }
    // How a walk reads its rows: all through the driver, through a reader after the driver's
    // run, or through a reader after a run started straight on the engine (the driver having
    // run the statement once before, as a kept statement's first run does).
    enum TRoad { kDriver, kReader, kStarted };
    // The rows of `sql` (with `binds`) read by `road`; the refusal in `error`.
    std::vector<std::vector<QVariant>> Read(const QString& sql, TRoad road, QSqlError& error,
                                            QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble,
                                            std::vector<QVariant> binds = {})
    {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(precision);
        EXPECT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        const bool ran = q.exec();
        int columns = q.record().count();
        std::vector<std::vector<QVariant>> rows;
        if (road == kStarted) {
            q.finish();
            std::optional<QSqlError> refused;
            // The values go out of scope before the rows are stepped: the engine keeps copies.
            std::vector<QVariant> values = std::move(binds);
            EXPECT_TRUE(StartRowsStraight(q, values, refused));
            values.assign(values.size(), QVariant(QStringLiteral("gone")));
            Scribble();
            if (refused) {
                error = *refused;
                EXPECT_FALSE(q.isActive());
                return rows;
            }
            EXPECT_TRUE(q.isActive());
        } else if (!ran) {
            error = q.lastError();
            return rows;
        }
        TSqliteRows reader;
        while (road == kDriver ? q.next() : reader.Next(q)) {
            rows.emplace_back();
            // A reader's rows are taken value by value and, every other row, whole (as a data
            // set's cursor takes them).
            if (road != kDriver && rows.size() % 2 == 0) {
                rows.back().resize(size_t(columns));
                reader.ReadInto(q, columns, rows.back().data());
                continue;
            }
            for (int c = 0; c < columns; ++c) rows.back().push_back(road == kDriver ? q.value(c) : reader.Value(q, c));
        }
        error = road == kDriver ? q.lastError() : reader.LastError(q);
        q.finish();
        return rows;
    }
    void ExpectSame(const QString& sql, QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble,
                    const std::vector<QVariant>& binds = {})
    {
        for (const TRoad road : {kReader, kStarted}) ExpectSameBy(road, sql, precision, binds);
    }
    void ExpectSameBy(TRoad road, const QString& sql, QSql::NumericalPrecisionPolicy precision,
                      const std::vector<QVariant>& binds)
    {
        SCOPED_TRACE(sql.toStdString() + (road == kStarted ? " (started straight)" : " (read straight)"));
        QSqlError errors[2];
        const auto driver = Read(sql, kDriver, errors[0], precision, binds);
        const auto straight = Read(sql, road, errors[1], precision, binds);
        ASSERT_EQ(straight.size(), driver.size());
        for (size_t r = 0; r < driver.size(); ++r) {
            ASSERT_EQ(straight[r].size(), driver[r].size());
            for (size_t c = 0; c < driver[r].size(); ++c) {
                const QVariant& a = driver[r][c];
                const QVariant& b = straight[r][c];
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << c << " " << a.typeName());
                EXPECT_EQ(b.typeId(), a.typeId());
                EXPECT_EQ(b.isNull(), a.isNull());
                EXPECT_TRUE(b == a) << qPrintable(b.toString()) << " / " << qPrintable(a.toString());
                if (a.typeId() == QMetaType::QString) {
                    EXPECT_EQ(b.toString().size(), a.toString().size());
                    EXPECT_EQ(b.toString().isNull(), a.toString().isNull());
                }
                if (a.typeId() == QMetaType::QByteArray) EXPECT_EQ(b.toByteArray().isNull(), a.toByteArray().isNull());
            }
        }
        EXPECT_EQ(errors[1].isValid(), errors[0].isValid());
        EXPECT_EQ(errors[1].text(), errors[0].text());
        EXPECT_EQ(errors[1].nativeErrorCode(), errors[0].nativeErrorCode());
        EXPECT_EQ(errors[1].type(), errors[0].type());
    }

    QTemporaryDir dir_;
    QSqlDatabase db_;
};

TEST_F(StraightRowsTest, EveryKindOfValueComesOutAsTheDriverGivesIt)
{
    Exec(QStringLiteral("CREATE TABLE V (N INTEGER, S VARCHAR(40), D DATE, F FLOAT, B BLOB, X)"));
    const QVariant values[] = {
        QVariant(42),
        QVariant(qlonglong(-1) << 62),
        QVariant(-0.125),
        QVariant(2.75),
        QVariant(1e300),
        QVariant(QStringLiteral("plain")),
        QVariant(QStringLiteral("Основное средство «Ёлка»")),
        QVariant(QString(QLatin1String(""))),
        QVariant(QString::fromUtf16(u"\U0001F333 ель")),
        QVariant(QString::fromUtf16(u"a\0b", 3)),
        QVariant(QString(QChar(0xD800)) + QStringLiteral("x")),
        QVariant(QStringLiteral("x") + QChar(0xDC00)),
        QVariant(QStringLiteral("метка") + QChar(0xFFFF) + QChar(0xFFFE) + QChar(0xFFFD)),
        QVariant(QString()),
        QVariant(),
        QVariant(QByteArray("\x00\x01\xff", 3)),
        QVariant(QByteArray("")),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))),
        QVariant(true),
        QVariant(QStringLiteral("Длинное наименование ").repeated(40)),
        QVariant(QStringLiteral("Длинное ").repeated(40) + QChar(0xFFFF)),
    };
    // Each value in every column, so that each declared type meets each kind of value; the
    // first row of each walk is the driver's own either way.
    Exec(QStringLiteral("INSERT INTO V VALUES (0, 'first', NULL, NULL, NULL, NULL)"));
    for (const QVariant& v : values) Exec(QStringLiteral("INSERT INTO V VALUES (?, ?, ?, ?, ?, ?)"), {v, v, v, v, v, v});
    // Bytes no text encoder would write (malformed UTF-8, encoded surrogates, long forms, cut
    // sequences), the edges of the well-formed ones and the non-characters.
    for (const char* hex : {"C328", "EDA080", "EDBFBF", "C0AF", "E08080", "F08F8080", "F4908080", "E282", "C2",
                            "61FF62", "80", "F48FBFBF", "F0908080", "E0A080", "EFBFBD", "EFBFBE", "EFBFBF",
                            "D0AFEFBFBF41"})
        Exec(QStringLiteral("INSERT INTO V (N, S, X) VALUES (-1, CAST(X'%1' AS TEXT), X'%1')").arg(QLatin1String(hex)));
    ExpectSame(QStringLiteral("SELECT * FROM V"));
    ExpectSame(QStringLiteral("SELECT N + 1, S || '', F * 2, length(S), NULL, typeof(X) FROM V"));
    for (const auto precision : {QSql::LowPrecisionInt32, QSql::LowPrecisionInt64, QSql::HighPrecision})
        ExpectSame(QStringLiteral("SELECT F, N, S FROM V"), precision);
}

TEST_F(StraightRowsTest, ARefusalAfterTheFirstRowIsWordedAsTheDriverWordsIt)
{
    Exec(QStringLiteral("CREATE TABLE J (ID INTEGER, T TEXT)"));
    Exec(QStringLiteral("INSERT INTO J VALUES (1, '[1]'), (2, '[2]'), (3, 'not json'), (4, '[4]')"));
    ExpectSame(QStringLiteral("SELECT ID, json(T) FROM J"));
    QSqlError error;
    EXPECT_EQ(Read(QStringLiteral("SELECT ID, json(T) FROM J"), kReader, error).size(), 2u);
    EXPECT_TRUE(error.isValid());
    EXPECT_EQ(error.type(), QSqlError::ConnectionError);
}

TEST_F(StraightRowsTest, ARunStartedStraightBindsAsTheDriverBindsAndIsRefusedAsItsRunIs)
{
    Exec(QStringLiteral("CREATE TABLE K (ID INTEGER, T VARCHAR(40), B BLOB, D DATE, F FLOAT)"));
    Exec(QStringLiteral("CREATE TABLE J (ID INTEGER, T TEXT)"));
    Exec(QStringLiteral("INSERT INTO J VALUES (1, '[1]'), (2, 'not json')"));
    const QVariant values[] = {
        QVariant(7),
        QVariant(qlonglong(1) << 40),
        QVariant(0.5),
        QVariant(QStringLiteral("Ёлка")),
        QVariant(QString(QChar(0xD800)) + QStringLiteral("x")),
        QVariant(QStringLiteral("x") + QChar(0xD800)),
        QVariant(QStringLiteral("x") + QChar(0xDC00) + QChar(0xD800)),
        QVariant(QString::fromUtf16(u"\U0001F333 ель \U0010FFFF\U00010000")),
        QVariant(QString::fromUtf16(u"\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\uFFFE\uFFFF")),
        QVariant(QString()),
        QVariant(),
        QVariant(QByteArray("\x00\x01", 2)),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))),
        QVariant(true),
        QVariant(QStringLiteral("Длинное наименование ").repeated(60)),
        QVariant(QByteArray(3000, 'b')),
    };
    // Three rows of each value, so that the values bound are compared at every step.
    for (int copy = 0; copy < 3; ++copy)
        for (const QVariant& v : values) Exec(QStringLiteral("INSERT INTO K VALUES (?, ?, ?, ?, ?)"), {v, v, v, v, v});
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.toString().toStdString());
        ExpectSame(QStringLiteral("SELECT ID, T, B, D, F FROM K WHERE T = ? OR B = ? OR F = ? OR T IS ?"),
                   QSql::LowPrecisionDouble, {v, v, v, v});
    }
    ExpectSame(QStringLiteral("SELECT ID FROM K WHERE ID < ?"), QSql::LowPrecisionDouble, {-100});
    // Refused at the first row, as the driver's run is, and the second time too.
    for (int run = 0; run < 2; ++run) ExpectSame(QStringLiteral("SELECT json(T) FROM J WHERE ID = ?"), QSql::LowPrecisionDouble, {2});
    QSqlError error;
    Read(QStringLiteral("SELECT json(T) FROM J WHERE ID = ?"), kStarted, error, QSql::LowPrecisionDouble, {2});
    EXPECT_TRUE(error.isValid());
    EXPECT_EQ(error.type(), QSqlError::ConnectionError);
    // Nothing starts where the driver must run the statement: values for other places, a query
    // already running, one that moves back, a statement without rows.
    std::optional<QSqlError> refused;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT ID FROM J WHERE ID = ?")));
    EXPECT_FALSE(StartRowsStraight(q, {}, refused));
    EXPECT_FALSE(StartRowsStraight(q, {1, 2}, refused));
    EXPECT_TRUE(StartRowsStraight(q, {1}, refused));
    EXPECT_FALSE(StartRowsStraight(q, {1}, refused));
    q.finish();
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(refused.has_value());
    QSqlQuery scroll(db_);
    ASSERT_TRUE(scroll.prepare(QStringLiteral("SELECT ID FROM J")));
    EXPECT_FALSE(StartRowsStraight(scroll, {}, refused));
    QSqlQuery write(db_);
    write.setForwardOnly(true);
    ASSERT_TRUE(write.prepare(QStringLiteral("DELETE FROM J WHERE ID = ?")));
    EXPECT_FALSE(StartRowsStraight(write, {1}, refused));
    Read(QStringLiteral("SELECT ID FROM J"), kDriver, error);
    EXPECT_FALSE(error.isValid());
}

TEST_F(StraightRowsTest, AStatementRunAgainIsReadFromItsFirstRowAndAnEndStaysAnEnd)
{
    Exec(QStringLiteral("CREATE TABLE R (ID INTEGER)"));
    Exec(QStringLiteral("INSERT INTO R VALUES (1), (2), (3)"));
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT ID FROM R WHERE ID >= ? ORDER BY ID")));
    TSqliteRows reader;
    auto walk = [&](int from, int stopAfter) {
        q.bindValue(0, from);
        EXPECT_TRUE(q.exec());
        QString seen;
        for (int n = 0; n < stopAfter && reader.Next(q); ++n) seen += reader.Value(q, 0).toString();
        return seen;
    };
    EXPECT_EQ(walk(1, 9), QStringLiteral("123"));
    EXPECT_FALSE(reader.Next(q));  // the end stays the end, the statement is not started anew
    EXPECT_FALSE(reader.Next(q));
    EXPECT_EQ(walk(2, 1), QStringLiteral("2"));  // the driver's first row
    EXPECT_EQ(walk(1, 2), QStringLiteral("12"));  // left in the middle, run again
    EXPECT_EQ(walk(2, 9), QStringLiteral("23"));
    // A row written meanwhile is seen by the next run; the driver reads the statement again too.
    Exec(QStringLiteral("INSERT INTO R VALUES (4)"));
    EXPECT_EQ(walk(3, 9), QStringLiteral("34"));
    q.bindValue(0, 1);
    ASSERT_TRUE(q.exec());
    QString byDriver;
    while (q.next()) byDriver += q.value(0).toString();
    EXPECT_EQ(byDriver, QStringLiteral("1234"));
    // A query of another driver's kind (not forward-only) is read by its driver.
    QSqlQuery scroll(db_);
    ASSERT_TRUE(scroll.exec(QStringLiteral("SELECT ID FROM R ORDER BY ID")));
    QString seen;
    while (reader.Next(scroll)) seen += reader.Value(scroll, 0).toString();
    EXPECT_TRUE(scroll.last());
    EXPECT_EQ(seen + scroll.value(0).toString(), QStringLiteral("12344"));
}

// A kept statement starts straight only where the driver's record of its columns still tells
// them: described by a run through the driver since it was prepared, from declared types alone,
// and not made anew by the engine as it starts (another connection changed the table). Else
// nothing stays running and the driver's run describes the columns as they are now.
TEST_F(StraightRowsTest, ARunStartsStraightOnlyWhereTheDriversRecordStillTellsTheColumns)
{
    Exec(QStringLiteral("CREATE TABLE D (ID INTEGER, NAME VARCHAR(10), X)"));
    Exec(QStringLiteral("INSERT INTO D VALUES (1, 'one', 1), (2, 'two', 'x'), (3, 'three', NULL)"));
    auto names = [](const QSqlRecord& r) {
        QStringList n;
        for (int i = 0; i < r.count(); ++i) n << r.fieldName(i) + u':' + QString::fromLatin1(r.field(i).metaType().name());
        return n.join(u' ').toStdString();
    };
    auto rows = [](QSqlQuery& q) {
        TSqliteRows reader;
        QStringList seen;
        const int n = q.record().count();
        while (reader.Next(q)) {
            QStringList row;
            for (int c = 0; c < n; ++c) row << reader.Value(q, c).toString();
            seen << row.join(u',');
        }
        EXPECT_FALSE(reader.LastError(q).isValid());
        // Given back as a cursor gives back its statement.
        q.finish();
        return seen.join(u' ').toStdString();
    };
    std::optional<QSqlError> refused;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT * FROM D WHERE ID >= ? ORDER BY ID")));
    // The driver has not described it yet.
    EXPECT_FALSE(StartDescribedRowsStraight(q, {1}, refused));
    EXPECT_FALSE(q.isActive());
    // Its column X has no declared type: the driver took its type from a first row.
    q.bindValue(0, 1);
    ASSERT_TRUE(q.exec());
    q.finish();
    EXPECT_FALSE(StartDescribedRowsStraight(q, {1}, refused));
    EXPECT_FALSE(q.isActive());

    QSqlQuery named(db_);
    named.setForwardOnly(true);
    ASSERT_TRUE(named.prepare(QStringLiteral("SELECT ID, NAME FROM D WHERE ID >= ? ORDER BY ID")));
    named.bindValue(0, 2);
    ASSERT_TRUE(named.exec());
    const std::string byDriver = names(named.record());
    EXPECT_EQ(rows(named), "2,two 3,three");
    ASSERT_TRUE(StartDescribedRowsStraight(named, {1}, refused));
    EXPECT_FALSE(refused.has_value());
    EXPECT_TRUE(named.isActive());
    EXPECT_EQ(names(named.record()), byDriver);
    EXPECT_EQ(rows(named), "1,one 2,two 3,three");
    // Started again with a value that finds no row.
    ASSERT_TRUE(StartDescribedRowsStraight(named, {9}, refused));
    EXPECT_EQ(rows(named), "");

    // Another connection makes the table again with other declared types: the engine makes the
    // statement anew as it starts, and the driver's run tells the new types.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("straight_rows_other"));
        other.setDatabaseName(dir_.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(other.open());
        QSqlQuery change(other);
        for (const char* sql : {"DROP TABLE D", "CREATE TABLE D (ID VARCHAR(5), NAME INTEGER, X)",
                                "INSERT INTO D VALUES ('4', 40, NULL)"})
            ASSERT_TRUE(change.exec(QString::fromLatin1(sql))) << sql;
        change = QSqlQuery();
        other = QSqlDatabase();
    }
    EXPECT_FALSE(StartDescribedRowsStraight(named, {QStringLiteral("0")}, refused));
    EXPECT_FALSE(refused.has_value());
    EXPECT_FALSE(named.isActive());
    named.bindValue(0, QStringLiteral("0"));
    ASSERT_TRUE(named.exec());
    EXPECT_NE(names(named.record()), byDriver);
    EXPECT_EQ(names(named.record()), "ID:QString NAME:int");
    EXPECT_EQ(rows(named), "4,40");
    // Described anew, it starts straight again.
    ASSERT_TRUE(StartDescribedRowsStraight(named, {QStringLiteral("0")}, refused));
    EXPECT_EQ(names(named.record()), "ID:QString NAME:int");
    EXPECT_EQ(rows(named), "4,40");
    QSqlDatabase::removeDatabase(QStringLiteral("straight_rows_other"));
}

}  // namespace
