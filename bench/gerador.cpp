/*
 * Generates a SQLite database of invented dispatch records and keeps it as a cache file for later
 * runs. ensureDatabase names the file after the sizes, a digest of the schema and the generator
 * version, and builds it only when that name does not exist. The rows come from fill, which draws
 * everything from one seeded Random and fills the tables in order, later ones reusing what earlier
 * ones left in vectors. One draw more or less therefore changes all the rows after it.
 * moveCashToToday works on the finished file and needs the same Sizes that built it.
 */
#include "bench/gerador.h"

#include "db/embedded.h"
#include "platform/db/connection.h"
#include "platform/sqlite/sqliteext.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// Bump when the generated rows change, so that old cache files are not used.
constexpr int kGeneratorVersion = 2;

// History ends the day before this one; "today" is moved at run time.
const QDate kHistoryEnd(2025, 12, 31);

// splitmix64: the same numbers on every machine and compiler (the standard
// library's distributions are not specified bit for bit).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // The state moves by a fixed odd step and only the copy `z` is mixed. So a zero seed works
    // too, and the sequence repeats only after 2^64 calls.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= value < n
    int below(int n) { return int((unsigned __int128)next() * std::uint64_t(n) >> 64); }
    // below(100) gives 0 to 99, so chance(30) is true for 30 of the 100 values, chance(0) never
    // and chance(100) always. A number is used up in each case.
    bool chance(int percent) { return below(100) < percent; }
    // The vector must not be empty. An entry listed several times is drawn that much more often.
    template <class T> const T &pick(const std::vector<T> &v) { return v[std::size_t(below(int(v.size())))]; }

private:
    std::uint64_t m_state;
};

// Names drawn with the frequencies of bench/nomes.tsv (compiled in as
// ":/bench/nomes.tsv"): MARIA is one first name in sixteen, SILVA one surname
// in six, as in the population. The row "*" stands for every name the table
// does not list; such a name is made from syllables.
class Names {
public:
    // Stores running totals: counts of 10, 5 and 20 become 10, 15 and 35. Counts must be positive,
    // or a name could never be drawn.
    void add(const std::string &name, qint64 people)
    {
        m_total += people;
        m_names.push_back(name);
        m_cumulative.push_back(m_total);
    }
    bool empty() const { return m_names.empty(); }
    std::string pick(Random &r) const
    {
        // `x` lies in 0 to m_total - 1, each value standing for one person.
        const qint64 x = qint64((unsigned __int128)r.next() * std::uint64_t(m_total) >> 64);
        // Finds the first running total above `x`. With totals 10, 15 and 35, x = 9 picks the
        // first name, 10 the second and 34 the third. As `x` stays below the last total, the
        // search cannot run off the end, provided that the table is not empty.
        const auto at = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), x) - m_cumulative.begin();
        const std::string &name = m_names[std::size_t(at)];
        return name == "*" ? rare(r) : name;
    }

private:
    // Joins two or three syllables and an ending, as in "VA" + "LE" + "SON". Two of the ten
    // endings are empty, so one name in five has none.
    static std::string rare(Random &r)
    {
        static const std::vector<std::string> syllables = {
            "BA", "BE", "CA", "CE", "DA", "DE", "DI", "DO", "GE", "GI", "JA", "JO", "JU", "LA", "LE", "LI",
            "LO", "NA", "NE", "NI", "RA", "RE", "RO", "SA", "SE", "SI", "TA", "TE", "TI", "VA", "VI", "ZE",
            "CLE", "CRI", "GLEI", "NIL", "VAL", "WAL", "EL", "AL", "IR", "OR", "ED", "AD"};
        static const std::vector<std::string> endings = {"", "", "SON", "TON", "NE", "LDO", "LENE", "MAR", "CIO", "NA"};
        std::string s;
        const int n = 2 + r.below(2);
        for (int i = 0; i < n; ++i)
            s += r.pick(syllables);
        return s + r.pick(endings);
    }
    std::vector<std::string> m_names;
    std::vector<qint64> m_cumulative;
    qint64 m_total = 0;
};

struct NameTables {
    Names first, surnames;
};

