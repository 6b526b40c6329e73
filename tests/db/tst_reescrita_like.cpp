// "<column> like :p" on the embedded database: the backend adds an
// indexable condition derived from the bound pattern. The rows must be
// exactly those of the LIKE alone, and the index must be used.

#include "dbtest.h"

#include "platform/db/connection.h"
#include "platform/backend/markers.h"
#include "platform/backend/resultset.h"
#include "platform/sqlite/sqlitedialect.h"

#include <QRegularExpression>
#include <QtTest>

using namespace db;

namespace {

// Each column has another affinity: name is text under CI, plain is text in the default byte
// order, num is integer, amount is real and mixed has none. ids 1 and 2 hold 12345678 in mixed
// once as integer and once as text. ids 11 to 13 tell a wildcard from an escaped sign, and ids 16
// and 17 tell NULL from empty text. In the view, expr is an expression, so it has neither affinity
// nor index.
const char *kSchema = R"(
CREATE TABLE t (
    id      INTEGER PRIMARY KEY,
    name    TEXT COLLATE CI,
    plain   TEXT,
    num     INTEGER,
    amount  REAL,
    mixed
);
CREATE INDEX ix_t_name ON t (name);
CREATE INDEX ix_t_plain ON t (plain);
CREATE INDEX ix_t_num ON t (num, id);
CREATE INDEX ix_t_mixed ON t (mixed);
CREATE VIEW v AS SELECT id, name AS nome, num AS telefone, plain || '' AS expr, mixed FROM t;
INSERT INTO t (id, name, plain, num, amount, mixed) VALUES
    (1,  'JOÃO SILVA', 'ABC',      12345678, 12.0, 12345678),
    (2,  'joão souza', 'abc',      1234567,  12.5, '12345678'),
    (3,  'João',       'abcd',     12345678, 0.1,  'JOÃO'),
    (4,  'JOANA',      '12345678', -5,       12,   12.0),
    (5,  'JOSÉ',       'xyz',      0,        -5,   'joão'),
    (6,  'ÁGUA',       'ÁGUA',     NULL,     NULL, NULL),
    (7,  'água',       'água',     123,      123.0, -5),
    (8,  'Ágata',      'ágata',    12345678, 1e20, 'ÁGUA FRIA'),
    (9,  '50%OFF',     '50%OFF',   50,       50,   '50%OFF'),
    (10, '50_OFF',     '50_OFF',   51,       51,   '50_OFF'),
    (11, 'A%B',        'A%B',      1,        1,    'A%B'),
    (12, 'A_B',        'A_B',      2,        2,    'A_B'),
    (13, 'AXB',        'AXB',      3,        3,    'AXB'),
    (14, 'KELVIN',     'K',        4,        4,    'KELVIN'),
    (15, 'ẞTRASSE',    'ß',        5,        5,    'ß'),
    (16, NULL,         NULL,       NULL,     NULL, NULL),
    (17, '',           '',         -50,      -50,  ''),
    (18, 'ZÉ',         'zé',       99999999, 99999999, 99999999),
    (19, 'ÿ',          'Ÿ',        7,        7,    'ÿ'),
    (20, 'INFANTE',    'inf',      8,        8,    'Inf'),
    (21, '℩ X',       '℩',        9,        9,    '℩');
)";

// Takes the first column of each row, in the order the result gives them; two lists compare equal
// only if both queries sort alike.
QVector<int> ids(const std::shared_ptr<ResultSet> &r)
{
    QVector<int> out;
    for (int i = 0; i < r->rowCount(); ++i)
        out.append(r->value(i, 0).toInt());
    return out;
}

// Anything but a QString is declared Integer, the null QVariant and the real 12.5 included; the
// value itself goes through untouched.
Param bound(const QVariant &v)
{
    Param p;
    p.value = v;
    p.boundType = v.typeId() == QMetaType::QString ? ParamType::String : ParamType::Integer;
    return p;
}

