#pragma once

#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/dbui/gridlink.h"

#include <QObject>

// The radio-rental queries and the statements of the rental and return
// windows (texts set by their users before each use).
class TdmLocacao : public QObject {
    Q_OBJECT
public:
    explicit TdmLocacao(db::Connection &connection, QObject *parent = nullptr);

    db::CachedQuery *cdsSaldoMotoqueiro;
    db::CachedQuery *CdsProximoLimiteMotoqueiro;
    db::CachedQuery *cdsTotalLocacaoMes;
    db::CachedQuery *cdsTotalLocacoesGerais;
    db::CachedQuery *cdsConsultaDevolucao;
    db::CachedQuery *cdsMotoqueirocomRadio;
    db::CachedQuery *cdsRadioDisponivel;

    db::DirectStatement *qryIdLocacao;
    db::DirectStatement *qryAtualizaLimiteMotoqueiro;
    db::DirectStatement *qryMovMotoqueiro;
    db::DirectStatement *qrylancaCaixa;
    db::DirectStatement *QryLancaDevoluca;

    // The radio registry: every radio with its status (its grid) and the
    // radio of a number. The open rental of a courier with what it was paid,
    // for the cancellation of a rental.
    db::CachedQuery *CdsListaRadio;
    db::GridLink *dsListaRadio;
    db::DirectStatement *QryRadio;
    db::DirectStatement *QryLocacaoAberta;
};

extern TdmLocacao *dmLocacao;
