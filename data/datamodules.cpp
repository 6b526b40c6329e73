#include "data/datamodules.h"

#include "data/UDM.h"
#include "data/UDMBUSCA.h"
#include "data/udmLocacao.h"
#include "data/udmMotoqueiro.h"
#include "data/udmfinanceiro.h"

void CriaDataModules(const db::ConnectionSettings &settings)
{
    try {
        DM = new TDM(settings);
        DMBUSCA = new TDMBUSCA(DM->SQLConnection());
        DmFinanceiro = new TDmFinanceiro(DM->SQLConnection());
        dmLocacao = new TdmLocacao(DM->SQLConnection());
        DMMotoqueiro = new TDMMotoqueiro(DM->SQLConnection());
    } catch (...) {
        DestroiDataModules();
        throw;
    }
}

// The datasets of the later modules stand on DM's connection, so they go
// first: the modules are destroyed in the reverse order of their creation.
void DestroiDataModules()
{
    delete DMMotoqueiro;
    DMMotoqueiro = nullptr;
    delete dmLocacao;
    dmLocacao = nullptr;
    delete DmFinanceiro;
    DmFinanceiro = nullptr;
    delete DMBUSCA;
    DMBUSCA = nullptr;
    delete DM;
    DM = nullptr;
}
