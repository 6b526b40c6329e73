/*
 * Supplies Qt's accessibility layer with an interface for combo boxes that have an accessible
 * name, reporting that name as the name and the shown text as the value. installAccessibility
 * registers the factory; Qt then calls it when an interface is first wanted, and a null answer
 * passes the object on to the other factories.
 */
#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace ui {

namespace {

class LabelledCombo : public QAccessibleWidget {
public:
    explicit LabelledCombo(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // Objects connected to this signal are reported as controlled by the combo.
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return combo()->accessibleName();
        case QAccessible::Value:
            // In an editable combo the typed text may match no entry, so it is read from the edit.
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    // The editable line inside is the combo itself for a listener: one box,
    // heard once.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *labelledComboFactory(const QString &className, QObject *object)
{
    // Qt also tries the names of base classes, so a subclass of QComboBox can arrive here too, and
    // the cast below still holds.
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    auto *combo = static_cast<QComboBox *>(object);
    // Decided when the interface is created, and Qt keeps that one: a name given later does not
    // switch the combo to LabelledCombo.
    if (combo->accessibleName().isEmpty())
        return nullptr;            // Qt's own interface, which names it by its entry
    return new LabelledCombo(combo);
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Qt asks the factory installed last first.
    QAccessible::installFactory(labelledComboFactory);
}

} // namespace ui
