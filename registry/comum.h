#pragma once

#include <QString>

class QComboBox;

namespace db {
class CachedQuery;
}

// Steps shared by the two registry windows.
namespace registro {

// What a combo exit left in a pick-list combo. The ids an exit resolves stand
// for the combo only while the combo still shows the text the exit set; once
// the text changes (typed, or set by the phone lookup) the registration has to
// resolve the combo again.
class ComboResolvido {
public:
    void marca(const QString &texto)
    {
        m_texto = texto;
        m_marcado = true;
    }
    void limpa() { m_marcado = false; }
    bool vale(const QString &textoAtual) const { return m_marcado && m_texto == textoAtual; }

private:
    QString m_texto;
    bool m_marcado = false;
};

// The beginning of PROC_CAD_CLIENTE's refusal of a save made over another
// station's save of the same client (both dialects send this text).
inline QString clienteGravadoEmOutraEstacao()
{
    return QStringLiteral("O cliente deste telefone foi gravado em outra estação");
}

// Moves `lista` to the first row whose `coluna` begins with `texto` (not
// empty), ignoring case, opening the list first when it is closed. A text no
// row begins with is refused (core::Refusal) with `naoEncontrado`, whose %1
// is the text.
void localizaParaCadastro(db::CachedQuery *lista, const QString &coluna, const QString &texto,
                          const QString &naoEncontrado);

} // namespace registro
