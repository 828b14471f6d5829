/*
 * Builds the page shown when no outline is open: a large heading, New and Open buttons, and a
 * "Recent outlines" section. The two buttons only trigger the actions they were given. SetRecent
 * can be called again and again: each call removes the previous links, adds one flat link button
 * per path in the order given, and shows "None yet" only when the list is empty. Callers reach the
 * buttons through the accessors.
 */
#include "app/frame/StartPage.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartPage::StartPage(QAction* newAction, QAction* openAction, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("startPage"));
    setAccessibleName(QStringLiteral("Start"));
    // The window's base colour, not the grey of an empty outline area: this is a page.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(48, 40, 48, 40);
    auto* heading = new QLabel(QStringLiteral("No outline is open"), this);
    QFont big = heading->font();
    // The heading is 1.6 times the label's default point size, so 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    heading->setFont(big);
    outer->addWidget(heading);
    outer->addSpacing(16);

    auto* buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const QString& text, const QString& name, const QString& description,
                                      QAction* action) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(name);
        b->setAccessibleDescription(description);
        b->setToolTip(description);
        b->setMinimumWidth(140);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(b);
        return b;
    };
    // Each action's tooltip is copied once here, so later changes to the action's tooltip do not
    // reach the button.
    new_ = makeButton(QStringLiteral("New Outline"), QStringLiteral("New outline"), newAction->toolTip(), newAction);
    new_->setObjectName(QStringLiteral("startNew"));
    open_ = makeButton(QStringLiteral("Open..."), QStringLiteral("Open an outline"), openAction->toolTip(), openAction);
    open_->setObjectName(QStringLiteral("startOpen"));
    // The stretch keeps both buttons packed at the left.
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addSpacing(28);

    recentHeading_ = new QLabel(QStringLiteral("Recent outlines"), this);
    QFont bold = recentHeading_->font();
    bold.setBold(true);
    recentHeading_->setFont(bold);
    outer->addWidget(recentHeading_);
    noRecent_ = new QLabel(QStringLiteral("None yet"), this);
    // The disabled label shows in the style's greyed-out colour.
    noRecent_->setEnabled(false);
    outer->addWidget(noRecent_);
    recentList_ = new QVBoxLayout;
    recentList_->setSpacing(2);
    outer->addLayout(recentList_);
    outer->addStretch(1);
}

void StartPage::SetRecent(const QStringList& paths, std::function<void(const QString&)> open) {
    // A link may be the sender of the click that brought this list: it goes once that is done.
    for (QPushButton* b : recentButtons_) {
        // Removing a button from the layout does not hide it, so it is hidden at once and deleted
        // later.
        recentList_->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    recentButtons_.clear();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A link: the outline's file name, the folder beside it for telling two apart.
        auto* b = new QPushButton(info.completeBaseName() + QStringLiteral("   ") + info.absolutePath(), this);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(link); padding: 3px 6px; }"
                                        "QPushButton:hover { text-decoration: underline; }"));
        b->setAccessibleName(QStringLiteral("Open %1").arg(info.completeBaseName()));
        b->setAccessibleDescription(path);
        b->setToolTip(path);
        // Each link holds its own copy of open, and the copy is checked at click time, so an empty
        // function leaves the links doing nothing.
        connect(b, &QPushButton::clicked, this, [open, path] {
            if (open) open(path);
        });
        recentList_->addWidget(b);
        recentButtons_ << b;
    }
    // The "Recent outlines" heading stays visible even when the list is empty.
    noRecent_->setVisible(paths.isEmpty());
}