// Gives the SQL as the backend would send it, without running it. The values go by marker
// position, one for each marker that parseMarkers finds. The two last arguments of
// embeddedStatement stay at their defaults, which is the form for rows and not the one for counts.
QString prepared(const QString &text, const QVector<QVariant> &values)
{
    QVector<Param> params;
    for (const QVariant &v : values)
        params.append(bound(v));
    return detail::embeddedStatement(text, parseMarkers(text), params).sql;
}

} // namespace

// Qt Test runs the slots in the order declared here, after initTestCase, and feeds each test from
// the slot of the same name ending in _data. All share one database: table t is only read, so the
// ids in kSchema hold throughout, and the test that changes the schema works on a table of its
// own.
class TstReescritaLike : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mesmasLinhas_data();
    void mesmasLinhas();
    void usaOIndice_data();
    void usaOIndice();
    void deixadosComoEstao_data();
    void deixadosComoEstao();
    void tipoMudadoComOEsquema();
    void soIntervaloParaPrefixoSimples_data();
    void soIntervaloParaPrefixoSimples();

private:
    // Declared before the connection, so it is destroyed after it: the connection goes while its
    // database is still there.
    std::unique_ptr<dbtest::TempDb> m_db;
    std::unique_ptr<Connection> m_connection;
};

void TstReescritaLike::initTestCase()
{
    m_db = std::make_unique<dbtest::TempDb>(QString::fromUtf8(kSchema));
    m_connection = m_db->connect();
}