// The file is parsed on the first call and kept for the whole run. If parsing throws, the static
// stays uninitialised and the next call tries again.
const NameTables &nameTables()
{
    static const NameTables tables = [] {
        NameTables t;
        QFile f(QStringLiteral(":/bench/nomes.tsv"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error("the table of name frequencies (nomes.tsv) is not compiled in");
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList cells = line.split(QLatin1Char('\t'));
            bool ok = false;
            // The cells are kind, name and number of people. A line with fewer than three leaves
            // `ok` false and is refused below, like a count that is not positive.
            const qint64 people = cells.size() >= 3 ? cells.at(2).toLongLong(&ok) : 0;
            if (!ok || people <= 0)
                throw std::runtime_error("nomes.tsv: bad line: " + line.toStdString());
            if (cells.at(0) == QLatin1String("nome"))
                t.first.add(cells.at(1).toStdString(), people);
            else if (cells.at(0) == QLatin1String("sobrenome"))
                t.surnames.add(cells.at(1).toStdString(), people);
            else
                throw std::runtime_error("nomes.tsv: unknown kind: " + line.toStdString());
        }
        if (t.first.empty() || t.surnames.empty())
            throw std::runtime_error("nomes.tsv: no first names or no surnames");
        return t;
    }();
    return tables;
}

// "MARIA DA SILVA", "JOSÉ SANTOS OLIVEIRA": the particle as people write it.
std::string surname(Random &r)
{
    std::string s = nameTables().surnames.pick(r);
    // The chance is drawn only for this surname, so the name picked decides how many random
    // numbers are used.
    if (s == "SILVA" && r.chance(50))
        return "DA " + s;
    if (s == "SANTOS" && r.chance(50))
        return "DOS " + s;
    return s;
}

// Half of the people get a second surname, drawn independently, so it can equal the first.
std::string personName(Random &r)
{
    std::string name = nameTables().first.pick(r) + " " + surname(r);
    if (r.chance(50))
        name += " " + surname(r);
    return name;
}

const std::vector<std::string> kPlaces = {
    "DAS FLORES", "DOS IPÊS", "SÃO JOÃO", "SÃO JOSÉ", "SANTA LUZIA", "BOA VISTA", "BELA VISTA", "DAS PALMEIRAS",
    "DO SOL", "DA LUZ", "AMÉRICA", "ESPERANÇA", "PRIMAVERA", "DAS ACÁCIAS", "DOS PINHEIROS", "DO LAGO",
    "DA SERRA", "DO RIO", "CENTRAL", "INDUSTRIAL", "UNIVERSITÁRIO", "DAS AMÉRICAS", "SANTA MÔNICA", "SANTA CRUZ",
    "SÃO PEDRO", "SÃO LUCAS", "SÃO CRISTÓVÃO", "DO CARMO", "DAS GRAÇAS", "DA PAZ", "NOVO HORIZONTE", "PARAÍSO",
    "ALVORADA", "PLANALTO", "MONTE ALEGRE", "RECREIO", "IPIRANGA", "TIRADENTES", "DOS COQUEIROS", "DAS ÁGUAS",
};

// Upper limits for the uneven part of the data. fill lowers them when the requested sizes are
// small.
constexpr int kHeavyCallers = 5;
constexpr int kHeavyOrders = 20000;
constexpr int kBusyCouriers = 5;
constexpr int kBusyMovements = 10000;

const std::vector<std::string> kCompanies = {
    "FARMÁCIA", "DROGARIA", "PIZZARIA", "LABORATÓRIO", "PADARIA", "DISTRIBUIDORA", "MERCADO", "RESTAURANTE",
};

const std::vector<std::string> kAreaKinds = {
    "JARDIM", "VILA", "PARQUE", "CONJUNTO", "RESIDENCIAL", "BAIRRO", "CHÁCARA", "RECANTO", "LOTEAMENTO", "NÚCLEO",
    "ALTO", "MORRO", "SÍTIO",
};

// A city's id is its position here plus one.
const std::vector<std::string> kCities = {
    "VALE SERENO", "SANTA CLARA DO NORTE", "SÃO BENEDITO", "PORTO ALEGRE DO SUL", "MONTE AZUL",
    "RIBEIRÃO DAS PEDRAS", "CAMPO BELO", "LAGOA DOURADA", "ITAÚNA DO OESTE", "CONCEIÇÃO DA BARRA",
};

// The repeats are weights: of twelve entries six are RUA and two AVENIDA, so half of the streets
// are a RUA.
const std::vector<std::string> kStreetKinds = {"RUA", "RUA", "RUA", "RUA", "RUA", "RUA", "AVENIDA", "AVENIDA",
                                              "TRAVESSA", "ALAMEDA", "PRAÇA", "ESTRADA"};

const std::vector<std::string> kRemarks = {
    "CLIENTE AGUARDA NA PORTARIA", "LEVAR TROCO PARA 50", "ENTREGA URGENTE", "PACOTE FRÁGIL",
    "CHAMAR NO INTERFONE 12", "DEIXAR COM O PORTEIRO", "PAGAMENTO NO DESTINO", "RETORNO COM DOCUMENTO",
    "CUIDADO: CÃO BRAVO", "FALAR COM DONA CONCEIÇÃO",
};

// Goes through QString because accented letters take several bytes in UTF-8 and could not be
// changed byte by byte. "JOSÉ DA SILVA" first becomes "José Da Silva", then the particle is
// lowered. A particle needs a space on both sides, so one that opens the name keeps its capital.
std::string titleCase(const std::string &upper)
{
    const QString s = QString::fromStdString(upper).toLower();
    QString out;
    bool start = true;
    for (const QChar c : s) {
        out += start ? c.toUpper() : c;
        start = c == QLatin1Char(' ');
    }
    // Particles stay small: "Maria da Silva".
    out.replace(QStringLiteral(" Da "), QStringLiteral(" da "));
    out.replace(QStringLiteral(" Dos "), QStringLiteral(" dos "));
    out.replace(QStringLiteral(" Das "), QStringLiteral(" das "));
    out.replace(QStringLiteral(" Do "), QStringLiteral(" do "));
    return out.toStdString();
}

// With fixed widths and the year first, text order is time order. The date fills the first 10
// characters, which moveCashToToday relies on.
QString dateTimeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A moment within [start, start + spanSeconds), as ISO text.
std::string momentText(const QDateTime &start, qint64 offsetSeconds)
{
    return dateTimeText(start.addSecs(offsetSeconds)).toStdString();
}

// A prepared statement with positional values, bound and stepped per row.
class Insert {
public:
    // The length -1 makes SQLite read `sql` up to its terminating zero. The connection must
    // outlive this object.
    Insert(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db) + " in " + sql);
    }
    ~Insert() { sqlite3_finalize(m_st); }
    // Each of these calls binds the next parameter and returns the object, so a chain must follow
    // the column order of the INSERT.
    Insert &i(qint64 v) { sqlite3_bind_int64(m_st, ++m_n, v); return *this; }
    Insert &d(double v) { sqlite3_bind_double(m_st, ++m_n, v); return *this; }
    // SQLite copies the bytes, because the string is often a temporary and a row may be bound over
    // several statements before run().
    Insert &t(const std::string &v) { sqlite3_bind_text(m_st, ++m_n, v.data(), int(v.size()), SQLITE_TRANSIENT); return *this; }
    Insert &null() { sqlite3_bind_null(m_st, ++m_n); return *this; }
    void run()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw std::runtime_error(std::string("insert: ") + sqlite3_errmsg(m_db) + " in " + sqlite3_sql(m_st));
        // A reset keeps the old bindings, so each row must bind all its parameters again, with
        // null() for the empty ones. A skipped one would shift the later values by a column.
        sqlite3_reset(m_st);
        m_n = 0;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
    int m_n = 0;
};

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        const std::string message = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(message + " in " + sql);
    }
}

