// SPDX-License-Identifier: Apache-2.0
#include "dao/BulkLoad.h"
#include "dao/Engines.h"
#include "dao/native/Connection.h"
#include "dao/postgres/PostgresAddress.h"
#include "jetsql/NameLookup.h"
#include "server/TestEngine.h"
#include "values/JetValues.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

int errorOf(const std::function<void()> &work, QString *text = nullptr)
{
    try {
        work();
    } catch (const dao::Error &error) {
        if (text)
            *text = error.text();
        return error.number();
    }
    return 0;
}

TEST(PostgresAddress, NamesTheDatabaseAndNeverThePassword)
{
    const struct {
        const char *given;
        const char *user;
        const char *host;
        int port;
        const char *database;
        const char *schema;
        const char *name;
    } cases[] = {
        {"postgresql://server/studio", "", "server", 0, "studio", "", "postgresql://server/studio"},
        {"postgresql://mario:se%40greta@10.0.0.5:5433/studio#clinical", "mario", "10.0.0.5", 5433, "studio",
         "clinical", "postgresql://mario@10.0.0.5:5433/studio#clinical"},
        {"PostgreSQL:///studio#Orvale", "", "", 0, "studio", "Orvale", "postgresql:///studio#Orvale"},
        {"postgresql://server/studio?sslmode=require&password=x", "", "server", 0, "studio", "",
         "postgresql://server/studio?sslmode=require"},
        {"postgresql:///studio?host=/run/pg&user=mario&port=5433#codes", "mario", "/run/pg", 5433, "studio",
         "codes", "postgresql://mario@:5433/studio?host=/run/pg#codes"},
    };
    for (const auto &c : cases) {
        const auto address = dao::PostgresAddress::parse(c.given);
        EXPECT_EQ(address.user, c.user) << c.given;
        EXPECT_EQ(address.host, c.host) << c.given;
        EXPECT_EQ(address.port, c.port) << c.given;
        EXPECT_EQ(address.database, c.database) << c.given;
        EXPECT_EQ(address.schema, c.schema) << c.given;
        EXPECT_EQ(address.name(), c.name) << c.given;
    }
    const QString slow = "postgresql://server/studio?answer_timeout=30";
    EXPECT_EQ(dao::PostgresAddress::parse(slow).answerTimeout, 30);
    EXPECT_EQ(dao::PostgresAddress::parse(slow).name(), slow);
    EXPECT_TRUE(dao::PostgresAddress::parse(slow).options.isEmpty())
        << "the server's library does not know it";
    for (const char *wrong : {"postgresql://server", "postgresql://server/", "postgresql://server:x/studio",
                              "postgresql://server/a/b", "postgresql://server/studio?answer_timeout=presto"})
        EXPECT_EQ(errorOf([&] { dao::PostgresAddress::parse(wrong); }), dao::CannotFindFile) << wrong;
    EXPECT_FALSE(dao::isServerAddress("/home/mario/postgresql"));
}

TEST(NameLookup, IsWaitedForWithALimit)
{
    const auto go = std::make_shared<QSemaphore>();
    const auto gone = std::make_shared<QSemaphore>();
    EXPECT_FALSE(dao::endsWithin(20, [go, gone] {
        go->acquire();
        gone->release();
    }));
    go->release();
    gone->acquire(); // the work went on
    EXPECT_TRUE(dao::endsWithin(60000, [] {}));
    for (const char *host : {"", "/run/postgresql", "127.0.0.1"})
        EXPECT_TRUE(dao::isNameAnswered(host)) << host;
}

class PostgresTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!testengine::isServer())
            GTEST_SKIP() << "of the server";
    }
    QString name(const QString &file) const { return testengine::databaseName(m_folder.path(), file); }
    std::shared_ptr<dao::Database> create(const QString &file)
    {
        return m_engine.DefaultWorkspace().CreateDatabase(name(file));
    }
    static void tell(dao::Database &database, const QString &sql) { database.nativeConnection().select(sql); }

    QTemporaryDir m_folder;
    dao::DBEngine m_engine;
};

TEST_F(PostgresTest, WhatCannotBeOpenedIsToldInOneLine)
{
    create("a");
    QString text;
    EXPECT_EQ(errorOf([&] { create("a"); }, &text), dao::TableExists);
    EXPECT_EQ(errorOf([&] { m_engine.OpenDatabase(name("b")); }, &text), dao::CannotFindFile);
    EXPECT_TRUE(text.contains(name("b"))) << text.toStdString();
    for (const char *address : {"postgresql:///nessuno#a", "postgresql://nessuno@127.0.0.1:1/orvale#a"}) {
        dao::DBEngine other;
        EXPECT_EQ(errorOf([&] { other.OpenDatabase(address); }, &text), dao::CannotFindFile);
        EXPECT_FALSE(text.contains(u'\n')) << text.toStdString();
    }
    // Files and the server are not opened together; the definitions of a newer program are left alone.
    EXPECT_EQ(errorOf([&] { m_engine.OpenDatabase(m_folder.filePath("c.sqlite")); }), dao::InvalidOperation);
    const auto database = m_engine.OpenDatabase(name("a"));
    tell(*database, "COMMENT ON SCHEMA jet IS 'orvale 99'");
    EXPECT_EQ(errorOf([&] { m_engine.CreateWorkspace()->OpenDatabase(name("a")); }), dao::NotADatabase);
    tell(*database, "COMMENT ON SCHEMA jet IS 'orvale 1'");
}

