#pragma once

#include <QString>
#include <QStringList>

// The command line: --help, --version, --database FILE, --config FILE and
// --verificar. --database and --config do what the environment variables
// DESPACHO_DATABASE and DESPACHO_CONFIG do (they stay, for tests and the
// benchmark); an option given wins over its variable.
struct OpcoesPrograma {
    QString banco;          // --database: the embedded file to use
    QString configuracao;   // --config: the settings file to read
    bool verificar = false; // --verificar: open, show the console, end with 0
    bool encerrar = false;  // --help or --version was answered, or the line was wrong
    int codigoSaida = 0;    // with encerrar: what the program returns
};

// Reads the arguments (help and messages in Portuguese). --help and
// --version print to standard output; an unknown option or a missing value
// prints its error and the usage to standard error. Needs a
// QCoreApplication (or QApplication) to exist.
OpcoesPrograma LeOpcoes(const QStringList &argumentos);

// Makes the options take effect for the settings that are read after it.
void AplicaOpcoes(const OpcoesPrograma &opcoes);