// Both limits are included, hence the + 1: 500 and 4500 give 5.00 to 45.00.
double money(Random &r, int minCents, int maxCents)
{
    return (minCents + r.below(maxCents - minCents + 1)) / 100.0;
}

// Expects an empty schema and a transaction opened by the caller. The sizes must respect the
// minimums in Sizes::parse, since several are divisors or limits of a draw. Ids are assigned
// explicitly from 1, so a later table can refer to a row by drawing a number within its count.
void fill(sqlite3 *db, const Sizes &s, void (*log)(const QString &))
{
    Random r(0x44455350414348ull);   // fixed seed
    QElapsedTimer clock;
    clock.start();
    // The seconds count from the start of fill, not from the previous step.
    auto step = [&](const char *what, int n) {
        log(QStringLiteral("  %1 %2 (%3 s)").arg(n, 9).arg(QLatin1String(what)).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    };
    const QDateTime historyStart(kHistoryEnd.addYears(-2), QTime(0, 0));
    // Runs to midnight after the last day, so that day counts in full. From 2023-12-31 that is 732
    // days or 63,244,800 seconds, which fits the int that below() takes.
    const qint64 historySpan = historyStart.secsTo(QDateTime(kHistoryEnd.addDays(1), QTime(0, 0)));

    // Cities, neighbourhoods.
    {
        Insert city(db, "INSERT INTO cidade (id_cidade, cidade, uf) VALUES (?,?,?)");
        for (int c = 0; c < int(kCities.size()); ++c)
            city.i(c + 1).t(kCities[std::size_t(c)]).t("MG").run();
    }
    // Slot 0 stays unused, so the vectors are indexed by id.
    std::vector<int> areaCity(std::size_t(s.neighbourhoods) + 1);
    std::vector<std::string> areaName(std::size_t(s.neighbourhoods) + 1);
    {
        Insert area(db, "INSERT INTO bairro (id_bairro, bairro, id_cidade, ponto) VALUES (?,?,?,?)");
        QSet<QString> seen;
        for (int b = 1; b <= s.neighbourhoods; ++b) {
            std::string name;
            // A taken name gets a number from 2 to 10, such as "VILA CENTRAL 7". If that is taken
            // as well, the loop draws a new name.
            do {
                name = r.pick(kAreaKinds) + " " + r.pick(kPlaces);
                if (seen.contains(QString::fromStdString(name)))
                    name += " " + std::to_string(2 + r.below(9));
            } while (seen.contains(QString::fromStdString(name)));
            seen.insert(QString::fromStdString(name));
            areaName[std::size_t(b)] = name;
            // Remembered because the streets and clients of this neighbourhood must carry the same
            // city.
            areaCity[std::size_t(b)] = 1 + r.below(int(kCities.size()));
            area.i(b).t(name).i(areaCity[std::size_t(b)]).t("PONTO " + std::to_string(1 + r.below(40))).run();
        }
    }
    step("neighbourhoods", s.neighbourhoods);
    {
        // The row counts of these small tables are repeated as literals further down: 5 phone
        // categories, 20 fare bands and 3 daily categories. Change them together.
        Insert cat(db, "INSERT INTO categoria_telefone (id_categoria, categoria_telefone) VALUES (?,?)");
        const char *names[] = {"RESIDENCIAL", "COMERCIAL", "CELULAR", "EMPRESA CONVENIADA", "ÓRGÃO PÚBLICO"};
        for (int c = 0; c < 5; ++c)
            cat.i(c + 1).t(names[c]).run();
        Insert fare(db, "INSERT INTO categoria_valor (id_categoria_valor, descricao, valorDia, valorNoite) VALUES (?,?,?,?)");
        for (int c = 1; c <= 20; ++c) {
            // Band 1 costs 6.50 by day and 8.45 by night, band 20 costs 35.00 and 45.50.
            const double day = 5.0 + 1.5 * c;
            fare.i(c).t("FAIXA " + std::to_string(c)).d(day).d(day * 1.3).run();
        }
        Insert daily(db, "INSERT INTO tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria) VALUES (?,?,?)");
        daily.i(1).t("DIÁRIA NORMAL").d(15.0).run();
        daily.i(2).t("DIÁRIA ESPECIAL").d(10.0).run();
        daily.i(3).t("ISENTO").d(0.0).run();
    }

    // Streets.
    std::vector<int> streetArea(std::size_t(s.streets) + 1);
    {
        Insert street(db, "INSERT INTO logradouro (id_logradouro, logradouro, nome_logradouro, id_bairro, id_bairro_fim,"
                          " id_cidade, cep, antiga, referencia, id_usuario, datacad) VALUES (?,?,?,?,?,?,?,?,?,1,?)");
        for (int l = 1; l <= s.streets; ++l) {
            const int b = 1 + r.below(s.neighbourhoods);
            // Clients and orders on this street take their neighbourhood from here.
            streetArea[std::size_t(l)] = b;
            // Most streets are named after people, with the people's names:
            // "RUA MARIA DA SILVA", "AVENIDA JOSÉ OLIVEIRA".
            std::string name = r.chance(60) ? nameTables().first.pick(r) + " " + surname(r) : r.pick(kPlaces);
            if (r.chance(30))
                name += " " + std::to_string(1 + r.below(200));
            // The row is bound piece by piece down to the run() below. Both branches of each `if`
            // bind exactly one value, which keeps the following values in their columns.
            street.i(l).t(r.pick(kStreetKinds)).t(name).i(b);
            if (r.chance(40))
                street.i(1 + r.below(s.neighbourhoods));
            else
                street.null();
            char cep[16];
            // Five digits, a dash and three digits take 10 bytes with the terminator.
            std::snprintf(cep, sizeof cep, "%05d-%03d", 30000 + r.below(9000), r.below(1000));
            street.i(areaCity[std::size_t(b)]).t(cep);
            if (r.chance(5))
                street.t(std::to_string(1 + r.below(999)));
            else
                street.null();
            if (r.chance(10))
                street.t("PRÓXIMO À " + r.pick(kPlaces));
            else
                street.null();
            street.t(momentText(historyStart, r.below(int(historySpan)))).run();
        }
    }
    step("streets", s.streets);

    // Routes: distinct origin/destination pairs.
    {
        Insert route(db, "INSERT INTO trajeto2009 (id_trajeto, trajeto, id_bairro_origem, id_bairro_destino,"
                         " id_categoria_valor, id_usuario, datacad) VALUES (?,?,?,?,?,1,?)");
        QSet<qint64> pairs;
        const qint64 possible = qint64(s.neighbourhoods) * s.neighbourhoods;
        // More routes than pairs would leave the loop below with no free pair to find.
        const int routes = int(std::min<qint64>(s.routes, possible));
        for (int t = 1; t <= routes; ++t) {
            int a, b;
            do {
                a = 1 + r.below(s.neighbourhoods);
                b = 1 + r.below(s.neighbourhoods);
            } while (pairs.contains(qint64(a) * s.neighbourhoods + b));
            // The pair becomes one number. As `b` runs from 1 to the number of neighbourhoods, no
            // two pairs share it: with 300 of them (1, 300) gives 600 and (2, 1) gives 601.
            pairs.insert(qint64(a) * s.neighbourhoods + b);
            route.i(t).t(areaName[std::size_t(a)] + "/" + areaName[std::size_t(b)]).i(a).i(b)
                .i(1 + r.below(20)).t(momentText(historyStart, r.below(int(historySpan)))).run();
        }
    }
    step("routes", s.routes);

    // A few clients are companies that call thousands of times: kHeavyCallers
    // phones (clients spread over the file) share one order in `heavyEvery`,
    // up to kHeavyOrders orders each.
    const int heavyCallers = std::min(kHeavyCallers, s.clients);
    // Dividing by four times the callers limits them together to a quarter of the orders. For
    // 100,000 orders and 5 callers that is 5,000 each, and heavyEvery becomes 100,000 / 25,000 =
    // 4. With fewer than 20 orders and 5 callers the result is 0, which switches the heavy callers
    // off.
    const int heavyOrders = std::min(kHeavyOrders, s.orders / (4 * heavyCallers));
    const int heavyEvery = heavyOrders > 0 ? std::max(1, s.orders / (heavyCallers * heavyOrders)) : 0;
    const int heavyStride = std::max(1, s.clients / heavyCallers);
    // The last test matters when the clients do not divide evenly. With 12 clients the stride is
    // 2, so 0, 2, 4, 6 and 8 are heavy, and 10 is not because 10 / 2 = 5.
    auto isHeavy = [&](int c) { return heavyOrders > 0 && c % heavyStride == 0 && c / heavyStride < heavyCallers; };

    // Clients: distinct 8-digit phones (a permutation of a range).
    std::vector<qint64> phones(std::size_t(s.clients));
    std::vector<int> clientStreet(std::size_t(s.clients));
    std::vector<std::string> clientFirst(std::size_t(s.clients));
    {
        Insert client(db, "INSERT INTO cliente (id_cliente, telefone, nome, id_logradouro, numero, complemento, antiga,"
                          " id_bairro, id_cidade, uf, cep, id_categoria, referencia, id_usuario, datacad)"
                          " VALUES (?,?,?,?,?,?,?,?,?,'',?,?,?,1,?)");
        // Having no common factor, the steps visit each number of the range once before repeating,
        // so phones stay distinct for up to 60,000,000 clients.
        const qint64 range = 60000000, stride = 15485863;   // stride and range are coprime
        for (int c = 0; c < s.clients; ++c) {
            // Client 0 gets 31234567 and client 1 gets 46720430. The cast comes before the
            // multiplication because the product outgrows an int from client 139 on.
            const qint64 phone = 30000000 + (qint64(c) * stride + 1234567) % range;
            phones[std::size_t(c)] = phone;
            std::string first, name;
            if (isHeavy(c)) {
                // A company that calls all day.
                first = nameTables().first.pick(r);
                name = r.pick(kCompanies) + " " + r.pick(kPlaces) + " LTDA";
            } else {
                name = personName(r);
                // Taken before the change of case below, so the name on the orders stays in
                // capitals.
                first = name.substr(0, name.find(' '));
                if (r.chance(20))
                    name = titleCase(name);
            }
            clientFirst[std::size_t(c)] = first;
            const int l = 1 + r.below(s.streets);
            clientStreet[std::size_t(c)] = l;
            // Neighbourhood and city follow from the street, so the three agree in every client
            // row.
            const int b = streetArea[std::size_t(l)];
            char cep[16];
            std::snprintf(cep, sizeof cep, "%05d-%03d", 30000 + r.below(9000), r.below(1000));
            client.i(c + 1).i(phone).t(name).i(l).t(std::to_string(1 + r.below(3000)));
            if (r.chance(20))
                client.t("APTO " + std::to_string(101 + r.below(1500)));
            else
                client.null();
            if (r.chance(5))
                client.t(std::to_string(1 + r.below(999)));
            else
                client.null();
            client.i(b).i(areaCity[std::size_t(b)]).t(cep).i(1 + r.below(5));
            if (r.chance(10))
                client.t("EM FRENTE À PADARIA " + r.pick(kPlaces));
            else
                client.null();
            // Registered in id order over the history.
            client.t(momentText(historyStart, historySpan * c / std::max(1, s.clients))).run();
        }
    }
    step("clients", s.clients);

    // Couriers, radios, rentals.
    std::vector<int> couriers;
    {
        Insert courier(db, "INSERT INTO tb_motoqueiro (nr_matricula, nome, telefone, id_categoria_diaria, vl_limite_debito,"
                           " dt_entrada, dt_saida, id_usuario) VALUES (?,?,?,?,?,?,?,1)");
        for (int m = 0; m < s.couriers; ++m) {
            const int number = 1001 + m;
            couriers.push_back(number);
            // Joining dates fall in the first half of the history and leaving dates in the second,
            // so nobody leaves before joining. Those who left are at the end of `couriers`: with
            // 30 couriers, the last 3.
            courier.i(number).t(personName(r))
                .t(std::to_string(990000000 + r.below(9999999))).i(1 + r.below(3)).d(50.0 + 10 * r.below(10))
                .t(momentText(historyStart, r.below(int(historySpan / 2))));
            // The last tenth left the company.
            if (m >= s.couriers - s.couriers / 10)
                courier.t(momentText(historyStart, historySpan / 2 + r.below(int(historySpan / 2))));
            else
                courier.null();
            courier.run();
        }
    }
    // There are at least twice as many radios as rented ones, and never fewer than 150. The first
    // s.rentedRadios get status 2 to match the open rentals written below.
    const int radios = std::max(2 * s.rentedRadios, 150);
    {
        Insert radio(db, "INSERT INTO tb_radio (cd_radio, nr_serial, ds_modelo, id_status, dt_cadastro) VALUES (?,?,?,?,?)");
        for (int d = 1; d <= radios; ++d)
            radio.i(d).t("SN" + std::to_string(100000 + d)).t(d % 2 ? "MOTOROLA EP450" : "HYT TC-500")
                .i(d <= s.rentedRadios ? 2 : 1).t(momentText(historyStart, 0)).run();
    }
    // Numbers the rentals of both loops without a gap. The courier movements later draw their
    // rental from 1 to this count.
    int rentals = 0;
    {
        Insert rental(db, "INSERT INTO tb_locacao_radio (id_locacao, nr_matricula, cd_radio, id_tipo_locacao,"
                          " id_categoria_diaria, vl_locacao, vl_pagamento, dt_locacao, id_usuario, id_status,"
                          " dt_devolucao, vl_pagamento_devolucao, id_usuario_devolucao) VALUES (?,?,?,1,?,?,?,?,1,?,?,?,?)");
        // Returned rentals of the history, one a courier-day.
        const int returned = 5000;
        for (int k = 0; k < returned; ++k) {
            // Spreads the rentals evenly, about three and a half hours apart. Each is returned ten
            // hours (36000 seconds) after it began.
            const qint64 at = historySpan * k / returned;
            const double price = r.chance(70) ? 15.0 : 10.0;
            rental.i(++rentals).i(couriers[std::size_t(r.below(s.couriers))]).i(1 + r.below(radios))
                .i(1 + r.below(3)).d(price).d(r.chance(50) ? price : 0.0).t(momentText(historyStart, at)).i(5)
                .t(momentText(historyStart, at + 36000)).d(r.chance(50) ? price : 0.0).i(1).run();
        }
        // Radios out now: radio k with the k-th active courier.
        const int active = s.couriers - s.couriers / 10;
        // Courier and radio advance together, so no courier holds two radios and no radio is out
        // twice. Stopping at `active` leaves out the couriers who left.
        for (int k = 0; k < s.rentedRadios && k < active; ++k) {
            // These start on the day after the history, at 06:00, 06:01 and so on. Status 2 and
            // three nulls mark them as not returned.
            rental.i(++rentals).i(couriers[std::size_t(k)]).i(k + 1).i(1).d(15.0).d(r.chance(50) ? 15.0 : 0.0)
                .t(dateTimeText(QDateTime(kHistoryEnd.addDays(1), QTime(6, 0).addSecs(60 * k))).toStdString())
                .i(2).null().null().null().run();
        }
    }
    step("rentals", rentals);

    // Orders: most phones call now and then, a few call often.
    {
        Insert order(db, "INSERT INTO pedido (id_pedido, telefone, solicitante, id_logradouro, numero, complemento, antiga,"
                         " id_bairro, id_destino, id_trajeto, valor, id_motoqueiro, id_categoria, id_usuario, obs, data)"
                         " VALUES (?,?,?,?,?,NULL,NULL,?,?,?,?,?,?,1,?,?)");
        const int frequent = std::max(1, s.clients / 20);
        int heavyGiven = 0;
        for (int p = 1; p <= s.orders; ++p) {
            int c;
            // Once the companies have had their full number of orders, the remaining turns go to
            // ordinary clients.
            if (heavyEvery > 0 && p % heavyEvery == 0 && heavyGiven < heavyCallers * heavyOrders) {
                // Goes round the companies in turn, so their shares differ by one order at most.
                c = (heavyGiven++ % heavyCallers) * heavyStride;
            } else {
                // In 30 of 100 draws the client is a multiple of 20, so about a twentieth of the
                // clients gets nearly a third of these orders. The largest such index stays below
                // s.clients.
                c = r.chance(30) ? r.below(frequent) * 20 : r.below(s.clients);
                if (isHeavy(c))
                    c = (c + 1) % s.clients;   // the companies get exactly their share
            }
            const int l = clientStreet[std::size_t(c)];
            // Phone, requester, street and neighbourhood are the client's own, while the house
            // number is drawn anew. The courier's number is bound as text here.
            order.i(p).i(phones[std::size_t(c)]).t(clientFirst[std::size_t(c)]).i(l).t(std::to_string(1 + r.below(3000)))
                .i(streetArea[std::size_t(l)]).i(1 + r.below(s.neighbourhoods)).i(1 + r.below(std::max(1, s.routes)))
                .d(money(r, 500, 4500)).t(std::to_string(couriers[std::size_t(r.below(s.couriers))])).i(1 + r.below(5));
            if (r.chance(30))
                order.t(r.pick(kRemarks));
            else
                order.null();
            // Dates rise with the ids: order 1 falls on the first second of the history and the
            // last one just before its end.
            order.t(momentText(historyStart, historySpan * (p - 1) / s.orders)).run();
            if (p % 250000 == 0)
                step("orders", p);
        }
    }
    step("orders", s.orders);

    // Courier movements over the history.
    {
        Insert movement(db, "INSERT INTO tb_movimento_motoqueiro (id_movimentacao, nr_matricula, id_locacao, fl_credito,"
                            " vl_movimento, id_tipo_movimento, dt_lancamento, id_usuario) VALUES (?,?,?,?,?,?,?,1)");
        // The first kBusyCouriers couriers (all of them renting a radio now)
        // have worked for years: one movement in `busyEvery` each, up to
        // kBusyMovements each.
        const int busy = std::min({kBusyCouriers, s.couriers, std::max(1, s.rentedRadios)});
        // Same scheme as for the heavy callers: together the busy couriers take at most a quarter.
        // With 200,000 movements and 5 couriers each gets 10,000, one movement in 4 going to one
        // of them.
        const int busyMovements = std::min(kBusyMovements, s.movements / (4 * busy));
        const int busyEvery = busyMovements > 0 ? std::max(1, s.movements / (busy * busyMovements)) : 0;
        int busyGiven = 0;
        for (int k = 1; k <= s.movements; ++k) {
            const int type = 1 + r.below(4);
            int m = r.below(s.couriers);
            // Replaces a courier already drawn, so the busy share does not change how many random
            // numbers are used.
            if (busyEvery > 0 && k % busyEvery == 0 && busyGiven < busy * busyMovements)
                m = busyGiven++ % busy;
            movement.i(k).i(couriers[std::size_t(m)]);
            // The rental is drawn from all of them and need not belong to this courier.
            if (rentals > 0 && r.chance(60))
                movement.i(1 + r.below(rentals));
            else
                movement.null();
            // Type 3 is written with fl_credito 0, the other three types with 1.
            movement.i(type == 3 ? 0 : 1).d(money(r, 500, 3000)).i(type)
                .t(momentText(historyStart, historySpan * (k - 1) / s.movements)).run();
        }
    }
    step("courier movements", s.movements);

    // Cash entries: the history, then the day's entries (the last ids).
    {
        Insert entry(db, "INSERT INTO tb_lancamento_caixa (id_lancamento, id_caixa, id_tipo_lancamento, vl_lancamento,"
                         " nr_matricula, dt_lancamento, id_usuario) VALUES (?,15,?,?,?,?,1)");
        // Ids up to `past` are spread over the history. The rest are spread over the following
        // day, from midnight on. moveCashToToday finds them by this same boundary.
        const int past = std::max(0, s.cash - s.cashToday);
        const QDateTime today(kHistoryEnd.addDays(1), QTime(0, 0));
        for (int k = 1; k <= s.cash; ++k) {
            // Type 1 has 85 percent, and types 2 to 4 share the remainder equally.
            const int type = r.chance(85) ? 1 : 2 + r.below(3);
            entry.i(k).i(type).d(money(r, 500, 5000));
            // A type 1 entry has a courier in every case, the others in 30 of 100.
            if (type == 1 || r.chance(30))
                entry.i(couriers[std::size_t(r.below(s.couriers))]);
            else
                entry.null();
            if (k <= past)
                entry.t(momentText(historyStart, historySpan * (k - 1) / std::max(1, past)));
            else
                entry.t(momentText(today, 86399LL * (k - past - 1) / std::max(1, s.cashToday)));
            entry.run();
        }
    }
    step("cash entries", s.cash);
}

QString schemaDigest()
{
    // The schema files are part of the key: a changed index or view makes a
    // new database.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QDir dir(QStringLiteral(":/db/sqlite"));
    // The order in which the files are fed changes the hash, so it is fixed by name.
    dir.setSorting(QDir::Name);
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    // The generated names depend on this table, so an edit to it must lead to a new file as well.
    QFile names(QStringLiteral(":/bench/nomes.tsv"));
    if (names.open(QIODevice::ReadOnly))
        hash.addData(names.readAll());
    return QString::fromLatin1(hash.result().toHex().left(8));
}

} // namespace

