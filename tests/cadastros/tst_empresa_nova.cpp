#include <QtTest>
class TstEmpresaNova : public QObject { Q_OBJECT private slots: void vazio() {} };
QTEST_MAIN(TstEmpresaNova)
#include "tst_empresa_nova.moc"
