/*
 * Reduces recorded command events to plain lists a test can compare, by filtering them and then
 * taking out component names or bound values, and supplies the queries for a snapshot of the
 * rental tables.
 */
#include "tests/support/comandos.h"

namespace testsupport {

// The component must match as a whole, unlike in CommandLog::matching, which accepts a part of it
// or of the command text.
QVector<db::CommandEvent> enviados(const CommandLog &log, const QString &componente, db::CommandEvent::Kind tipo)
{
    QVector<db::CommandEvent> out;
    for (const db::CommandEvent &e : log.events())
        if (e.kind == tipo && e.component.compare(componente, Qt::CaseInsensitive) == 0)
            out << e;
    return out;
}

QStringList componentes(const QVector<db::CommandEvent> &eventos)
{
    QStringList out;
    for (const db::CommandEvent &e : eventos)
        out << e.component;
    return out;
}

QVariantList valores(const db::CommandEvent &event)
{
    QVariantList out;
    for (const db::Param &p : event.params)
        out << p.value;
    return out;
}

QStringList tabelasDaLocacao()
{
    // The sort by key makes snapshots of the same rows come out as the same text.
    return {
        QStringLiteral("select * from tb_locacao_radio order by id_locacao"),
        QStringLiteral("select * from tb_motoqueiro order by nr_matricula"),
        QStringLiteral("select * from tb_radio order by cd_radio"),
        QStringLiteral("select * from tb_movimento_motoqueiro order by id_movimentacao"),
        QStringLiteral("select * from tb_lancamento_caixa order by id_lancamento"),
    };
}

} // namespace testsupport
