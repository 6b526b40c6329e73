#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QTableWidget;

// The audit trail, for managers: the rows between two days (both whole),
// of everybody or of one user, oldest first, and the rows shown saved as a
// CSV file (written whole or not at all; an existing file is replaced only
// when the operator says so).
class TfrmAuditoria : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAuditoria(QWidget *parent = nullptr);

    void btnConsultarClick();
    void btnSalvarCsvClick();
    // The rows shown as CSV at `caminho`; false with the reason in *erro.
    bool SalvaCsv(const QString &caminho, QString *erro) const;

    // Tests answer the file question through this (empty: cancelled).
    static void DefineEscolhaDeArquivo(std::function<QString(const QString &sugerido)> escolha);

private:
    QDateEdit *dtpInicio;
    QDateEdit *dtpFim;
    QComboBox *cbbUsuario;
    QTableWidget *grdAuditoria;
};
