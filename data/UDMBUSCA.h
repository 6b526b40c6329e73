#pragma once

#include "platform/db/cachedquery.h"
#include "platform/db/directstatement.h"
#include "platform/dbui/gridlink.h"
#include "platform/db/procedurecomponent.h"

#include <QObject>

// Shared lookup and list datasets, the phone lookup statement and the order
// procedure. One instance, DMBUSCA, for the whole run.
class TDMBUSCA : public QObject {
    Q_OBJECT
public:
    explicit TDMBUSCA(db::Connection &connection, QObject *parent = nullptr);

    db::CachedQuery *CdsListaRuabairro;
    db::CachedQuery *CdsListaBairro;
    db::CachedQuery *CdsListaCidade;
    db::CachedQuery *CdsListaTrajeto;
    db::CachedQuery *CdsListaRadioMoto;
    db::CachedQuery *CdslistaUltimos10pedidos;
    db::CachedQuery *cdsMovimentoPedido;
    db::CachedQuery *CdsCategoriaTelefone;
    db::CachedQuery *CdsConsultaTrajeto;
    db::CachedQuery *CdsCategoriaValorCorrida;
    db::CachedQuery *CdsClienteNome;
    db::CachedQuery *CdsclienteEndereco;
    db::CachedQuery *CdsListaUltimos1000cad;
    db::CachedQuery *CdsCliente;
    db::CachedQuery *cdsRelRadioLocado;

    db::DirectStatement *QryConsultaCliente;
    db::DirectStatement *QryConsultaMotoqueiro;

    db::ProcedureComponent *proc_Cadpedido;

    db::GridLink *dsUltimos10pedidos;
    db::GridLink *dsMovPedido;

    // After a registry window saved a row of a shared list (neighbourhoods,
    // cities, routes, fare categories): fetches the list anew and tells the
    // windows that copied it into a control (listaAtualizada), so that a new
    // entry is offered without a restart. A failing fetch leaves the list
    // closed and emits nothing; its next reader opens it.
    void AtualizaLista(db::CachedQuery *lista);

signals:
    void listaAtualizada(db::CachedQuery *lista);
};

extern TDMBUSCA *DMBUSCA;
