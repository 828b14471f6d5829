/*
 * Creates one QAction per command in the platform command table, stores each by its integer id,
 * and keeps them in step with the router. Triggering an action first runs its id through the
 * router and then emits executed with that id. Update asks the router for each command's state and
 * applies the enabled flag, the checked flag (checkable actions only) and the text.
 */
#include "app/frame/CommandActions.h"

#include <QAction>
#include <QKeySequence>

namespace {

// A view key is shown after a tab, where menus put a shortcut's text.
QString TextOf(const platform::CommandInfo& info, const platform::CommandState& st) {
    // Text from the router is cut at its first tab, so "Bold\tCtrl+B" shows as "Bold".
    if (st.hasText) return st.text.section(QLatin1Char('\t'), 0, 0);
    // A view key is shown after the tab in the key's native text, but the constructor never binds
    // it as the action's shortcut.
    if (info.viewKey) return info.text + QLatin1Char('\t') + QKeySequence(info.shortcut).toString(QKeySequence::NativeText);
    return info.text;
}

}  // namespace

CommandActions::CommandActions(const platform::CommandRouter* router, QObject* parent)
    : QObject(parent), router_(router) {
    for (const platform::CommandInfo& info : platform::AllCommands()) {
        auto* a = new QAction(TextOf(info, platform::CommandState{}), parent);
        a->setObjectName(QStringLiteral("command%1").arg(int(info.id)));
        a->setData(int(info.id));
        QString plain = info.text;
        plain.remove(QLatin1Char('&'));
        a->setIconText(plain);
        // Only shortcuts that are not view keys become real QAction shortcuts.
        if (!info.shortcut.isEmpty() && !info.viewKey) a->setShortcut(QKeySequence(info.shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
        if (!info.tooltip.isEmpty()) {
            a->setToolTip(info.tooltip);
            a->setStatusTip(info.tooltip);
        }
        a->setCheckable(info.checkable);
        const platform::CommandId id = info.id;
        connect(a, &QAction::triggered, this, [this, id] {
            router_->Execute(id);
            emit executed(id);
        });
        actions_[int(info.id)] = a;
    }
}

QAction* CommandActions::Action(platform::CommandId id) const {
    const auto it = actions_.find(int(id));
    return it == actions_.end() ? nullptr : it->second;
}

void CommandActions::Update() {
    for (const platform::CommandInfo& info : platform::AllCommands()) {
        // at() finds every id here because the constructor inserted each command from the same
        // table.
        QAction* a = actions_.at(int(info.id));
        const platform::CommandState st = router_->Update(info.id);
        a->setEnabled(st.enabled);
        if (a->isCheckable()) a->setChecked(st.checked);
        // A text with a tab carries its key after it: the action shows its own shortcut.
        a->setText(TextOf(info, st));
    }
}
