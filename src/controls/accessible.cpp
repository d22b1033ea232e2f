#include "controls/accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace corvisel {
namespace accessible {

namespace {

const char RoleProperty[] = "corvisel_accessibleRole";
const char TargetProperty[] = "corvisel_accessibleTarget";

class Clickable : public QAccessibleWidget
{
public:
    Clickable(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(widget()))
                value = QString(label->text()).remove(QLatin1Char('&'));
        } else if (t == QAccessible::Value && role() == QAccessible::Link) {
            value = widget()->property(TargetProperty).toString();
        }
        return value;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Link)
            s.linked = true;
        return s;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked", Qt::DirectConnection);
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new Clickable(widget, QAccessible::Role(role.toInt()));
}

} // namespace

void setClickable(QWidget *widget, QAccessible::Role role, const QString &target)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(RoleProperty, int(role));
    widget->setProperty(TargetProperty, target);
    // Qt keeps the first interface it made for a widget: one made before
    // (a label's text or font change can make it) is replaced.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace accessible
} // namespace corvisel