// A row says what to search and whether a condition must be added; the rows to be found are not
// written down, since mesmasLinhas takes them from a reference query. A new case therefore needs
// only its pattern and the last flag.
void TstReescritaLike::mesmasLinhas_data()
{
    QTest::addColumn<QString>("source");     // table or view
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QString>("escape");     // empty: no ESCAPE
    QTest::addColumn<bool>("rewritten");

    auto row = [](const char *name, const char *source, const char *column, const QVariant &pattern,
                  const char *escape, bool rewritten) {
        QTest::newRow(name) << QString::fromLatin1(source) << QString::fromLatin1(column) << pattern
                            << QString::fromUtf8(escape) << rewritten;
    };
    // Makes a QString variant, which bound() declares as text; the cases written
    // QVariant(12345678) go as integers.
    const auto s = [](const char *utf8) { return QVariant(QString::fromUtf8(utf8)); };

    // Text with the collation CI: prefixes, whole values, accented capitals.
    row("prefix, small letters", "t", "name", s("joão%"), "", true);
    row("prefix, capitals", "t", "name", s("JOÃO%"), "", true);
    row("prefix, two letters", "t", "name", s("jo%"), "", true);
    row("prefix, accented capital", "t", "name", s("á%"), "", true);
    // The prefix jo covers ids 1 to 5, but only 1, 2 and 4 end in a. The added condition just
    // narrows the search, and the LIKE kept beside it drops ids 3 and 5.
    row("prefix, then a wildcard inside", "t", "name", s("jo%a"), "", true);
    row("prefix, then '_'", "t", "name", s("jo_o%"), "", true);
    row("whole value, other case", "t", "name", s("joão"), "", true);
    row("whole value with a blank", "t", "name", s("JOÃO silva"), "", true);
    row("Kelvin sign folds to k", "t", "name", s("k%"), "", true);
    row("capital sharp s", "t", "name", s("ß%"), "", true);
    // U+2129 is uncased; the next code point, the Kelvin sign, folds to 'k':
    // the upper bound must not be taken from it.
    row("uncased letter before the Kelvin sign", "t", "name", s("℩%"), "", true);
    // The small letter is U+00FF, the end of Latin-1, and its capital is U+0178, outside it, so
    // the two cases of one letter lie far apart.
    row("last letter of Latin-1", "t", "name", s("Ÿ%"), "", true);
    // SQLite writes an infinite real as Inf, so a pattern with these letters can match a number's
    // text as well as INFANTE.
    row("inf is left alone", "t", "name", s("inf%"), "", false);
    // Unescaped, the prefix is 50% with a literal percent sign: id 9 matches and 50_OFF does not.
    // It begins with digits, and no condition is expected.
    row("'%' in the value, escaped", "t", "name", s("50!%%"), "!", false);
    row("'_' in the value, escaped", "t", "name", s("50\\_%"), "\\", false);
    // With the escape taken away this is the whole value A%B, id 11 alone. The unescaped A_B and
    // a%b below find ids 11, 12 and 13.
    row("escaped '%' after a letter", "t", "name", s("A!%B"), "!", true);
    row("escaped '_' after a letter", "t", "name", s("A!_%"), "!", true);
    row("'_' unescaped matches any", "t", "name", s("A_B"), "", true);
    row("'%' unescaped inside", "t", "name", s("a%b"), "", true);
    // An escape before an ordinary letter leaves that letter as it is, so the pattern reads joão%.
    // A prefix taken without removing the X would look in the wrong place.
    row("escape that is a letter", "t", "name", s("jXoão%"), "X", true);
    row("dangling escape", "t", "name", s("jo!"), "!", false);
    // Without a literal first character there is no range to search, so these patterns get no
    // condition. The empty one further down matches only the empty name of id 17, not the NULL of
    // id 16.
    row("leading wildcard", "t", "name", s("%OFF"), "", false);
    row("leading '_'", "t", "name", s("_OÃO%"), "", false);
    row("empty pattern", "t", "name", s(""), "", false);
    row("integer on a text column", "t", "name", QVariant(12345678), "", true);

    // Text with the default collation: LIKE still ignores case.
    row("binary text, whole value", "t", "plain", s("abc"), "", true);
    // In byte order ABC lies far from abc and abcd, so a range over the capitals alone would lose
    // ids 2 and 3.
    row("binary text, prefix", "t", "plain", s("AB%"), "", true);
    row("binary text, accented prefix", "t", "plain", s("Á%"), "", true);
    // Only id 4 holds these digits, as text. The next case binds the same number as an integer and
    // must find it too.
    row("binary text, digits", "t", "plain", s("12345678"), "", true);
    row("binary text, integer", "t", "plain", QVariant(12345678), "", true);
    row("binary text, inf", "t", "plain", s("INF"), "", false);

    // Integers: compared as a whole value.
    row("integer bound as integer", "t", "num", QVariant(12345678), "", true);
    // LIKE looks at the number's text, so this finds ids 1, 3 and 8, the same as the integer bound
    // above.
    row("integer bound as text", "t", "num", s("12345678"), "", true);
    row("negative integer", "t", "num", QVariant(-5), "", true);
    row("negative as text", "t", "num", s("-5"), "", true);
    // As a number 0123 equals the 123 of id 7, but the text 123 is not like 0123. The LIKE must
    // stay beside the number comparison to keep that row out.
    row("leading zero", "t", "num", s("0123"), "", true);
    row("no such number", "t", "num", QVariant(42), "", true);
    // Numbers that begin with 1234 are no single range: 1234567 and 12345678 match, while 2000000
    // between them does not.
    row("digits then a wildcard", "t", "num", s("1234%"), "", false);
    row("letters on an integer column", "t", "num", s("ab%"), "", true);

    // Reals: their text has a point.
    row("real, whole number", "t", "amount", QVariant(12), "", true);
    // A whole number in a REAL column has the text 12.0, so the case above finds nothing, while
    // 12.5 is the exact text of id 2.
    row("real, text with a point", "t", "amount", s("12.5"), "", false);
    // Matches the texts 12.0, 12.5 and 123.0, that is ids 1, 2, 4 and 7.
    row("real, prefix of digits", "t", "amount", s("12%"), "", false);
    row("real, letters", "t", "amount", s("a%"), "", true);

    // No affinity: a column without a type, and a view's expression.
    row("untyped column, integer", "t", "mixed", QVariant(12345678), "", true);
    // Without affinity SQLite converts neither side, and the integer 12345678 is not equal to the
    // text '12345678'. The condition has to allow both, or id 1 or id 2 is lost.
    row("untyped column, digits", "t", "mixed", s("12345678"), "", true);
    row("untyped column, prefix", "t", "mixed", s("jo%"), "", true);
    row("untyped column, whole text", "t", "mixed", s("joão"), "", true);
    // The expression gives text even for digits, so an integer compared directly would miss id 4.
    row("view expression, integer", "v", "expr", QVariant(12345678), "", true);
    row("view expression, prefix", "v", "expr", s("ab%"), "", true);
    row("view column, prefix", "v", "nome", s("JOÃ%"), "", true);
    row("view column, integer", "v", "telefone", QVariant(12345678), "", true);
}

