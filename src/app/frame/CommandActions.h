#pragma once
// One QAction per command id of the table, each triggering its id through the router;
// menus, tool bars, context menus and shortcuts all use these actions. Update() asks the
// router for every action's state (enabled, checked, text).

#include <map>

#include <QObject>

#include "platform/CommandIds.h"

class QAction;

class CommandActions : public QObject {
    Q_OBJECT
public:
    // router: not owned, must outlive the actions. The actions' shortcuts work in the
    // whole window of parent.
    CommandActions(const platform::CommandRouter* router, QObject* parent);

    QAction* Action(platform::CommandId id) const;
    const std::map<int, QAction*>& All() const { return actions_; }
    // Runs every update handler.
    void Update();

signals:
    void executed(platform::CommandId id);

private:
    const platform::CommandRouter* router_;
    std::map<int, QAction*> actions_;
};