// A size that affects the rows must appear here. Otherwise two different databases would share one
// cache file.
QString Sizes::key() const
{
    return QStringLiteral("c%1-o%2-s%3-b%4-r%5-m%6-d%7-v%8-x%9-t%10")
        .arg(clients).arg(orders).arg(streets).arg(neighbourhoods).arg(routes)
        .arg(couriers).arg(rentedRadios).arg(movements).arg(cash).arg(cashToday);
}

QString Sizes::usage()
{
    return QStringLiteral(
        "  --clients N --orders N --streets N --neighbourhoods N --routes N\n"
        "  --couriers N --radios N --movements N --cash N --cash-today N\n");
}

// Returns an empty string on success and the message otherwise. Arguments it does not know are
// left in `args`, in order, for the caller. On an error `args` is untouched, but sizes read before
// it are already changed.
QString Sizes::parse(QStringList &args)
{
    struct Option {
        const char *name;
        int *value;
        int minimum;
    } options[] = {
        {"--clients", &clients, 1},       {"--orders", &orders, 1},
        {"--streets", &streets, 1},       {"--neighbourhoods", &neighbourhoods, 2},
        {"--routes", &routes, 1},         {"--couriers", &couriers, 10},
        {"--radios", &rentedRadios, 0},   {"--movements", &movements, 0},
        {"--cash", &cash, 0},             {"--cash-today", &cashToday, 0},
    };
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        bool known = false;
        for (const Option &o : options) {
            if (args.at(i) != QLatin1String(o.name))
                continue;
            known = true;
            bool ok = false;
            // An option at the end of the list has no value, which leaves `ok` false and gives the
            // same message as a bad number.
            const int v = i + 1 < args.size() ? args.at(i + 1).toInt(&ok) : 0;
            if (!ok || v < o.minimum)
                return QStringLiteral("%1 needs a whole number of at least %2").arg(QLatin1String(o.name)).arg(o.minimum);
            *o.value = v;
            // Steps over the value, so it is not taken for an argument of its own.
            ++i;
        }
        if (!known)
            rest << args.at(i);
    }
    // Limits between two sizes are checked after the loop, because the options may come in
    // whatever order.
    if (cashToday > cash)
        return QStringLiteral("--cash-today cannot exceed --cash");
    // With 100 couriers 10 have left, so at most 90 radios can be out.
    if (rentedRadios > couriers - couriers / 10)
        return QStringLiteral("--radios cannot exceed the active couriers (nine tenths of --couriers)");
    if (qint64(routes) > qint64(neighbourhoods) * neighbourhoods)
        return QStringLiteral("--routes cannot exceed the pairs of neighbourhoods");
    args = rest;
    return QString();
}