// Runs each search three ways: as the backend rewrites it, through the function form as the
// reference, and in the form for counts. A rewriting that loses or adds a row shows as a
// difference in ids.
void TstReescritaLike::mesmasLinhas()
{
    QFETCH(QString, source);
    QFETCH(QString, column);
    QFETCH(QVariant, pattern);
    QFETCH(QString, escape);
    QFETCH(bool, rewritten);

    QString text = QStringLiteral("select id from %1 where %2 like :p").arg(source, column);
    // The same test through the function form, which is never rewritten.
    QString reference = QStringLiteral("select id from %1 where like(:p, %2)").arg(source, column);
    QVector<Param> params{bound(pattern)};
    QVector<QVariant> values{pattern};
    if (!escape.isEmpty()) {
        text += QStringLiteral(" escape :e");
        // Takes off the closing parenthesis so that the escape becomes a third argument: like(:p,
        // name) turns into like(:p, name, :e). Both texts name :p before :e, so one list of
        // parameters serves both.
        reference.chop(1);
        reference += QStringLiteral(", :e)");
        params.append(bound(escape));
        values.append(escape);
    }
    text += QStringLiteral(" order by id");
    reference += QStringLiteral(" order by id");

    const QString sql = prepared(text, values);
    // The text built above has no CAST, so finding one means that a condition was added.
    QCOMPARE(sql.contains(QLatin1String("CAST(")), rewritten);
    const QVector<int> got = ids(m_connection->query(QStringLiteral("t"), text, params, false));
    const QVector<int> want = ids(m_connection->query(QStringLiteral("t"), reference, params, false));
    QCOMPARE(got, want);

    // The form for counts, where a bare prefix is the range alone: the same
    // rows for every value that is not a blob.
    const detail::EmbeddedStatement counted =
        detail::embeddedStatement(text, parseMarkers(text), params, {}, true);
    // Run as it stands: its ?N become markers again, bound in text order.
    QString again = counted.sql;
    // One ?N may stand in several places, while the markers are bound one by one, so each place
    // gets a parameter of its own. With ?1, ?3, ?1 the list becomes values 0, 2 and 0, named :v1,
    // :v2 and :v3.
    QVector<Param> againParams;
    static const QRegularExpression numbered(QStringLiteral("\\?(\\d+)"));
    // Each pass replaces the first ?N left. The new name has no question mark, so the search moves
    // on and ends.
    for (QRegularExpressionMatch m = numbered.match(again); m.hasMatch(); m = numbered.match(again)) {
        // N counts from 1 and the list from 0. The append comes before the replacement, whose name
        // is taken from the new size.
        againParams.append(bound(counted.values.at(m.captured(1).toInt() - 1)));
        again.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(":v%1").arg(againParams.size()));
    }
    QCOMPARE(ids(m_connection->query(QStringLiteral("t"), again, againParams, false)), want);
}

