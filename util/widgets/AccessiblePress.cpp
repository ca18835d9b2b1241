/*
 * Gives plain push and tool buttons an accessible interface whose press queues the click on the
 * event loop and returns at once. The factory picks each button by class name and by it having no
 * check state and no menu; for every other object it returns null, so Qt's own interface is used.
 * The interface reads name, keys and state from the live button on each query and hands every
 * other question to QAccessibleWidget.
 */
#include "util/widgets/AccessiblePress.h"

#include "util/widgets/ControlUtils.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
class PressedFromTheLoop : public QAccessibleWidget {
public:
    explicit PressedFromTheLoop(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // A name set on the widget wins; otherwise the caption as spoken, "&Options:" giving
            // "Options".
            return name.isEmpty() ? SpokenCaption(Button()->text()) : name;
        }
        if (t == QAccessible::Accelerator)
            return Keys().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Read from the button on every query: pressed only while it is held down, default only
        // for a push button.
        state.pressed = Button()->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(Button()))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // The press is offered only while the button is enabled, and it is put first in the list.
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Queued: the click runs on a later turn of the loop, after doAction has returned to the
        // screen reader; a disabled button ignores the press.
        if (widget()->isEnabled())
            QMetaObject::invokeMethod(Button(), &QAbstractButton::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        // A button without a key lists no binding for the press.
        if (action == pressAction() && !Keys().isEmpty())
            return {Keys().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(object()); }
    // A bar's button has its action's key.
    QKeySequence Keys() const {
        // A tool button driven by an action takes that action's key, not its own shortcut.
        if (const auto* tool = qobject_cast<const QToolButton*>(Button()); tool && tool->defaultAction())
            return tool->defaultAction()->shortcut();
        return Button()->shortcut();
    }
};

// Plain push and tool buttons only: a check, a toggle or a button with a
// menu keeps Qt's own reading.
QAccessibleInterface* PressedFromTheLoopFor(const QString& className, QObject* object) {
    if (className != u"QPushButton" && className != u"QToolButton")
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || button->isCheckable())
        return nullptr;
    if (const auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return nullptr;
    if (const auto* tool = qobject_cast<QToolButton*>(button);
        tool && (tool->menu() || (tool->defaultAction() && tool->defaultAction()->menu())))
        return nullptr;
    return new PressedFromTheLoop(button);
}
}  // namespace

void AnswerScreenReaderPressesAtOnce() {
    static bool installed = false;
    // The static flag keeps a second call from installing the factory again.
    if (!installed)
        QAccessible::installFactory(PressedFromTheLoopFor);
    installed = true;
}