QString ensureDatabase(const Sizes &sizes, const QString &cacheDir, void (*log)(const QString &))
{
    QDir().mkpath(cacheDir);
    const QString name = QStringLiteral("bench-%1-%2-g%3.db").arg(sizes.key(), schemaDigest()).arg(kGeneratorVersion);
    const QString path = QDir(cacheDir).filePath(name);
    // A database gets this name only by the rename at the end, so a file found here was completed.
    if (QFileInfo::exists(path))
        return path;

    log(QStringLiteral("Generating %1").arg(path));
    const QString temporary = path + QStringLiteral(".part");
    // Remains of an interrupted run. The side files must go too, because SQLite could take an old
    // -wal for part of the new database.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(temporary + suffix);
    {
        // The block ends this connection before the plain handle below opens the same file.
        db::ConnectionSettings settings;
        settings.embeddedPath = temporary;
        settings.procedureDir = QString::fromLatin1(dbscripts::procedureDir());
        db::Connection connection(settings);
        connection.open();
        dbscripts::CriaBancoEmbutido(connection, false);
    }
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(temporary).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = h ? sqlite3_errmsg(h) : "out of memory";
        sqlite3_close(h);
        throw std::runtime_error("cannot open " + temporary.toStdString() + ": " + message);
    }
    try {
        // SQL functions belong to one connection, so this handle needs its own registration.
        db::registerSqliteExtensions(h);
        // A crash may now ruin the file, but that is only the .part file, which the next run
        // deletes. The setting has to precede BEGIN, as SQLite does not change it inside a
        // transaction.
        exec(h, "PRAGMA synchronous=OFF");
        // A negative size is in KiB, so this is 256 MiB.
        exec(h, "PRAGMA cache_size=-262144");
        // One transaction for all the rows avoids a commit after each insert.
        exec(h, "BEGIN IMMEDIATE");
        fill(h, sizes, log);
        exec(h, "COMMIT");
        // Copies what is still in the write-ahead log into the main file, since the log is deleted
        // and only the main file is renamed.
        exec(h, "PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
        // Closing rolls back an open transaction. The statements of fill were already finalized as
        // the exception left their blocks.
        sqlite3_close(h);
        throw;
    }
    sqlite3_close(h);
    QFile::remove(temporary + QStringLiteral("-wal"));
    QFile::remove(temporary + QStringLiteral("-shm"));
    // QFile::rename does not overwrite, so it fails if another run has put its file there in the
    // meantime.
    if (!QFile::rename(temporary, path))
        throw std::runtime_error("cannot rename " + temporary.toStdString());
    return path;
}

