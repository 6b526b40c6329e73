/*
 * Turns the command line into an OpcoesPrograma and carries its choices over to the settings.
 * LeOpcoes prints its own answers and errors, but never ends the process: it sets encerrar and
 * codigoSaida and leaves the exit to main. AplicaOpcoes then writes the file choices into
 * environment variables, so it has to run before the settings are loaded.
 */
#include "app/opcoes.h"

#include "app/sobre.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// Converts to the local 8-bit encoding that a terminal expects, and flushes so that the text is
// out before the program ends.
void escreve(FILE *saida, const QString &texto)
{
    std::fputs(texto.toLocal8Bit().constData(), saida);
    std::fflush(saida);
}

} // namespace

OpcoesPrograma LeOpcoes(const QStringList &argumentos)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Despacho — central de atendimento de moto-táxi e entregas.\n"
        "Sem opções, abre o console no banco de dados das configurações\n"
        "(o banco embutido quando nenhum servidor está configurado)."));
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra esta ajuda e encerra."));
    const QCommandLineOption versao({QStringLiteral("v"), QStringLiteral("version")},
                                    QStringLiteral("Mostra a versão do programa e encerra."));
    const QCommandLineOption banco(QStringLiteral("database"),
                                   QStringLiteral("Usa o banco de dados embutido <arquivo> (criado com os dados "
                                                  "de demonstração se não existir). O mesmo que a variável "
                                                  "DESPACHO_DATABASE."),
                                   QStringLiteral("arquivo"));
    const QCommandLineOption configuracao(QStringLiteral("config"),
                                          QStringLiteral("Lê as configurações de <arquivo> em vez do arquivo "
                                                         "do usuário. O mesmo que a variável DESPACHO_CONFIG."),
                                          QStringLiteral("arquivo"));
    const QCommandLineOption verificar(QStringLiteral("verificar"),
                                       QStringLiteral("Abre o banco de dados, mostra o console e encerra "
                                                      "(verifica uma instalação)."));
    parser.addOptions({ajuda, versao, banco, configuracao, verificar});

    OpcoesPrograma r;
    // parse() only reports a bad line, where process() would end the program itself; that leaves
    // the message and the exit code 2 to this method.
    if (!parser.parse(argumentos)) {
        escreve(stderr, QStringLiteral("%1\n\n%2").arg(parser.errorText(), parser.helpText()));
        r.encerrar = true;
        r.codigoSaida = 2;
        return r;
    }
    // Help and version are answered before the stray-argument check, so "--help x" prints the help
    // and ends with 0.
    if (parser.isSet(ajuda)) {
        escreve(stdout, parser.helpText());
        r.encerrar = true;
        return r;
    }
    if (parser.isSet(versao)) {
        escreve(stdout, QStringLiteral("despacho %1\n").arg(VersaoPrograma()));
        r.encerrar = true;
        return r;
    }
    // No plain argument is accepted: a file name typed without --database is refused with 2, not
    // taken as the database.
    if (!parser.positionalArguments().isEmpty()) {
        escreve(stderr, QStringLiteral("Argumento desconhecido: %1\n\n%2")
                            .arg(parser.positionalArguments().first(), parser.helpText()));
        r.encerrar = true;
        r.codigoSaida = 2;
        return r;
    }
    // An empty file name would silently leave the choice to the settings:
    // another database than the one asked for.
    for (const QCommandLineOption *o : {&banco, &configuracao}) {
        // isSet() tells an option given with an empty or blank value, which is an error, from one
        // not given at all, which is fine.
        if (parser.isSet(*o) && parser.value(*o).trimmed().isEmpty()) {
            escreve(stderr, QStringLiteral("Falta o nome do arquivo após '--%1'.\n\n%2")
                                .arg(o->names().first(), parser.helpText()));
            r.encerrar = true;
            r.codigoSaida = 2;
            return r;
        }
    }
    // Made absolute against the current folder now, so a relative name keeps meaning the same file
    // if that folder changes later.
    if (parser.isSet(banco))
        r.banco = QFileInfo(parser.value(banco)).absoluteFilePath();
    if (parser.isSet(configuracao))
        r.configuracao = QFileInfo(parser.value(configuracao)).absoluteFilePath();
    r.verificar = parser.isSet(verificar);
    return r;
}

// An empty field means the option was not given, and the variable inherited from the environment
// then stays as it was.
void AplicaOpcoes(const OpcoesPrograma &opcoes)
{
    // The settings read these variables; an option is the same choice made
    // on the command line.
    if (!opcoes.banco.isEmpty())
        qputenv("DESPACHO_DATABASE", opcoes.banco.toLocal8Bit());
    if (!opcoes.configuracao.isEmpty())
        qputenv("DESPACHO_CONFIG", opcoes.configuracao.toLocal8Bit());
}