// The LIKE may go only where the range says exactly the same: a literal prefix followed by nothing
// but '%'. With MARI%A the range would also let MARIB in.
void TstReescritaLike::soIntervaloParaPrefixoSimples_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("likeKept");
    QTest::newRow("prefix") << "MARI%" << false;
    QTest::newRow("prefix, '%' twice") << "MARI%%" << false;
    QTest::newRow("escaped '_' in the prefix") << "MARI\\_X%" << false;
    QTest::newRow("text after the '%'") << "MARI%A" << true;
    QTest::newRow("'_' after the prefix") << "MARI_%" << true;
    // The escaped sign is literal, so this is the whole value MARI% and not a prefix.
    QTest::newRow("escaped '%' at the end") << "MARI\\%" << true;
    QTest::newRow("whole value") << "MARIA" << true;
}

// Looks at the SQL alone; no row of t begins with MARI.
void TstReescritaLike::soIntervaloParaPrefixoSimples()
{
    QFETCH(QString, pattern);
    QFETCH(bool, likeKept);
    const QString text = QStringLiteral("select count(*) from t where name like :p escape '\\'");
    const QVector<Param> params{bound(pattern)};
    const QString sql = detail::embeddedStatement(text, parseMarkers(text), params, {}, true).sql;
    QCOMPARE(sql.contains(QLatin1String(" like "), Qt::CaseInsensitive), likeKept);
    // The condition must be there in every case, with the collation of ix_t_name, whether the LIKE
    // stays or goes.
    QVERIFY2(sql.contains(QLatin1String("COLLATE CI")), qPrintable(sql));
    // The form for rows keeps it always.
    QVERIFY(prepared(text, {pattern}).contains(QLatin1String(" like "), Qt::CaseInsensitive));
}

void TstReescritaLike::usaOIndice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("inIndexOrder");   // no sort of its own

    QTest::newRow("name prefix") << "select * from t where name like :p" << QVariant(QStringLiteral("jo%"))
                                 << "ix_t_name" << false;
    QTest::newRow("whole name") << "select * from t where name like :p" << QVariant(QStringLiteral("joão"))
                                << "ix_t_name" << false;
    // With num fixed to one value, the index on (num, id) already holds the rows by id; read
    // backwards it can stop after five rows without sorting.
    QTest::newRow("phone, newest first")
        << "select * from t where num like :p order by id desc limit 5" << QVariant(12345678) << "ix_t_num" << true;
    QTest::newRow("phone as text, newest first")
        << "select * from t where num like :p order by id desc limit 5" << QVariant(QStringLiteral("12345678"))
        << "ix_t_num" << true;
    QTest::newRow("through a view") << "select * from v where telefone like :p" << QVariant(12345678)
                                    << "ix_t_num" << false;
    QTest::newRow("through a view, newest first")
        << "select * from v where telefone like :p order by id desc limit 5" << QVariant(12345678) << "ix_t_num"
        << true;
    QTest::newRow("view column, prefix") << "select * from v where nome like :p"
                                         << QVariant(QStringLiteral("Á%")) << "ix_t_name" << false;
    // A search by typed text: the pattern's wildcards escaped, the escape
    // character written in the text.
    QTest::newRow("escaped typed prefix") << "select * from v where nome like :p escape '\\'"
                                          << QVariant(QStringLiteral("JO\\%%")) << "ix_t_name" << false;
}

void TstReescritaLike::usaOIndice()
{
    QFETCH(QString, text);
    QFETCH(QVariant, pattern);
    QFETCH(QString, index);
    const auto plan = m_connection->query(QStringLiteral("t"), QStringLiteral("explain query plan ") + text,
                                          {bound(pattern)}, false);
    QStringList lines;
    // Column 3 of SQLite's query plan is the readable step, such as a SEARCH with the index it
    // uses.
    for (int i = 0; i < plan->rowCount(); ++i)
        lines << plan->value(i, 3).toString();
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("SEARCH")) && all.contains(index), qPrintable(all));
    // A SCAN can name an index too and still walk all of it, so finding the index name is not
    // enough.
    QVERIFY2(!all.contains(QStringLiteral("SCAN")), qPrintable(all));
    QFETCH(bool, inIndexOrder);
    if (inIndexOrder)
        QVERIFY2(!all.contains(QStringLiteral("TEMP B-TREE")), qPrintable(all));
}

