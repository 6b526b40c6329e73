/*
 * Builds buttons, read-only query grids and button rows for windows made in code, giving buttons
 * and grids the object names they are found by.
 */
#include "forms/construcao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace janelas {

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in another
    // field could press it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QTableWidget *gradeDeConsulta(QWidget *dono, const char *nome, const QStringList &titulos)
{
    auto *grade = new QTableWidget(0, int(titulos.size()), dono);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->setHorizontalHeaderLabels(titulos);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->verticalHeader()->hide();
    return grade;
}

QHBoxLayout *linhaDeBotoes(std::initializer_list<QPushButton *> botoes)
{
    // The layout has no parent; the caller must add it to one. The leading stretch pushes the
    // buttons to the end.
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    for (QPushButton *b : botoes)
        linha->addWidget(b);
    return linha;
}

} // namespace janelas