void moveCashToToday(const QString &path, const Sizes &sizes)
{
    if (sizes.cashToday <= 0)
        return;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    sqlite3_stmt *st = nullptr;
    // Only the date changes: character 11 is the space before the time, so "2026-01-01 08:15:00"
    // keeps " 08:15:00". Rows already dated today are skipped, so a second run on the same day
    // writes nothing.
    const char *sql = "UPDATE tb_lancamento_caixa SET dt_lancamento = ?1 || substr(dt_lancamento, 11)"
                      " WHERE id_lancamento > ?2 AND substr(dt_lancamento, 1, 10) <> ?1";
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, today.constData(), int(today.size()), SQLITE_TRANSIENT);
        // The day's entries have the highest ids: with 1,000 entries and 50 of them today's, those
        // above 950.
        sqlite3_bind_int64(st, 2, sizes.cash - sizes.cashToday);
        rc = sqlite3_step(st);
    }
    // Copied before the statement and the connection go away, because SQLite owns the original
    // text.
    const std::string message = sqlite3_errmsg(h);
    sqlite3_finalize(st);
    sqlite3_close(h);
    // Covers both failures: after a failed prepare `rc` still holds that error, and otherwise it
    // is the result of the step.
    if (rc != SQLITE_DONE)
        throw std::runtime_error("cannot date the day's cash entries: " + message);
}

} // namespace bench