// Here the bound value is not the plain pattern of a plain column, or its value allows no
// condition. In SQLite || binds tighter than LIKE, and = and IS NOT group with it from the left: 1
// = name like :p means (1 = name) like :p.
void TstReescritaLike::deixadosComoEstao_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("pattern");

    const QVariant jo(QStringLiteral("jo%"));
    QTest::newRow("not like") << "select * from t where name not like :p" << jo;
    QTest::newRow("part of a concatenation") << "select * from t where plain || name like :p" << jo;
    QTest::newRow("pattern concatenated") << "select * from t where name like :p || 'x'" << jo;
    QTest::newRow("with a collation") << "select * from t where name like :p collate nocase" << jo;
    QTest::newRow("negated column") << "select * from t where -num like :p" << QVariant(5);
    QTest::newRow("after a comparison") << "select * from t where 1 = name like :p" << jo;
    QTest::newRow("is not before") << "select * from t where 1 is not name like :p" << jo;
    QTest::newRow("between in the text") << "select * from t where id between 1 and 5 and name like :p" << jo;
    QTest::newRow("literal pattern") << "select * from t where name like 'jo%'" << QVariant();
    // Only the second :p is a marker; the one between quotes must stay as text.
    QTest::newRow("inside a string") << "select 'name like :p' from t where id = :p" << jo;
    QTest::newRow("a null value") << "select * from t where name like :p" << QVariant();
    QTest::newRow("a real value") << "select * from t where amount like :p" << QVariant(12.5);
    QTest::newRow("digits then wildcard") << "select * from t where num like :p" << QVariant(QStringLiteral("12%"));
}

// The expected SQL is the text with its markers numbered and nothing else, so even a small
// addition fails the comparison.
void TstReescritaLike::deixadosComoEstao()
{
    QFETCH(QString, text);
    QFETCH(QVariant, pattern);
    const QVector<Marker> markers = parseMarkers(text);
    QVector<QVariant> values;
    // One value for each marker: the literal pattern has no marker and so gets an empty list.
    for (int i = 0; i < markers.size(); ++i)
        values.append(pattern);
    const QString plain = replaceMarkers(text, markers, [](int i) { return QStringLiteral("?%1").arg(i + 1); });
    QCOMPARE(prepared(text, values), plain);
    // And it still runs.
    QVector<Param> params;
    for (const QVariant &v : values)
        params.append(bound(v));
    m_connection->query(QStringLiteral("t"), text, params, false);
}

void TstReescritaLike::tipoMudadoComOEsquema()
{
    // Whether a column has a type is remembered; a table made again without
    // the type must not keep the old answer, or the integer row is lost.
    m_connection->runScript(QStringLiteral("CREATE TABLE u (id INTEGER PRIMARY KEY, x INTEGER);"
                                           "INSERT INTO u VALUES (1, 77);"));
    // The same text runs before and after the table is made again, so an answer remembered for it
    // would be used the second time.
    const QString text = QStringLiteral("select id from u where x like :p order by id");
    QCOMPARE(ids(m_connection->query(QStringLiteral("t"), text, {bound(QVariant(77))}, false)), QVector<int>{1});
    m_connection->runScript(QStringLiteral("DROP TABLE u; CREATE TABLE u (id INTEGER PRIMARY KEY, x);"
                                           "INSERT INTO u VALUES (1, 77), (2, '77');"));
    QCOMPARE(ids(m_connection->query(QStringLiteral("t"), text, {bound(QVariant(77))}, false)), (QVector<int>{1, 2}));
    m_connection->runScript(QStringLiteral("DROP TABLE u;"));
}

QTEST_GUILESS_MAIN(TstReescritaLike)
#include "tst_reescrita_like.moc"
