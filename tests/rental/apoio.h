#pragma once

#include "platform/db/observer.h"
#include "tests/support/fixture.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// What the rental tests share: the small fixture, a snapshot of the rental
// tables, the values a command was sent with, and a database whose server
// procedures can be replaced one by one.
namespace apoio {

// Couriers, radios, rentals and movements the rental tests stand on:
//   1001 JOÃO DA SILVA   category 1 (price 15,2), limit 20, balance -4,8
//   1002 MARIA SOUZA     category 2 (price 0), limit 10, balance 0
//   1003 PEDRO DESLIGADO left the company (dt_saida)
//   1004 CARLOS COM RADIO holds radio 103 (open rental 2), limit 50
//   1005 ANA SEM CATEGORIA no daily-fare category
//   radios 101, 102 free; 103 rented to 1004; 104 in repair
QString dadosLocacao();

// Every row of the tables a rental or a return writes, as text.
QString retrato(testsupport::AppFixture &fixture);

// One statement on a plain connection of its own (a trigger body holds
// semicolons, which the fixture's script splitter would cut).
void executaBruto(const QString &databasePath, const QString &sql);

// The value a command was sent with, by parameter name (ignoring case);
// an invalid QVariant when the command has no such parameter.
QVariant valor(const db::CommandEvent &event, const QString &parametro);
db::ParamType tipo(const db::CommandEvent &event, const QString &parametro);

// Components of the write commands sent, in order.
QStringList escritas(const testsupport::CommandLog &log);

// A fresh database with the data modules built on it, whose procedures are
// those of the embedded database except the ones given (name -> file text).
class BancoAlterado {
public:
    BancoAlterado(const QString &fixtureSql, const QMap<QString, QString> &procedimentos);
    ~BancoAlterado();
    testsupport::AppFixture &fixture() { return *m_fixture; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::AppFixture> m_fixture;
};

// The text of a procedure file of the embedded database.
QString procedimento(const QString &nome);

} // namespace apoio