TEST_F(PostgresTest, ConnectionThatWasLostComesBackForTheNextStatement)
{
    const auto database = create("a");
    database->Execute("CREATE TABLE numeri (n LONG)");
    const auto admin = m_engine.CreateWorkspace()->OpenDatabase(name("a"));
    const auto cut = [&] {
        tell(*admin, "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                     "WHERE application_name = 'orvale' AND pid <> pg_backend_pid()");
    };
    cut();
    database->Execute("INSERT INTO numeri (n) VALUES (2)"); // nothing was lost with it
    cut();
    EXPECT_EQ(database->OpenRecordset("SELECT n FROM numeri")->Fields(0).Value(), 2);
    // The practice is in use on the new connection as well.
    EXPECT_EQ(errorOf([&] { dao::useExclusively(name("a")); }), dao::Locked);
    // A transaction that was cut is gone as a whole, and nothing of it is saved on its own.
    m_engine.DefaultWorkspace().BeginTrans();
    database->Execute("INSERT INTO numeri (n) VALUES (3)");
    cut();
    EXPECT_EQ(errorOf([&] { database->Execute("INSERT INTO numeri (n) VALUES (4)"); }), dao::ConnectionLost);
    EXPECT_EQ(errorOf([&] { database->Execute("INSERT INTO numeri (n) VALUES (5)"); }), dao::TransactionLost);
    EXPECT_EQ(errorOf([&] { database->OpenRecordset("SELECT n FROM numeri")->Eof(); }), dao::TransactionLost);
    EXPECT_EQ(errorOf([&] { m_engine.DefaultWorkspace().CommitTrans(); }), dao::TransactionLost);
    const auto rows = database->OpenRecordset("SELECT n FROM numeri");
    ASSERT_FALSE(rows->Eof());
    EXPECT_EQ(rows->Fields(0).Value(), 2);
    EXPECT_EQ(rows->RecordCount(), 1);
}

TEST_F(PostgresTest, NumbersGoOnAboveThoseThatRowsAreGiven)
{
    const auto database = create("a");
    database->Execute("CREATE TABLE visite (id COUNTER, nota TEXT(9))");
    const auto add = [&](const QVariant &id) {
        const auto rows = database->OpenRecordset("visite");
        rows->AddNew();
        if (id.isValid())
            rows->Fields("id").setValue(id);
        rows->Fields("nota").setValue("x");
        rows->Update();
        return rows->LastAutoNumber();
    };
    EXPECT_EQ(add({}), 1);
    EXPECT_EQ(add(50), 50);
    EXPECT_EQ(add({}), 51);
    EXPECT_EQ(add(20), 20);
    EXPECT_EQ(add({}), 52);
    EXPECT_EQ(errorOf([&] { add(20); }), dao::DuplicateKey);
    dao::BulkLoad(*database).setLastAutoNumber("visite", 100);
    EXPECT_EQ(add({}), 101);
}

TEST_F(PostgresTest, LinksHoldWhereverThePracticeIs)
{
    const auto clinical = create("clinica");
    clinical->Execute("CREATE TABLE problemi (n LONG)");
    const auto local = create("locale");
    dao::BulkLoad(*local).prepareLinks();
    EXPECT_EQ(local->TableDefs().Count(), 0);
    dao::TableDef link = local->CreateTableDef("problemi");
    link.setConnect(";DATABASE=" + clinical->Name());
    local->TableDefs().Append(link);
    local->Execute("INSERT INTO problemi (n) VALUES (7)");

    const auto stored = local->nativeConnection().select(
        QStringLiteral("SELECT connect FROM \"%1\".engine_links").arg(local->nativeSchema()));
    ASSERT_TRUE(stored->next());
    EXPECT_EQ(stored->value(0).toString(), ";DATABASE=#" + clinical->nativeSchema());
    // Another workstation says the server's address in another way.
    dao::DBEngine other;
    const QString address =
        QStringLiteral("postgresql://orvale@/orvale?application_name=altra#") + local->nativeSchema();
    const auto theirs = other.OpenDatabase(address);
    EXPECT_EQ(theirs->TableDefs()["problemi"].Connect(),
              ";DATABASE=" + QString(address).replace(local->nativeSchema(), clinical->nativeSchema()));
    theirs->Execute("UPDATE problemi SET n = 8");
    EXPECT_EQ(clinical->OpenRecordset("SELECT n FROM problemi")->Fields(0).Value(), 8);
}

TEST_F(PostgresTest, TextsStandInTheOrderOfTheLanguage)
{
    QStringList texts{"Zorzi",    "nicolo",    "Nicolò", "Nicola", "èvviva", "evviva", "Evvivano", "d'angelo",
                      "D'Angelo", "de rossi",  "Della",  "401",    "401.9",  "4019",   "",         "Ωmega",
                      "città",    "cittadino", "10",     "9",      "ab",     "a b"};
    const auto database = create("a");
    database->Execute("CREATE TABLE nomi (nome TEXT(20))");
    {
        dao::Transaction transaction(m_engine.DefaultWorkspace());
        dao::BulkInsert insert(*database, "nomi", {"nome"});
        for (const QString &text : texts)
            insert.add({text});
        transaction.commit();
    }
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return clivara::jet::compareText(QStringView(a), QStringView(b)) < 0;
    });
    const auto rows = database->OpenRecordset("SELECT nome FROM nomi ORDER BY nome");
    for (const QString &text : texts) {
        EXPECT_TRUE(clivara::jet::sameText(rows->Fields(0).text(), text))
            << rows->Fields(0).text().toStdString() << " instead of " << text.toStdString();
        rows->MoveNext();
    }
}

} // namespace
